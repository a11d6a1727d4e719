#pragma once
// Whole decimal numbers as the settings pages accept them: an optional sign and digits, blanks
// around allowed, and small enough for an int.

#include <QString>

#include <optional>

namespace ostrel {

std::optional<int> ParseWholeNumber(const QString& text);

}  // namespace ostrel

namespace ostrel {

// The whole-number revert of the settings edits: a display text that is no whole number is
// replaced by the edit's committed value.
void RevertUnlessWholeNumber(QString& displayValue, int committedValue);

}  // namespace ostrel
