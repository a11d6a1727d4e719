#pragma once
// Text that came from outside (a line of a file, a value typed on the command line) shown inside a
// message: a binary file fed in by mistake must not put kilobytes of control bytes on the terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace ostrel {

inline constexpr std::size_t kQuotedExcerptMaxCharacters = 80;

// The text in double quotes, cut after maxCharacters characters (never inside a UTF-8 sequence)
// with its whole length said after the quotes. Control bytes (C0, DEL, the C1 characters a
// terminal obeys too) and bytes that are not UTF-8 are written \xHH, one character each.
std::string QuotedExcerpt(std::string_view text, std::size_t maxCharacters = kQuotedExcerptMaxCharacters);

}  // namespace ostrel
