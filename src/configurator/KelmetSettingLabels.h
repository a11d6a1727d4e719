#pragma once
// How the window names a setting to the user: by the label of its control (with the page where
// two pages use the same label), or by its parameter name when the window shows no control for it.

#include <string_view>

namespace ostrel {

// The label's text id (translated in the form's own context, kelmet_texts::kKelmetTextContext), or
// nullptr for a setting without a control of its own.
const char* SettingLabelId(std::string_view paramName);

}  // namespace ostrel
