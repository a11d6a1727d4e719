#include "cli/JsonText.h"

#include "common/Cp1251.h"

namespace ostrel::cli {

namespace {
constexpr const char* kHexDigits = "0123456789abcdef";
constexpr std::string_view kMessagePrefix = "ostrel: ";
}  // namespace

std::string JsonString(std::string_view utf8) {
    std::string json = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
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

JsonObject& JsonObject::raw(std::string_view key, std::string_view value) {
    if (!members_.empty()) members_ += ",";
    members_ += JsonString(key) + ":" + std::string(value);
    return *this;
}

std::string SettingsJson(const TDeviceSettings& settings, const std::vector<const TParamRow*>& rows) {
    JsonObject object;
    for (const TParamRow* row : rows) {
        if (row->Kind == pkString)
            object.text(row->Name, Cp1251ToUtf8(settings.text(*row)));
        else
            object.number(row->Name, settings.number(*row));
    }
    return object.str();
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
