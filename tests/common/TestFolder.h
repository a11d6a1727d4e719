#pragma once
// A fresh folder named after the running test, under $OSTREL_TEST_TMP (or the system's temp
// folder): emptied at the start, kept afterwards so a failure can be looked into.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace ostrel::testing {

inline std::filesystem::path TestFolderFor(const std::string& area) {
    const char* base = std::getenv("OSTREL_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = base != nullptr ? std::filesystem::path(base) : std::filesystem::temp_directory_path();
    std::string name = area + "-" + info->test_suite_name() + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised tests have slashes in their names
    dir /= name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace ostrel::testing
