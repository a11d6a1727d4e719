#pragma once
// Waiting on the Windows event loop: events are delivered, blocking between them, until the
// condition holds.

#include "cli/Waiter.h"
#include "platform/win32/Win32EventLoop.h"

namespace ostrel::cli {

class Win32Waiter final : public Waiter {
public:
    explicit Win32Waiter(win32::Win32EventLoop& loop) : loop_(loop) {}
    void waitUntil(const std::function<bool()>& done) override { loop_.runUntil(done); }

private:
    win32::Win32EventLoop& loop_;
};

}  // namespace ostrel::cli
