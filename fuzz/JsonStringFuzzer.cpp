// The JSON writer's strings take any bytes (a port name, a file name, a button's text): what it
// gives is one well-formed JSON string of valid UTF-8 with no character a terminal would obey, and
// for text that was UTF-8 it reads back as exactly that text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/JsonText.h"
#include "common/Utf8.h"

using namespace ostrel;

namespace {

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x061C || cp == 0x200E || cp == 0x200F ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

bool IsValidUtf8(const std::string& text) {
    for (std::size_t pos = 0; pos < text.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(text, pos, cp);
        if (length == 0) return false;
        pos += length;
    }
    return true;
}

// The string's value, read as a strict JSON reader would; aborts on anything it would refuse.
std::string ReadBack(const std::string& json) {
    if (json.size() < 2 || json.front() != '"' || json.back() != '"') std::abort();
    std::string value;
    for (std::size_t pos = 1; pos + 1 < json.size(); ++pos) {
        const char c = json[pos];
        if (c == '"') std::abort();  // unescaped: the string would end here
        if (c != '\\') {
            value += c;
            continue;
        }
        if (++pos + 1 >= json.size()) std::abort();
        switch (json[pos]) {
            case '"': value += '"'; break;
            case '\\': value += '\\'; break;
            case '/': value += '/'; break;
            case 'n': value += '\n'; break;
            case 't': value += '\t'; break;
            case 'r': value += '\r'; break;
            case 'b': value += '\b'; break;
            case 'f': value += '\f'; break;
            case 'u': {
                if (pos + 4 > json.size() - 2) std::abort();  // four digits before the closing quote
                const std::string hex = json.substr(pos + 1, 4);
                if (hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) std::abort();
                const auto cp = static_cast<char32_t>(std::strtoul(hex.c_str(), nullptr, 16));
                if (cp >= 0xD800 && cp <= 0xDFFF) std::abort();  // the writer never splits into surrogates
                AppendUtf8(value, cp);
                pos += 4;
                break;
            }
            default: std::abort();
        }
    }
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string json = cli::JsonString(input);
    if (!IsValidUtf8(json)) std::abort();
    for (std::size_t pos = 0; pos < json.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(json, pos, cp);
        if (IsControl(cp)) std::abort();
        pos += length;
    }
    const std::string value = ReadBack(json);
    if (IsValidUtf8(input) && value != input) std::abort();
    return 0;
}
