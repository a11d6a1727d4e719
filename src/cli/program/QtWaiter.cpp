/*
 * Processes Qt events round by round, testing the condition first, so one that already holds
 * returns at once.
 */
#include "cli/program/QtWaiter.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace ostrel::cli {

void QtWaiter::waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace ostrel::cli
