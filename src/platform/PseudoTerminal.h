#pragma once
// A pseudo-terminal for the simulated button: the button holds the master side, the programs open
// the slave path like a serial port. The slave is put into raw mode (no echo, no line editing,
// 8 bits) before anyone else can open it, and this object keeps its own slave handle open for its
// whole life, so a program that closes and reopens the port never ends the line (reading the
// master after the last slave handle closes fails with EIO).

#include <cstddef>
#include <string>

namespace ostrel {

class PseudoTerminal {
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // Creates a new pseudo-terminal (after closing an open one). False with errorString() set when
    // the system gives none.
    bool open();
    // Closes both sides: programs that have the slave open see the line end.
    void close();
    bool isOpen() const { return master_ >= 0; }

    int masterFd() const { return master_; }
    // Bytes written to the master that the slave's reader has not taken yet.
    std::size_t unreadBySlave() const;
    const std::string& slavePath() const { return slavePath_; }
    const std::string& errorString() const { return error_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::string error_;
};

}  // namespace ostrel
