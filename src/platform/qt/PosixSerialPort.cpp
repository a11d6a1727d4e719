#include "platform/qt/PosixSerialPort.h"

#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace ostrel {

namespace {

constexpr std::size_t kReadChunkBytes = 4096;

std::string ErrnoText(int error) { return std::strerror(error); }

// Notifiers may be dropped inside their own signal (a data handler that closes the port): Qt
// deletes them once that signal has returned.
void Drop(std::unique_ptr<QSocketNotifier>& notifier) {
    if (!notifier) return;
    notifier->setEnabled(false);
    QObject::disconnect(notifier.get(), nullptr, nullptr, nullptr);
    notifier.release()->deleteLater();
}

}  // namespace

PosixSerialPort::PosixSerialPort() = default;

PosixSerialPort::~PosixSerialPort() {
    *alive_ = false;
    close();
}

bool PosixSerialPort::open(const std::string& portName) {
    close();
    error_.clear();
    inUse_ = false;
    const int fd = ::open(portName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A port kept exclusive by a program of another user refuses the open itself.
        inUse_ = errno == EBUSY;
        error_ = "cannot open " + portName + ": " + (inUse_ ? std::string(kBusyText) : ErrnoText(errno));
        return false;
    }
    // The lock is the open file's: a second program gets EWOULDBLOCK, whatever name it uses for
    // the port (a link reaches the same device), and a file in a lock folder plays no part.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        inUse_ = error == EWOULDBLOCK;
        error_ = "cannot open " + portName + ": " + (inUse_ ? std::string(kBusyText) : ErrnoText(error));
        return false;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        error_ = "cannot open " + portName + ": not a serial port";
        return false;
    }
    fd_ = fd;
    ::ioctl(fd_, TIOCEXCL);  // later opens by programs without privileges fail at once
    if (!configure()) {
        error_ = "cannot set 9600 8N1 on " + portName + ": " + ErrnoText(errno);
        close();
        return false;
    }
    ++openCount_;
    readNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    writeNotifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { writePending(); });
    applyModemLines();
    return true;
}

bool PosixSerialPort::configure() {
    termios settings{};
    if (::tcgetattr(fd_, &settings) != 0) return false;
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    // At least one byte per read: an empty line then gives EAGAIN (the descriptor is non-blocking),
    // so that a read of nothing means the line hung up.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (::cfsetispeed(&settings, B9600) != 0 || ::cfsetospeed(&settings, B9600) != 0) return false;
    return ::tcsetattr(fd_, TCSANOW, &settings) == 0;
}

void PosixSerialPort::close() {
    ++openCount_;  // a loss not yet reported belongs to the opening that ends here
    Drop(readNotifier_);
    Drop(writeNotifier_);
    if (fd_ < 0) return;
    drainBeforeClose();
    pending_.clear();
    // The exclusive mark belongs to the terminal, not to the descriptor: a terminal that outlives
    // us (the simulator keeps its own handle) would otherwise refuse every later open.
    ::ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // releases the lock
    fd_ = -1;
}

// Written bytes still queued here go out first, within kCloseDrainMs, as a line written just
// before close must reach the button.
void PosixSerialPort::drainBeforeClose() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseDrainMs);
    while (!pending_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd writable{fd_, POLLOUT, 0};
        if (::poll(&writable, 1, static_cast<int>(left.count())) <= 0 || (writable.revents & POLLOUT) == 0) break;
        const ssize_t n = ::write(fd_, pending_.data(), pending_.size());
        if (n > 0) pending_.erase(0, static_cast<std::size_t>(n));
        else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
    }
}

void PosixSerialPort::setDtr(bool on) {
    dtr_ = on;
    applyModemLines();
}

void PosixSerialPort::setRts(bool on) {
    rts_ = on;
    applyModemLines();
}

void PosixSerialPort::applyModemLines() {
    if (fd_ < 0) return;  // kept for the next open
    // A port without modem lines (a pseudo-terminal) refuses these; it works without them.
    const int dtr = TIOCM_DTR;
    const int rts = TIOCM_RTS;
    ::ioctl(fd_, dtr_ ? TIOCMBIS : TIOCMBIC, &dtr);
    ::ioctl(fd_, rts_ ? TIOCMBIS : TIOCMBIC, &rts);
}

void PosixSerialPort::write(std::string_view bytes) {
    if (fd_ < 0 || bytes.empty()) return;
    pending_.append(bytes);
    writePending();
}

void PosixSerialPort::writePending() {
    while (fd_ >= 0 && !pending_.empty()) {
        const ssize_t n = ::write(fd_, pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) lose(errno);
        break;
    }
    if (writeNotifier_) writeNotifier_->setEnabled(!pending_.empty());
}

void PosixSerialPort::onReadable() {
    std::array<char, kReadChunkBytes> buffer{};
    const unsigned opening = openCount_;
    const auto alive = alive_;
    for (;;) {
        const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
        if (n > 0) {
            if (auto handler = onData)  // the handler may reassign onData, close or destroy this port
                handler(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            if (!*alive || opening != openCount_) return;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // End of file or an I/O error: the device is gone (unplugged, the other end closed).
        lose(n == 0 ? EIO : errno);
        return;
    }
}

void PosixSerialPort::lose(int error) {
    if (readNotifier_) readNotifier_->setEnabled(false);
    if (writeNotifier_) writeNotifier_->setEnabled(false);
    error_ = "port lost: " + ErrnoText(error);
    // Closed and told from the loop, outside the notifier's signal; a loss of an opening that the
    // owner has closed meanwhile is not reported.
    QTimer::singleShot(0, [this, alive = alive_, opening = openCount_] {
        if (!*alive || opening != openCount_) return;
        pending_.clear();
        close();
        if (auto handler = onLost) handler();
    });
}

void PosixSerialPort::flushInput() {
    if (fd_ >= 0) ::tcflush(fd_, TCIFLUSH);
}

void PosixSerialPort::flushOutput() {
    pending_.clear();
    if (fd_ >= 0) ::tcflush(fd_, TCOFLUSH);
}

SerialPortFactory PosixSerialPort::factory() {
    return [] { return std::make_unique<PosixSerialPort>(); };
}

}  // namespace ostrel
