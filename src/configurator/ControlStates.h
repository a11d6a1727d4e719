#pragma once
// What a control of the configurator holds, as the logic keeps it: the logic decides these states
// and a view shows them. A spin edit holds a whole number; its range limits only what the user
// types (a typed value outside it is brought to the nearer bound when the user commits it); a
// value set by code is taken unchanged.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

struct TSpinEditState {
    int Value = 0;
    int Minimum = 0;
    int Maximum = 0;
    bool Enabled = true;
    bool operator==(const TSpinEditState&) const = default;
};

struct TCheckBoxState {
    bool Checked = false;
    bool Enabled = true;
    bool operator==(const TCheckBoxState&) const = default;
};

// A whole decimal number as the settings edits accept it: an optional sign and digits, blanks
// around allowed, small enough for an int.
std::optional<int> ParseWholeNumber(std::string_view text);

// The whole-number revert of the settings edits: a display text that is no whole number is
// replaced by the edit's committed value.
void RevertUnlessWholeNumber(std::string& displayValue, int committedValue);

// The text the user typed into a spin edit, as it reaches the edit's validation handler: a whole
// number brought into the edit's range; other text unchanged (the handler decides).
std::string RangeCorrected(const TSpinEditState& edit, std::string_view typed);

}  // namespace ostrel
