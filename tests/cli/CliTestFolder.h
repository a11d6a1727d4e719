#pragma once
// A fresh folder for the running test under $OSTREL_TEST_TMP (or the system's temp folder), and
// small file helpers.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/TestFolder.h"

namespace ostrel::cli::testing {

inline std::filesystem::path TestFolder() { return ostrel::testing::TestFolderFor("cli"); }

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace ostrel::cli::testing
