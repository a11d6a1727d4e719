#include "simulator/LinePacer.h"

#include <algorithm>
#include <cmath>

#include "simulator/SimTiming.h"

namespace ostrel::sim {

LinePacer::LinePacer(EventLoop& loop, int baud, std::function<void(std::string_view)> sink)
    : loop_(loop), baud_(baud), sink_(std::move(sink)) {}

LinePacer::~LinePacer() {
    *alive_ = false;
    if (pumpTimer_ != 0) loop_.cancelTimer(pumpTimer_);
}

double LinePacer::byteMs() const { return 1000.0 * kBitsPerByte / baud_; }

void LinePacer::received(std::size_t byteCount) {
    if (baud_ <= 0) return;
    const double now = static_cast<double>(loop_.now());
    inputFreeAt_ = std::max(now, inputFreeAt_) + static_cast<double>(byteCount) * byteMs();
}

void LinePacer::afterInput(std::function<void()> fn) {
    const double wait = inputFreeAt_ - static_cast<double>(loop_.now());
    if (baud_ <= 0 || wait <= 0) {
        fn();
        return;
    }
    loop_.startTimer(static_cast<Millis>(std::ceil(wait)), [alive = alive_, fn = std::move(fn)] {
        if (*alive) fn();
    });
}

void LinePacer::send(std::string_view bytes) {
    if (bytes.empty()) return;
    if (baud_ <= 0) {
        sink_(bytes);
        return;
    }
    if (queue_.empty()) {
        outputStart_ = static_cast<double>(loop_.now());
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
    queue_.clear();
    drained_.clear();
    if (pumpTimer_ != 0) loop_.cancelTimer(pumpTimer_);
    pumpTimer_ = 0;
}

void LinePacer::pump() {
    pumpTimer_ = 0;
    // A byte is handed over once its ten bit times on the line have passed.
    const double elapsed = static_cast<double>(loop_.now()) - outputStart_;
    const auto done = static_cast<std::size_t>(elapsed / byteMs());
    const std::size_t due = std::min(queue_.size(), done > outputSent_ ? done - outputSent_ : 0);
    if (due > 0) {
        const std::string chunk = queue_.substr(0, due);
        queue_.erase(0, due);
        outputSent_ += due;
        sink_(chunk);
    }
    if (!queue_.empty()) {
        const double nextDone = outputStart_ + static_cast<double>(outputSent_ + 1) * byteMs();
        const auto wait = static_cast<Millis>(std::ceil(nextDone - static_cast<double>(loop_.now())));
        schedulePump(std::max(wait, kPaceTickMs));
        return;
    }
    auto drained = std::move(drained_);
    drained_.clear();
    for (auto& fn : drained) fn();
}

void LinePacer::schedulePump(Millis delay) {
    pumpTimer_ = loop_.startTimer(delay, [this] { pump(); });
}

}  // namespace ostrel::sim
