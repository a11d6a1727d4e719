#pragma once
// A file of the running fuzzer for the parsers that read files by name: one per process and file
// name ending, under the system's temporary folder, removed at exit.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace ostrel::fuzz {

class FuzzScratchFile {
public:
    explicit FuzzScratchFile(std::string_view ending)
        : path_(std::filesystem::temp_directory_path() /
                ("ostrel-fuzz-" + std::to_string(::getpid()) + std::string(ending))) {}
    ~FuzzScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    // Replaces the file's content and returns its path.
    std::string write(std::string_view bytes) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path_.string();
    }

private:
    std::filesystem::path path_;
};

}  // namespace ostrel::fuzz
