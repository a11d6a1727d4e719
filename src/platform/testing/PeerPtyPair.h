#pragma once
// A pseudo-terminal for a peer process that is not ours (socat running lrzsz's rx, sx): the peer
// inherits the master side (as "FD:<n>" for socat) and our port opens the slave side by path.
// Unlike PseudoTerminal, the master is inheritable and blocking, as a peer program expects.

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace ostrel {

// Our own slave handle stays open, so the master never reads EIO while the port is closed.
class PeerPtyPair {
public:
    PeerPtyPair() {
        char name[256] = {};
        if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
        termios raw{};
        tcgetattr(slave_, &raw);
        cfmakeraw(&raw);
        tcsetattr(slave_, TCSANOW, &raw);
        slavePath_ = name;
    }
    ~PeerPtyPair() {
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    PeerPtyPair(const PeerPtyPair&) = delete;
    PeerPtyPair& operator=(const PeerPtyPair&) = delete;

    bool ok() const { return master_ >= 0 && !slavePath_.empty(); }
    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
};

}  // namespace ostrel
