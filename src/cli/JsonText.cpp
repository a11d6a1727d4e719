#include "cli/JsonText.h"

#include <cstdio>

#include "common/Cp1251.h"
#include "common/SafeText.h"
#include "common/Utf8.h"

namespace ostrel::cli {

namespace {
constexpr const char* kHexDigits = "0123456789abcdef";
constexpr std::string_view kMessagePrefix = "ostrel: ";
}  // namespace

std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char c = utf8[pos];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            // Bytes that are not UTF-8 (a port or file name, a button's text) would make the
            // document invalid: each becomes U+FFFD, the replacement character.
            char32_t cp = 0;
            const std::size_t length = DecodeUtf8(utf8, pos, cp);
            if (length == 0) {
                json += "\\ufffd";
                ++pos;
            } else if (IsTerminalControl(cp)) {
                // Kept exactly, and nothing a terminal would obey when the document is shown.
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(cp));
                json += escape;
                pos += length;
            } else {
                json.append(utf8.substr(pos, length));
                pos += length;
            }
            continue;
        }
        ++pos;
        if (c == '"' || c == '\\') {
            json += '\\';
            json += c;
        } else if (c == '\n') {
            json += "\\n";
        } else if (c == '\t') {
            json += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            json += "\\u00";
            json += kHexDigits[byte >> 4];
            json += kHexDigits[byte & 0x0F];
        } else {
            json += c;
        }
    }
    return json + "\"";
}

JsonObject& JsonObject::text(std::string_view key, std::string_view utf8) { return raw(key, JsonString(utf8)); }

JsonObject& JsonObject::number(std::string_view key, std::uint64_t value) { return raw(key, std::to_string(value)); }

JsonObject& JsonObject::boolean(std::string_view key, bool value) { return raw(key, value ? "true" : "false"); }

JsonObject& JsonObject::seconds(std::string_view key, std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    return raw(key, text);
}

JsonObject& JsonObject::raw(std::string_view key, std::string_view value) {
    if (!members_.empty()) members_ += ",";
    members_ += JsonString(key) + ":" + std::string(value);
    return *this;
}

std::string JsonArray(const std::vector<std::string>& values) {
    std::string json;
    for (const std::string& value : values) json += (json.empty() ? "" : ",") + value;
    return "[" + json + "]";
}

std::string JsonTextArray(const std::vector<std::string>& utf8Texts) {
    std::vector<std::string> values;
    for (const std::string& text : utf8Texts) values.push_back(JsonString(text));
    return JsonArray(values);
}

std::string SettingJson(const TDeviceSettings& settings, const TParamRow& row) {
    if (row.Kind == pkString) return JsonString(Cp1251ToUtf8(settings.text(row)));
    return std::to_string(settings.number(row));
}

std::string SettingsJson(const TDeviceSettings& settings, const std::vector<const TParamRow*>& rows) {
    JsonObject object;
    for (const TParamRow* row : rows) object.raw(row->Name, SettingJson(settings, *row));
    return object.str();
}

std::string AllSettingsJson(const TDeviceSettings& settings) {
    std::vector<const TParamRow*> rows;
    for (const TParamRow& row : ParamTable) rows.push_back(&row);
    return SettingsJson(settings, rows);
}

std::string JsonError(const std::string& messages, int exitCode) {
    std::string text;
    std::size_t start = 0;
    while (start < messages.size()) {
        std::size_t end = messages.find('\n', start);
        if (end == std::string::npos) end = messages.size();
        std::string_view line = std::string_view(messages).substr(start, end - start);
        start = end + 1;
        if (line.starts_with(kMessagePrefix)) line.remove_prefix(kMessagePrefix.size());
        if (line.empty()) continue;
        text += (text.empty() ? "" : "\n") + std::string(line);
    }
    return JsonObject().text("error", text).number("exitCode", static_cast<std::uint64_t>(exitCode)).str() + "\n";
}

}  // namespace ostrel::cli
