#pragma once
// Reading UTF-8 one character at a time, strictly: what is not well-formed UTF-8 is told apart
// rather than guessed at.

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

// Decodes one character at text[pos]; returns its length in bytes, or 0 for an invalid sequence
// (bad lead byte, missing continuation, overlong form, surrogate, beyond U+10FFFF).
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char32_t& cp);

// Appends the character (up to U+10FFFF, not a surrogate) in UTF-8.
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace ostrel
