#pragma once
// Tests save a grab of the window when OSTREL_SCREENSHOT_DIR names a folder (how the pictures in
// docs/screenshots are made); otherwise nothing is written.

#include <QDir>
#include <QString>
#include <QWidget>
#include <cstdlib>

namespace ostrel::testing {

inline void SaveScreenshot(QWidget& window, const char* name) {
    const char* dir = std::getenv("OSTREL_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return;
    QDir().mkpath(QString::fromLocal8Bit(dir));
    window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

}  // namespace ostrel::testing
