#pragma once
// The text form of a settings record: one NAME=VALUE line per setting in table order (values as
// SettingValues writes them), '#' comment lines, and one line carrying the nine unnamed bytes in
// hexadecimal, so that record -> text -> record keeps every setting and those bytes. The bytes
// after a text's NUL are not settings and are not carried.

#include <string>
#include <string_view>
#include <vector>

#include "controller/ParameterTable.h"

namespace ostrel {

// The key of the line that carries the unnamed bytes; no setting name starts with '@'.
inline constexpr std::string_view kUnnamedBytesKey = "@UNNAMED";

struct TextFormProblem {
    int line = 0;  // 1-based; 0 for the text as a whole (a missing setting)
    std::string message;
};

// "line 7: ..." or the message alone for line 0.
std::string Describe(const TextFormProblem& problem);

// One "NAME=VALUE" line, without its line end.
std::string SettingLine(const TDeviceSettings& settings, const TParamRow& row);

// The whole text form. notes gets a line for every text field that holds no NUL (it is shown cut
// to what the button can take).
std::string FormatTextForm(const TDeviceSettings& settings, std::vector<std::string>* notes = nullptr);

struct TextFormResult {
    TDeviceSettings settings;
    std::vector<TextFormProblem> problems;  // empty: settings holds the text's values
    // The settings left without a value (one that could not be read, or a missing line): with
    // problems, settings holds the others' values, so that the checks can look at them too.
    std::vector<std::string> unsettled;
    bool ok() const { return problems.empty(); }
};

// Reads a text form. Every setting must appear exactly once (in any order, names in any letter
// case); the unnamed-bytes line may be left out (the bytes are then zero). Every problem is
// reported with its line number, not only the first.
TextFormResult ParseTextForm(std::string_view text);

// Splits "NAME=VALUE" (a command-line argument or a line): false when there is no '='.
bool SplitAssignment(std::string_view line, std::string& name, std::string& value);

}  // namespace ostrel
