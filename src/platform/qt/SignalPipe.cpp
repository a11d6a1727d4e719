/*
 * A process-wide pipe carries signals from the asynchronous handler to Qt's loop: onPosixSignal
 * writes each signal's number as one byte into the write end, and a read notifier on the read end
 * calls drain, which passes every byte to onSignal_ in arrival order.
 */
#include "platform/qt/SignalPipe.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace ostrel {

namespace {

int gPipe[2] = {-1, -1};

void onPosixSignal(int number) {
    // errno is kept and restored, since the write may change it under the code the signal
    // interrupted.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The write end is non-blocking: with the pipe full, the byte is lost rather than the handler
    // blocking.
    [[maybe_unused]] const ssize_t ignored = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

SignalPipe::SignalPipe(std::initializer_list<int> signalNumbers, std::function<void(int)> onSignal)
    : onSignal_(std::move(onSignal)) {
    if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot create the signal pipe");
    notifier_ = std::make_unique<QSocketNotifier>(gPipe[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { drain(); });
    struct sigaction action {};
    action.sa_handler = onPosixSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : signalNumbers) ::sigaction(number, &action, nullptr);
}

SignalPipe::~SignalPipe() {
    notifier_.reset();
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void SignalPipe::drain() {
    unsigned char byte = 0;
    while (::read(gPipe[0], &byte, 1) == 1) onSignal_(byte);
}

}  // namespace ostrel
