#pragma once
// One setting's value as the command line shows and takes it: numbers in decimal, texts in UTF-8
// (code page 1251 in the record). Control characters in a text are written \xHH so that every
// value fits on one line; a value that does not fit its field is refused with the reason, never
// cut or wrapped.

#include <optional>
#include <string>
#include <string_view>

#include "controller/ParameterTable.h"

namespace ostrel {

// The row of a setting name in any letter case (pingt finds PINGT), or nullptr.
const TParamRow* FindSetting(std::string_view name);

// The row's value as text: decimal for numbers; for texts the characters up to the first NUL
// (at most Size-1 of them), in UTF-8, escaped as described above.
std::string SettingValueText(const TDeviceSettings& settings, const TParamRow& row);

// SettingValueText as a message shows it: a text in double quotes, a number as it is.
std::string ShownSettingValue(const TDeviceSettings& settings, const TParamRow& row);

// Whether the row's text field holds no NUL, i.e. more characters than can be sent to the button
// (a record made elsewhere). SettingValueText then shows the first Size-1.
bool TextFieldOverfull(const TDeviceSettings& settings, const TParamRow& row);

// Stores value (as SettingValueText writes it) into the row's field. Returns why it does not fit
// ("not a decimal number", "300 is out of range 0..255", "35 characters, at most 30 fit", ...),
// and leaves the record unchanged then.
std::optional<std::string> StoreSettingValue(TDeviceSettings& settings, const TParamRow& row,
                                             std::string_view value);

// The largest number a field of this kind holds.
std::uint32_t MaxNumberOf(const TParamRow& row);

}  // namespace ostrel
