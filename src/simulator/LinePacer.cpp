#include "simulator/LinePacer.h"

#include <algorithm>

#include "simulator/SimTiming.h"

namespace ostrel::sim {

LinePacer::LinePacer(EventLoop& loop, int baud, std::function<void(std::string_view)> sink)
    : loop_(loop), baud_(baud), sink_(std::move(sink)) {}

LinePacer::~LinePacer() {
    *alive_ = false;
    if (pumpTimer_ != 0) loop_.cancelTimer(pumpTimer_);
}

// Counted from the burst's start rather than added byte by byte, so rounding never accumulates.
Micros LinePacer::departure(Micros start, std::size_t n) const {
    const auto bits = static_cast<Micros>(n + 1) * kBitsPerByte;
    return start + (bits * kMicrosPerSecond + baud_ - 1) / baud_;
}

void LinePacer::received(std::size_t byteCount) {
    if (baud_ <= 0 || byteCount == 0) return;
    const Micros now = loop_.nowMicros();
    if (now >= inputFreeAt_) {
        // The line was idle: these bytes start a new burst now.
        inputStart_ = now;
        inputBytes_ = 0;
    }
    inputBytes_ += byteCount;
    inputFreeAt_ = departure(inputStart_, inputBytes_ - 1);
}

void LinePacer::afterInput(std::function<void()> fn) {
    const Micros due = inputFreeAt_;
    const Micros wait = due - loop_.nowMicros();
    if (baud_ <= 0 || wait <= 0) {
        fn();
        return;
    }
    loop_.startTimerMicros(wait, [this, due, alive = alive_, generation = inputGeneration_, fn = std::move(fn)] {
        if (!*alive || generation != inputGeneration_) return;
        // What fn sends starts on the line at `due`, even when this call runs late (a busy
        // machine): the bytes already due then leave at once, and the last one on its time.
        answerAt_ = due;
        fn();
        if (*alive) answerAt_ = 0;
    });
}

void LinePacer::send(std::string_view bytes) {
    if (bytes.empty()) return;
    if (baud_ <= 0) {
        sink_(bytes);
        return;
    }
    if (queue_.empty()) {
        outputStart_ = std::max(answerAt_ != 0 ? answerAt_ : loop_.nowMicros(), outputFreeAt_);
        outputSent_ = 0;
    }
    queue_.append(bytes);
    if (pumpTimer_ == 0) pump();
}

void LinePacer::afterOutput(std::function<void()> fn) {
    if (queue_.empty()) {
        fn();
        return;
    }
    drained_.push_back(std::move(fn));
}

void LinePacer::discard() {
    ++inputGeneration_;
    inputFreeAt_ = 0;
    queue_.clear();
    if (pumpTimer_ != 0) loop_.cancelTimer(pumpTimer_);
    pumpTimer_ = 0;
    runDrained();
}

void LinePacer::pump() {
    pumpTimer_ = 0;
    // Every byte whose time on the line has passed is handed over; a late wake-up (a loaded
    // machine) hands over all that fell due meanwhile in one piece.
    const Micros now = loop_.nowMicros();
    std::size_t due = 0;
    while (due < queue_.size() && departure(outputStart_, outputSent_ + due) <= now) ++due;
    if (due > 0) {
        const std::string chunk = queue_.substr(0, due);
        queue_.erase(0, due);
        outputSent_ += due;
        outputFreeAt_ = departure(outputStart_, outputSent_ - 1);
        sink_(chunk);
    }
    if (!queue_.empty()) {
        const Micros next = departure(outputStart_, outputSent_);
        pumpTimer_ = loop_.startTimerMicros(next - loop_.nowMicros(), [this] { pump(); });
        return;
    }
    runDrained();
}

void LinePacer::runDrained() {
    auto drained = std::move(drained_);
    drained_.clear();
    for (auto& fn : drained) fn();
}

}  // namespace ostrel::sim
