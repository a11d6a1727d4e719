#pragma once
// Machine-readable output (--json): one JSON document per run, with keys that stay as they are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "controller/ParameterTable.h"

namespace ostrel::cli {

// The UTF-8 text as a JSON string, in quotes: quote, backslash and control characters escaped.
std::string JsonString(std::string_view utf8);

// An object built member by member, in the order added.
class JsonObject {
public:
    JsonObject& text(std::string_view key, std::string_view utf8);
    JsonObject& number(std::string_view key, std::uint64_t value);
    JsonObject& boolean(std::string_view key, bool value);
    // Milliseconds as seconds with one decimal, as the result table shows them: 3.2.
    JsonObject& seconds(std::string_view key, std::int64_t ms);
    // value is JSON already (an object or an array).
    JsonObject& raw(std::string_view key, std::string_view value);
    std::string str() const { return "{" + members_ + "}"; }

private:
    std::string members_;
};

// ["text", ...]
std::string JsonTextArray(const std::vector<std::string>& utf8Texts);
// [value, ...]; each value is JSON already.
std::string JsonArray(const std::vector<std::string>& values);

// One setting's value: a number, or its text as a string.
std::string SettingJson(const TDeviceSettings& settings, const TParamRow& row);
// The settings as {"NAME": number or "text", ...}, in the order given.
std::string SettingsJson(const TDeviceSettings& settings, const std::vector<const TParamRow*>& rows);
// All of them, in table order.
std::string AllSettingsJson(const TDeviceSettings& settings);

// An error as --json gives it on the error stream: {"error": "...", "exitCode": N} and a line end.
// messages are the lines the command printed, each "ostrel: " dropped.
std::string JsonError(const std::string& messages, int exitCode);

}  // namespace ostrel::cli
