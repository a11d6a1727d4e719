#pragma once
// A real pseudo-terminal for tests: the test holds the master side (playing the button) and the
// slave side stays open in raw mode until the test lets it go, as a simulator keeps its own.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "platform/qt/QtTestSupport.h"

namespace ostrel::testing {

struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    std::string slaveName;

    PseudoTerminal() {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        slaveName = name;
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
    }
    ~PseudoTerminal() { closeAll(); }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    void closeMaster() {
        if (master >= 0) ::close(master);
        master = -1;
    }
    void closeSlave() {
        if (slave >= 0) ::close(slave);
        slave = -1;
    }
    // Both sides gone: the slave's device node disappears, as when a simulator is killed.
    void closeAll() {
        closeSlave();
        closeMaster();
    }

    void send(const std::string& bytes) const {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // What the other side wrote, collected until it holds `until` (Qt writes from the loop).
    std::string receiveUntil(const std::string& until) const {
        std::string got;
        processEventsUntil([&] {
            pollfd p{master, POLLIN, 0};
            while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
                char buf[256];
                const ssize_t n = ::read(master, buf, sizeof buf);
                if (n <= 0) break;
                got.append(buf, static_cast<std::size_t>(n));
            }
            return got.find(until) != std::string::npos;
        });
        return got;
    }
};

}  // namespace ostrel::testing
