#include "platform/PseudoTerminal.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ostrel {

namespace {

bool addFlags(int fd, int fdFlags, int statusFlags) {
    const int fdNow = ::fcntl(fd, F_GETFD);
    const int statusNow = ::fcntl(fd, F_GETFL);
    return fdNow >= 0 && statusNow >= 0 && ::fcntl(fd, F_SETFD, fdNow | fdFlags) == 0 &&
           ::fcntl(fd, F_SETFL, statusNow | statusFlags) == 0;
}

}  // namespace

PseudoTerminal::~PseudoTerminal() { close(); }

bool PseudoTerminal::open() {
    close();
    // Raw from the start: openpty applies these settings before it returns the slave's name.
    termios raw{};
    ::cfmakeraw(&raw);
    raw.c_cflag |= CLOCAL | CREAD;
    ::cfsetispeed(&raw, B9600);
    ::cfsetospeed(&raw, B9600);
    char name[256] = {};
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, name, &raw, nullptr) != 0) {
        error_ = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    // The master is read from the event loop, so it must never block; neither side leaks into
    // child processes.
    if (!addFlags(master, FD_CLOEXEC, O_NONBLOCK) || !addFlags(slave, FD_CLOEXEC, 0)) {
        error_ = std::string("cannot set up the pseudo-terminal: ") + std::strerror(errno);
        ::close(master);
        ::close(slave);
        return false;
    }
    master_ = master;
    slave_ = slave;
    slavePath_ = name;
    error_.clear();
    return true;
}

std::size_t PseudoTerminal::unreadBySlave() const {
    int count = 0;
    if (slave_ < 0 || ::ioctl(slave_, TIOCINQ, &count) != 0 || count < 0) return 0;
    return static_cast<std::size_t>(count);
}

void PseudoTerminal::close() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    master_ = slave_ = -1;
    slavePath_.clear();
}

}  // namespace ostrel
