#pragma once
// Pseudo-terminals held open by a test, so that it decides which port name a simulated button gets
// when it comes back to the bus: the kernel gives a new pseudo-terminal the lowest free number.
// Holding a number keeps a button from getting it again; holding every free number below one and
// then letting that one go makes it the next button's.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

namespace ostrel::cli::testing {

class HeldPseudoTerminals {
public:
    HeldPseudoTerminals() = default;
    HeldPseudoTerminals(const HeldPseudoTerminals&) = delete;
    HeldPseudoTerminals& operator=(const HeldPseudoTerminals&) = delete;
    ~HeldPseudoTerminals() {
        for (const auto& [path, fd] : held_) ::close(fd);
    }

    // Opens pseudo-terminals until the one at path is held, holding every free one below it on the
    // way. False when another process has that number (the test may try again).
    bool take(const std::string& path) {
        const long wanted = NumberOf(path);
        if (wanted < 0) return false;
        for (int tries = 0; tries < kMaxOpen; ++tries) {
            const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
                if (fd >= 0) ::close(fd);
                return false;
            }
            const char* name = ::ptsname(fd);
            const std::string opened = name ? name : "";
            held_[opened] = fd;
            if (opened == path) return true;
            if (NumberOf(opened) > wanted) return false;  // someone else has it
        }
        return false;
    }
    // Lets the one at path go (its number is free for the next pseudo-terminal).
    void release(const std::string& path) {
        const auto it = held_.find(path);
        if (it == held_.end()) return;
        ::close(it->second);
        held_.erase(it);
    }
    // Lets every one go but the one at path.
    void releaseAllBut(const std::string& path) {
        for (auto it = held_.begin(); it != held_.end();) {
            if (it->first == path) {
                ++it;
                continue;
            }
            ::close(it->second);
            it = held_.erase(it);
        }
    }

private:
    static constexpr int kMaxOpen = 512;
    static long NumberOf(const std::string& path) {
        const std::size_t slash = path.find_last_of('/');
        if (slash == std::string::npos || slash + 1 >= path.size()) return -1;
        char* end = nullptr;
        const long number = std::strtol(path.c_str() + slash + 1, &end, 10);
        return end && *end == '\0' ? number : -1;
    }

    std::map<std::string, int> held_;
};

}  // namespace ostrel::cli::testing
