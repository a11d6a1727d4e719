#pragma once
// The window's modal message box, with style flags in the classic numeric form callers pass:
// an icon value plus a button-set value.

#include <QString>

class QWidget;

namespace ostrel {

inline constexpr int kMessageBoxOk = 0x0;
inline constexpr int kMessageBoxOkCancel = 0x1;
inline constexpr int kMessageBoxYesNo = 0x4;
inline constexpr int kMessageBoxIconError = 0x10;
inline constexpr int kMessageBoxIconQuestion = 0x20;
inline constexpr int kMessageBoxIconWarning = 0x30;
inline constexpr int kMessageBoxIconInformation = 0x40;

// Shows the box modally over parent and returns when the user has closed it.
void ShowModalMessageBox(QWidget* parent, const QString& caption, const QString& text, int flags);

}  // namespace ostrel
