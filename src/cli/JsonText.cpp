#include "cli/JsonText.h"

#include <cstdio>

#include "common/Cp1251.h"
#include "common/SafeText.h"
#include "common/Utf8.h"

namespace ostrel::cli {

namespace {
constexpr std::string_view kMessagePrefix = "ostrel: ";
constexpr char32_t kReplacementCharacter = 0xFFFD;
}  // namespace

std::string JsonText(const Json& document) {
    // Indent -1 gives a single line, ensure_ascii false keeps non-ASCII characters as UTF-8, and
    // the replace handler turns invalid UTF-8 into U+FFFD instead of throwing.
    const std::string dumped = document.dump(-1, ' ', false, Json::error_handler_t::replace);
    // The writer leaves DEL, C1 controls and the bidirectional marks as they are, and writes the
    // replacement character itself. Outside strings a document is ASCII, so every one of them
    // stands in a string, where its escape means the same.
    std::string text;
    text.reserve(dumped.size());
    for (std::size_t pos = 0; pos < dumped.size();) {
        char32_t cp = 0;
        // DecodeUtf8 sets cp and gives the byte length of the character at pos; zero means no
        // valid character starts there.
        const std::size_t length = DecodeUtf8(dumped, pos, cp);
        if (length == 0) {  // cannot happen after the writer's replacement; kept safe anyway
            text += "\\ufffd";
            ++pos;
            continue;
        }
        if (IsTerminalControl(cp) || cp == kReplacementCharacter) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned>(cp));
            text += escape;
        } else {
            text.append(dumped, pos, length);
        }
        pos += length;
    }
    return text;
}

std::string JsonString(std::string_view utf8) { return JsonText(Json(std::string(utf8))); }

JsonObject& JsonObject::text(std::string_view key, std::string_view utf8) { return value(key, Json(std::string(utf8))); }

JsonObject& JsonObject::number(std::string_view key, std::uint64_t number) { return value(key, Json(number)); }

JsonObject& JsonObject::boolean(std::string_view key, bool flag) { return value(key, Json(flag)); }

JsonObject& JsonObject::seconds(std::string_view key, std::int64_t ms) {
    // One decimal, as the table shows it: the nearest tenth, which the writer prints as such.
    return value(key, Json(static_cast<double>((ms + (ms >= 0 ? 50 : -50)) / 100) / 10.0));
}

JsonObject& JsonObject::value(std::string_view key, Json member) {
    // Assigning by key means a key given twice keeps the place it was first added and takes the
    // last value.
    members_[std::string(key)] = std::move(member);
    return *this;
}

Json JsonArray(std::vector<Json> values) {
    Json array = Json::array();
    for (Json& value : values) array.push_back(std::move(value));
    return array;
}

Json JsonTextArray(const std::vector<std::string>& utf8Texts) {
    Json array = Json::array();
    for (const std::string& text : utf8Texts) array.push_back(text);
    return array;
}

Json SettingJson(const TDeviceSettings& settings, const TParamRow& row) {
    // Text settings are held in CP1251 and converted here so the document stays UTF-8; every other
    // kind goes in as the number the settings give.
    if (row.Kind == pkString) return Cp1251ToUtf8(settings.text(row));
    return settings.number(row);
}

Json SettingsJson(const TDeviceSettings& settings, const std::vector<const TParamRow*>& rows) {
    JsonObject object;
    for (const TParamRow* row : rows) object.value(row->Name, SettingJson(settings, *row));
    return object;
}

Json AllSettingsJson(const TDeviceSettings& settings) {
    std::vector<const TParamRow*> rows;
    for (const TParamRow& row : ParamTable) rows.push_back(&row);
    return SettingsJson(settings, rows);
}

std::string JsonError(const std::string& messages, int exitCode) {
    std::string text;
    std::size_t start = 0;
    // Each line is split at '\n', loses its "ostrel: " prefix, and is dropped if nothing is left;
    // the rest are joined with '\n'. For example, "ostrel: a\n\nostrel: b\n" gives "a\nb", and the
    // loop stops once start passes the last line end.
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
