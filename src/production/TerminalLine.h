#pragma once
// A progress line that is redrawn in place must not wrap: the cursor movements that redraw it
// count one terminal row per line.

#include <cstddef>
#include <string>

namespace ostrel::production {

// The width assumed when the terminal tells none.
inline constexpr std::size_t kDefaultTerminalColumns = 80;

// The line cut to fit columns - 1 characters (the last column would move the cursor on), ending in
// "..." where it was cut, never inside a UTF-8 character. columns 0: kDefaultTerminalColumns.
std::string FitToColumns(const std::string& line, std::size_t columns);

}  // namespace ostrel::production
