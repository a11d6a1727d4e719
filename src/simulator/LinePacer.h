#pragma once
// Makes a pseudo-terminal (which has no line rate) behave like a serial line at a given baud rate:
// each byte of output leaves at the moment its ten bit times on the line have passed, and the
// button learns when the bytes it received would really have finished arriving, so it answers no
// earlier and no later. Both are deadlines in microseconds of the loop's clock, each met by a
// timer of its own: a 9600-baud byte takes 1.04 ms, so whole milliseconds would make every answer
// late. At baud 0 everything passes at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/EventLoop.h"

namespace ostrel::sim {

class LinePacer {
public:
    LinePacer(EventLoop& loop, int baud, std::function<void(std::string_view)> sink);
    ~LinePacer();
    LinePacer(const LinePacer&) = delete;
    LinePacer& operator=(const LinePacer&) = delete;

    // Records that these bytes came in now; at a line rate they occupy the line for a while.
    void received(std::size_t byteCount);
    // Sends the bytes once everything received so far has arrived, at the line rate.
    void send(std::string_view bytes);
    // Calls fn once everything received so far would have arrived (at once when unpaced).
    void afterInput(std::function<void()> fn);
    // Calls fn once every byte sent so far has left or was discarded (at once when nothing is waiting).
    void afterOutput(std::function<void()> fn);
    // The bus was left: input still on the line never arrives (its afterInput calls are dropped)
    // and output not yet sent is dropped. What waited for the output to leave runs now: a button
    // goes on with what it had decided (a restart) whether or not its answer got out.
    void discard();
    bool idle() const { return queue_.empty(); }

private:
    // When byte number n (0-based) of a burst that started at `start` has finished leaving.
    Micros departure(Micros start, std::size_t n) const;
    void pump();
    void runDrained();

    EventLoop& loop_;
    int baud_;
    std::function<void(std::string_view)> sink_;
    Micros inputFreeAt_ = 0;      // when the last received byte has finished arriving
    std::size_t inputBytes_ = 0;  // bytes of the current input burst, which began at inputStart_
    Micros inputStart_ = 0;
    Micros answerAt_ = 0;         // while an afterInput call runs: the line time it was due at
    unsigned inputGeneration_ = 0;  // counts discards; an afterInput call from before one is dropped
    std::string queue_;
    Micros outputStart_ = 0;      // when the current burst started leaving
    Micros outputFreeAt_ = 0;     // when the last byte handed over had finished leaving
    std::size_t outputSent_ = 0;  // bytes of the current burst already sent
    EventLoop::TimerId pumpTimer_ = 0;
    std::vector<std::function<void()>> drained_;  // waiting for the output to leave
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // guards afterInput calls
};

}  // namespace ostrel::sim
