#pragma once
// The settings' texts as the programs show them: UTF-8, while the record holds code page 1251.
// A text field of width W holds at most W - 1 characters and its closing NUL.

#include <cstddef>
#include <string>
#include <string_view>

#include "controller/ParameterTable.h"

namespace ostrel {

// The most characters the text setting holds.
std::size_t LongestText(const TParamRow& row);

// The field's characters up to its first NUL, in UTF-8. A field without its closing NUL (a damaged
// or foreign file) is cut to what the record keeps when it is written back, so that the checks
// judge the value that will be stored.
std::string ShownText(const TDeviceSettings& settings, const TParamRow& row);

// The first LongestText characters of a UTF-8 text (whole characters, never half of one).
std::string CutToField(const TParamRow& row, std::string_view utf8);

// The UTF-8 text into the field, in code page 1251, cut to what the field holds.
void StoreShownText(TDeviceSettings& settings, const TParamRow& row, std::string_view utf8);

// A line break or other control character inside a value would end the command line to the button
// early, and the rest would reach it as a command of its own.
bool HasControlCharacter(std::string_view text);

}  // namespace ostrel
