#pragma once
// The running test program's own file, for the tests that read a program file's version.

#include <string>

#ifdef _WIN32
#include <windows.h>

#include "common/FilePath.h"
#endif

namespace ostrel::testing {

inline std::string ThisProgramPath() {
#ifdef _WIN32
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
    return FileNameText(std::filesystem::path(std::wstring(path, length)));
#else
    return "/proc/self/exe";
#endif
}

}  // namespace ostrel::testing
