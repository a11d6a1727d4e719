#pragma once
// Text crossing the Windows API: UTF-8 inside the programs, UTF-16 at the W functions. A byte
// sequence that is not UTF-8 is converted with replacement characters rather than refused, so a
// strange file name still gives an error message instead of an empty one.

#include <string>
#include <string_view>

namespace ostrel::win32 {

std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

// The system's message for a Windows error code, without the trailing line break, followed by the
// code ("Access is denied. (error 5)").
std::string SystemErrorText(unsigned long errorCode);

}  // namespace ostrel::win32
