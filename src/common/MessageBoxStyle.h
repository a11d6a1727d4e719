#pragma once
// Style flags of a window's message box, in the classic numeric form: an icon value plus a
// button-set value. The configurator's and the updater's logic both ask their views for one.

namespace ostrel {

inline constexpr int kMessageBoxOk = 0x0;
inline constexpr int kMessageBoxOkCancel = 0x1;
inline constexpr int kMessageBoxYesNo = 0x4;
inline constexpr int kMessageBoxIconError = 0x10;
inline constexpr int kMessageBoxIconQuestion = 0x20;
inline constexpr int kMessageBoxIconWarning = 0x30;
inline constexpr int kMessageBoxIconInformation = 0x40;

}  // namespace ostrel
