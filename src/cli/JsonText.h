#pragma once
// Machine-readable output (--json): one JSON document per run, with keys that stay as they are.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "controller/ParameterTable.h"

namespace ostrel::cli {

// Every --json document is built as a Json value and written by JsonText: keys in the order
// added, one line, invalid UTF-8 replaced.
using Json = nlohmann::ordered_json;

// The document as one line. Bytes that are not UTF-8 (a port or file name, a button's text)
// become U+FFFD, written "\ufffd"; every character a terminal would obey (C0 and C1 controls,
// DEL, the bidirectional marks) is written as a \u escape, so nothing in the document acts on a
// terminal that shows it.
std::string JsonText(const Json& document);

// The UTF-8 text as a JSON string, in quotes, as JsonText writes it.
std::string JsonString(std::string_view utf8);

// An object built member by member, in the order added.
class JsonObject {
public:
    JsonObject& text(std::string_view key, std::string_view utf8);
    JsonObject& number(std::string_view key, std::uint64_t value);
    JsonObject& boolean(std::string_view key, bool value);
    // Milliseconds as seconds with one decimal, as the result table shows them: 3.2.
    JsonObject& seconds(std::string_view key, std::int64_t ms);
    // Any value: an object or an array made here, a setting's value.
    JsonObject& value(std::string_view key, Json value);
    // A text is no JSON value: it must go through text().
    JsonObject& value(std::string_view key, const std::string&) = delete;
    JsonObject& value(std::string_view key, const char*) = delete;
    std::string str() const { return JsonText(members_); }
    const Json& json() const { return members_; }
    operator Json() const { return members_; }

private:
    Json members_ = Json::object();
};

// ["text", ...]
Json JsonTextArray(const std::vector<std::string>& utf8Texts);
// [value, ...]
Json JsonArray(std::vector<Json> values);

// One setting's value: a number, or its text as a string.
Json SettingJson(const TDeviceSettings& settings, const TParamRow& row);
// The settings as {"NAME": number or "text", ...}, in the order given.
Json SettingsJson(const TDeviceSettings& settings, const std::vector<const TParamRow*>& rows);
// All of them, in table order.
Json AllSettingsJson(const TDeviceSettings& settings);

// An error as --json gives it on the error stream: {"error": "...", "exitCode": N} and a line end.
// messages are the lines the command printed, each "ostrel: " dropped.
std::string JsonError(const std::string& messages, int exitCode);

}  // namespace ostrel::cli
