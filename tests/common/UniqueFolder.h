#pragma once
// A new folder with a name no other test (or parallel run) has, like mkdtemp, on every system.

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace ostrel::testing {

inline std::filesystem::path MakeUniqueFolder(const std::filesystem::path& base, const std::string& prefix) {
    constexpr int kAttempts = 100;
    static std::mt19937_64 random{std::random_device{}()};
    std::filesystem::create_directories(base);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::filesystem::path candidate = base / (prefix + std::to_string(random() % 1000000000ULL));
        std::error_code error;
        if (std::filesystem::create_directory(candidate, error))  // false when it exists already
            return candidate;
    }
    throw std::runtime_error("no unique folder can be made under " + base.string());
}

}  // namespace ostrel::testing
