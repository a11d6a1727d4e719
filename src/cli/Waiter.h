#pragma once
// How a command waits for the button: it runs the event loop until a condition holds. The program
// runs Qt's loop; unit tests run virtual time. Whoever waits arms a watchdog on the event loop
// first, so the condition always comes true.

#include <functional>

namespace ostrel::cli {

class Waiter {
public:
    virtual ~Waiter() = default;
    virtual void waitUntil(const std::function<bool()>& done) = 0;
};

}  // namespace ostrel::cli
