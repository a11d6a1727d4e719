#pragma once
// Waiting on Qt's loop: events are processed, blocking between them, until the condition holds.

#include "cli/Waiter.h"

namespace ostrel::cli {

class QtWaiter final : public Waiter {
public:
    void waitUntil(const std::function<bool()>& done) override;
};

}  // namespace ostrel::cli
