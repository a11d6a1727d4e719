/*
 * Runs the simulator's end of a pseudo-terminal as a serial port on Qt's loop. open() makes a
 * fresh terminal and puts a read notifier and a write notifier, the latter starting disabled, on
 * its master descriptor. Incoming bytes go to onData in chunks of up to 4096; outgoing bytes queue
 * in pending_, and the write notifier is on only while some remain. Every open() and close()
 * advances generation_, so a drain started by closeAfterDrain ends quietly once the port has been
 * reopened or closed, and alive_ keeps its queued timer calls off a destroyed port.
 */
#include "platform/qt/PseudoTerminalPort.h"

#include <QSocketNotifier>
#include <QTimer>

#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace ostrel {

namespace {
constexpr std::size_t kReadChunkBytes = 4096;
}

PseudoTerminalPort::PseudoTerminalPort() = default;

PseudoTerminalPort::~PseudoTerminalPort() {
    *alive_ = false;
    readNotifier_.reset();  // not inside their signals here: delete at once
    writeNotifier_.reset();
    terminal_.close();
}

bool PseudoTerminalPort::open(const std::string&) {
    close();
    ++generation_;
    if (!terminal_.open()) {
        error_ = terminal_.errorString();
        return false;
    }
    error_.clear();
    readNotifier_ = std::make_unique<QSocketNotifier>(terminal_.masterFd(), QSocketNotifier::Read);
    QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { onReadable(); });
    writeNotifier_ = std::make_unique<QSocketNotifier>(terminal_.masterFd(), QSocketNotifier::Write);
    writeNotifier_->setEnabled(false);
    QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { onWritable(); });
    return true;
}

void PseudoTerminalPort::closeAfterDrain() {
    if (readNotifier_) readNotifier_->setEnabled(false);  // nothing more is taken in
    drainStep(generation_, kDrainLimitMs / kDrainPollMs);
}

void PseudoTerminalPort::drainStep(unsigned generation, int pollsLeft) {
    if (generation != generation_) return;  // reopened or closed meanwhile
    // With the limits 1000, 50 and 10 ms the drain starts with 100 polls; after 5 polls (50 ms)
    // pollsLeft reaches 95 and an empty queue may count as read.
    const bool pastMinimum = pollsLeft <= (kDrainLimitMs - kDrainMinimumMs) / kDrainPollMs;
    // Closes once pending_ is empty and terminal_ reports nothing unread by the slave, or at the
    // latest when the polls run out, about 1000 ms after the drain began.
    if (pollsLeft <= 0 || (pastMinimum && pending_.empty() && terminal_.unreadBySlave() == 0)) {
        close();
        return;
    }
    // The timer copies alive_ and the generation, so a port destroyed or reopened before it fires
    // is left untouched.
    QTimer::singleShot(kDrainPollMs, [this, alive = alive_, generation, pollsLeft] {
        if (*alive) drainStep(generation, pollsLeft - 1);
    });
}

void PseudoTerminalPort::close() {
    ++generation_;
    // close() may run inside a notifier's own signal (a handler leaving the bus): let Qt delete
    // the notifiers once that signal has returned.
    for (auto* notifier : {&readNotifier_, &writeNotifier_}) {
        if (!*notifier) continue;
        (*notifier)->setEnabled(false);
        QObject::disconnect(notifier->get(), nullptr, nullptr, nullptr);
        notifier->release()->deleteLater();
    }
    pending_.clear();
    terminal_.close();
}

void PseudoTerminalPort::onReadable() {
    std::array<char, kReadChunkBytes> buffer{};
    for (;;) {
        const ssize_t n = ::read(terminal_.masterFd(), buffer.data(), buffer.size());
        if (n > 0) {
            if (onData) onData(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
            if (!terminal_.isOpen()) return;  // the handler left the bus
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN: all read. EIO cannot happen while we hold the slave open; stop reading if it does.
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error_ = std::string("pseudo-terminal read failed: ") + std::strerror(errno);
            // No loss is reported: the port stays open but takes in nothing more.
            readNotifier_->setEnabled(false);
        }
        return;
    }
}

void PseudoTerminalPort::write(std::string_view bytes) {
    if (!terminal_.isOpen()) return;
    // A write that would pass the cap is dropped whole, not cut: with 1048570 bytes pending, a
    // 10-byte write is lost entirely.
    if (pending_.size() + bytes.size() > kMaxPendingBytes) return;
    pending_.append(bytes);
    writePending();
}

void PseudoTerminalPort::writePending() {
    while (!pending_.empty()) {
        const ssize_t n = ::write(terminal_.masterFd(), pending_.data(), pending_.size());
        if (n > 0) {
            pending_.erase(0, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            error_ = std::string("pseudo-terminal write failed: ") + std::strerror(errno);
            // A failed write drops everything queued, so the write notifier below switches off.
            pending_.clear();
        }
        break;
    }
    if (writeNotifier_) writeNotifier_->setEnabled(!pending_.empty());
}

void PseudoTerminalPort::onWritable() { writePending(); }

void PseudoTerminalPort::flushInput() {
    if (terminal_.isOpen()) ::tcflush(terminal_.masterFd(), TCIFLUSH);
}

}  // namespace ostrel
