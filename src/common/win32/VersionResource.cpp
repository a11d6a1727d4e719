// The version resource on Windows: the translation table first, then the FileVersion string of the
// first translation whose block holds one.

#include "common/VersionResource.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "common/win32/WideText.h"

namespace ostrel {

namespace {

struct Translation {
    WORD language;
    WORD codePage;
};

// "\StringFileInfo\041904e3\FileVersion": language and code page in lower-case hexadecimal after a
// "0", as the blocks are named. A value that needs four digits (or a code page of 0) gives a name
// no block has, and that translation yields nothing.
std::wstring FileVersionKey(const Translation& translation) {
    wchar_t key[64];
    std::swprintf(key, sizeof key / sizeof key[0], L"\\StringFileInfo\\0%x0%x\\FileVersion",
                  static_cast<unsigned>(translation.language), static_cast<unsigned>(translation.codePage));
    return key;
}

}  // namespace

std::optional<std::string> VersionResourceText(const std::string& path) {
    const std::wstring name = win32::WideFromUtf8(path);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(name.c_str(), &ignored);
    if (size == 0)
        return std::nullopt;
    std::vector<unsigned char> info(size, 0);
    if (!GetFileVersionInfoW(name.c_str(), 0, size, info.data()))
        return std::nullopt;
    void* table = nullptr;
    UINT tableBytes = 0;
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &table, &tableBytes) || table == nullptr)
        return std::nullopt;
    const auto* translations = static_cast<const Translation*>(table);
    for (UINT i = 0; i < tableBytes / sizeof(Translation); ++i) {
        void* text = nullptr;
        UINT textChars = 0;
        if (VerQueryValueW(info.data(), FileVersionKey(translations[i]).c_str(), &text, &textChars) && text) {
            std::wstring_view version(static_cast<const wchar_t*>(text), textChars);
            while (!version.empty() && version.back() == L'\0')
                version.remove_suffix(1);
            return win32::Utf8FromWide(version);
        }
    }
    return std::nullopt;
}

}  // namespace ostrel
