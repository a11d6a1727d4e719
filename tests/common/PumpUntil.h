#pragma once
// End-to-end tests on Qt's loop: deliver events until something holds, within a real-time limit,
// so that a broken program fails the test instead of hanging it.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace ostrel::testing {

inline bool PumpUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(10);
    }
    return true;
}

}  // namespace ostrel::testing
