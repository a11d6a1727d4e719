#include "platform/qt/QtEventLoop.h"

#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <limits>
#include <thread>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#endif

namespace ostrel {

QtEventLoop::QtEventLoop() {
#ifdef __linux__
    // steady_clock is CLOCK_MONOTONIC here, so a due time is also the timerfd's absolute time.
    wakeUpFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (wakeUpFd_ >= 0) {
        wakeUpNotifier_ = std::make_unique<QSocketNotifier>(wakeUpFd_, QSocketNotifier::Read);
        QObject::connect(wakeUpNotifier_.get(), &QSocketNotifier::activated, [this] {
            std::uint64_t expirations = 0;
            if (::read(wakeUpFd_, &expirations, sizeof expirations) < 0) {
                // Nothing to read: the wake-up was set anew since it became readable.
            }
            wakeUpSet_ = false;
            runDue();
        });
        return;
    }
#endif
    wakeUpTimer_ = std::make_unique<QTimer>();
    wakeUpTimer_->setSingleShot(true);
    wakeUpTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wakeUpTimer_.get(), &QTimer::timeout, [this] {
        wakeUpSet_ = false;
        runDue();
    });
}

QtEventLoop::~QtEventLoop() {
    *alive_ = false;
    wakeUpNotifier_.reset();
#ifdef __linux__
    if (wakeUpFd_ >= 0) ::close(wakeUpFd_);
#endif
}

EventLoop::TimerId QtEventLoop::startTimer(Millis delayMs, std::function<void()> fn) {
    return startTimerMicros(std::max<Millis>(delayMs, 0) * 1000, std::move(fn));
}

EventLoop::TimerId QtEventLoop::startTimerMicros(Micros delayUs, std::function<void()> fn) {
    const TimerId id = nextId_++;
    const Micros due = nowMicros() + std::max<Micros>(delayUs, 0);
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

Millis QtEventLoop::now() const { return nowMicros() / 1000; }

Micros QtEventLoop::nowMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void QtEventLoop::sleep(Millis ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void QtEventLoop::runDue() {
    // Only calls started before this round run in it: a handler that keeps posting cannot starve
    // the port's and the windows' events, which Qt delivers between rounds.
    const TimerId lastOfRound = nextId_ - 1;
    const Micros roundTime = nowMicros();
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
        stopWakeUp();
        return;
    }
    const Micros due = queue_.begin()->first.first;
    if (wakeUpSet_ && due == wakeUpDue_) return;  // setting the wake-up again is not free
    setWakeUp(due);
}

void QtEventLoop::setWakeUp(Micros due) {
    wakeUpSet_ = true;
    wakeUpDue_ = due;
#ifdef __linux__
    if (wakeUpFd_ >= 0) {
        // A zero time would disarm the timerfd; a time already past fires at once.
        const Micros at = std::max<Micros>(due, 1);
        itimerspec spec{};
        spec.it_value.tv_sec = static_cast<time_t>(at / 1000000);
        spec.it_value.tv_nsec = static_cast<long>(at % 1000000) * 1000;
        ::timerfd_settime(wakeUpFd_, TFD_TIMER_ABSTIME, &spec, nullptr);
        return;
    }
#endif
    const Micros wait = std::clamp<Micros>((due - nowMicros() + 999) / 1000, 0, std::numeric_limits<int>::max());
    wakeUpTimer_->start(static_cast<int>(wait));
}

void QtEventLoop::stopWakeUp() {
    if (!wakeUpSet_) return;
    wakeUpSet_ = false;
#ifdef __linux__
    if (wakeUpFd_ >= 0) {
        const itimerspec off{};
        ::timerfd_settime(wakeUpFd_, 0, &off, nullptr);
        return;
    }
#endif
    wakeUpTimer_->stop();
}

}  // namespace ostrel
