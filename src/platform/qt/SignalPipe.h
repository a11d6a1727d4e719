#pragma once
// Turns POSIX signals into calls on Qt's loop (a signal handler may do almost nothing itself: it
// writes the signal number into a pipe, and a socket notifier reads it on the loop).

#include <functional>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace ostrel {

class SignalPipe {
public:
    // Only one SignalPipe may exist; it installs handlers for the given signals.
    SignalPipe(std::initializer_list<int> signalNumbers, std::function<void(int)> onSignal);
    ~SignalPipe();
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

private:
    void drain();

    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace ostrel
