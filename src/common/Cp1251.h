#pragma once
// Conversion between code page 1251 (the 8-bit texts of the settings record and the button's
// answers) and UTF-8 (everything else in the programs).

#include <string>
#include <string_view>

namespace ostrel {

// Every byte has a character (0x98, unassigned in the code page, maps to U+0098), so this never
// loses anything and Utf8ToCp1251 brings the bytes back.
std::string Cp1251ToUtf8(std::string_view cp1251);

// Characters with no code page 1251 form, and bytes that are not valid UTF-8, become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

}  // namespace ostrel
