/*
 * Converts between UTF-8 and UTF-16 in two passes: first ask the length with no buffer, then size
 * the string and convert into it. SystemErrorText turns an error code into the system's message
 * with the code appended.
 */
#include "common/win32/WideText.h"

#include <windows.h>

#include <limits>

namespace ostrel::win32 {

std::wstring WideFromUtf8(std::string_view utf8) {
    // Empty input returns empty without calling the API, and lengths beyond int cannot be passed
    // to it.
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int size = static_cast<int>(utf8.size());
    // With an explicit size, no terminator is counted, so the result holds no trailing NUL.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty() || wide.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}

std::string SystemErrorText(unsigned long errorCode) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        errorCode, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes FormatMessageW allocate the text and write its address
    // into buffer, hence the LocalFree below.
    std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : std::wstring();
    if (buffer != nullptr)
        LocalFree(buffer);
    // Trailing CR, LF, blanks and periods go, so "Access is denied.\r\n" with code 5 ends as
    // "Access is denied (error 5)".
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    std::string result = Utf8FromWide(text);
    // A code with no system message still gives "system error (error N)".
    if (result.empty())
        result = "system error";
    return result + " (error " + std::to_string(errorCode) + ")";
}

}  // namespace ostrel::win32
