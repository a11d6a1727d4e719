#pragma once
// Runs Qt's event loop until a condition holds or a real-time limit passes.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace ostrel::testing {

inline constexpr int kQtWaitLimitMs = 5000;  // generous: sanitizers slow everything down
inline constexpr int kQtWaitSliceMs = 10;

inline bool processEventsUntil(const std::function<bool()>& done, int limitMs = kQtWaitLimitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents, kQtWaitSliceMs);
        QThread::msleep(1);
    }
    return true;
}

inline void processEventsFor(int ms) {
    processEventsUntil([] { return false; }, ms);
}

}  // namespace ostrel::testing
