#include "platform/qt/QtEventLoop.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

namespace ostrel {

QtEventLoop::QtEventLoop() : wakeUp_(std::make_unique<QTimer>()) {
    wakeUp_->setSingleShot(true);
    wakeUp_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wakeUp_.get(), &QTimer::timeout, [this] { runDue(); });
}

QtEventLoop::~QtEventLoop() { *alive_ = false; }

EventLoop::TimerId QtEventLoop::startTimer(Millis delayMs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    const Millis due = now() + std::max<Millis>(delayMs, 0);
    queue_.emplace(Key{due, id}, std::move(fn));
    dueOf_.emplace(id, due);
    rearmWakeUp();
    return id;
}

void QtEventLoop::cancelTimer(TimerId id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    queue_.erase(Key{it->second, id});
    dueOf_.erase(it);
    rearmWakeUp();
}

Millis QtEventLoop::now() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtEventLoop::sleep(Millis ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void QtEventLoop::runDue() {
    // Only calls started before this round run in it: a handler that keeps posting cannot starve
    // the port's and the windows' events, which Qt delivers between rounds.
    const TimerId lastOfRound = nextId_ - 1;
    const Millis roundTime = now();
    const auto alive = alive_;
    for (;;) {
        auto it = std::find_if(queue_.begin(), queue_.end(), [&](const auto& entry) {
            return entry.first.first > roundTime || entry.first.second <= lastOfRound;
        });
        if (it == queue_.end() || it->first.first > roundTime) break;
        // Move the call out first: it may start or cancel calls, or destroy its owner.
        auto fn = std::move(it->second);
        dueOf_.erase(it->first.second);
        queue_.erase(it);
        if (fn) fn();
        if (!*alive) return;
    }
    rearmWakeUp();
}

void QtEventLoop::rearmWakeUp() {
    if (queue_.empty()) {
        wakeUp_->stop();
        return;
    }
    const Millis due = queue_.begin()->first.first;
    if (wakeUp_->isActive() && due == wakeUpDue_) return;  // restarting a Qt timer is not free
    wakeUpDue_ = due;
    const Millis wait = std::clamp<Millis>(due - now(), 0, std::numeric_limits<int>::max());
    wakeUp_->start(static_cast<int>(wait));
}

}  // namespace ostrel
