#pragma once
// SHA-256 of bytes or of a file, as 64 lowercase hex digits. Our own, so that every build has it
// (the Windows build has no crypto library): firmware bundles and the records hash with it.

#include <string>
#include <string_view>

namespace ostrel {

inline constexpr std::size_t kSha256HexDigits = 64;

std::string Sha256Hex(std::string_view bytes);

struct Sha256Answer {
    std::string value;  // the digest in hex
    std::string error;  // names the file and why it could not be read
    bool ok() const { return error.empty(); }
};
Sha256Answer Sha256OfFile(const std::string& path);

// True for 64 lowercase hex digits.
bool IsSha256Hex(std::string_view text);

}  // namespace ostrel
