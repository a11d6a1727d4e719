#pragma once
// File names are UTF-8 inside the programs. This is the path the system is given: on Windows it
// carries the name as UTF-16, so that names outside the ANSI code page (Cyrillic folders) open too;
// elsewhere the bytes pass unchanged.

#include <filesystem>
#include <string>

namespace ostrel {

std::filesystem::path FilePath(const std::string& utf8Name);
// The other way round, for names the system gave (a folder, the program's own file).
std::string FileNameText(const std::filesystem::path& path);

}  // namespace ostrel
