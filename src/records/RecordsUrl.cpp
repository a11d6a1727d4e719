#include "records/RecordsUrl.h"

#include <string_view>

namespace ostrel::records {

namespace {

constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::string_view kPostgresSchemes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kMask = "***";

// rfind starting at position 0 can only match at the start, so this is a prefix test.
bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

bool IsPostgresUri(const std::string& url) {
    for (const std::string_view scheme : kPostgresSchemes)
        if (StartsWith(url, scheme)) return true;
    return false;
}

// libpq's key=value form: "host=/run/x dbname=records".
bool IsKeyValueConninfo(const std::string& url) {
    const std::size_t eq = url.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    for (std::size_t i = 0; i < eq; ++i) {
        const char c = url[i];
        // Only letters, underscores and spaces may come before the first '='; "host=/run/x
        // dbname=records" passes, a path such as "/tmp/a=b" does not.
        if (!(c == ' ' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    }
    return true;
}

// Replaces the value of every "password=" in a query ("?a=b&password=x") or in key=value pairs
// ("password = 'x y'"), from `from` on.
std::string MaskPasswordPairs(std::string text, std::size_t from, bool keyValue) {
    constexpr std::string_view kKey = "password";
    for (std::size_t at = text.find(kKey, from); at != std::string::npos; at = text.find(kKey, at + 1)) {
        // The key must start the text or follow a space, '?' or '&', so "mypassword=x" is left as
        // it is.
        const bool keyStart = at == 0 || text[at - 1] == ' ' || text[at - 1] == '?' || text[at - 1] == '&';
        std::size_t eq = at + kKey.size();
        while (keyValue && eq < text.size() && text[eq] == ' ') ++eq;
        if (!keyStart || eq >= text.size() || text[eq] != '=') continue;
        std::size_t start = eq + 1;
        while (keyValue && start < text.size() && text[start] == ' ') ++start;
        std::size_t end = start;
        // A quoted value is masked through its closing quote, skipping backslash-escaped
        // characters, so "password = 'a b'" becomes "password = ***".
        if (keyValue && end < text.size() && text[end] == '\'') {
            for (++end; end < text.size() && text[end] != '\''; ++end)
                if (text[end] == '\\') ++end;
            end = std::min(end + 1, text.size());
        } else {
            // An unquoted value ends at a space in key=value text, or at '&' or '#' in a query.
            const std::string_view stops = keyValue ? " " : "&#";
            while (end < text.size() && stops.find(text[end]) == std::string_view::npos) ++end;
        }
        text.replace(start, end - start, kMask);
    }
    return text;
}

}  // namespace

std::optional<RecordsLocation> ParseRecordsUrl(const std::string& url) {
    if (StartsWith(url, kSqlitePrefix)) {
        std::string path = url.substr(kSqlitePrefix.size());
        if (path.empty()) return std::nullopt;
        return RecordsLocation{RecordsBackend::Sqlite, path};
    }
    if (IsPostgresUri(url) || IsKeyValueConninfo(url)) return RecordsLocation{RecordsBackend::Postgres, url};
    return std::nullopt;
}

std::string MaskedRecordsUrl(const std::string& url) {
    if (!IsPostgresUri(url)) return IsKeyValueConninfo(url) ? MaskPasswordPairs(url, 0, true) : url;
    std::string masked = url;
    const std::size_t authority = masked.find("//") + 2;
    const std::size_t authorityEnd = masked.find_first_of("/?#", authority);
    const std::size_t at = masked.rfind('@', authorityEnd == std::string::npos ? std::string::npos : authorityEnd);
    if (at != std::string::npos && at >= authority) {
        const std::size_t colon = masked.find(':', authority);
        if (colon != std::string::npos && colon < at) masked.replace(colon + 1, at - colon - 1, kMask);
    }
    const std::size_t query = masked.find('?');
    return query == std::string::npos ? masked : MaskPasswordPairs(masked, query, false);
}

}  // namespace ostrel::records
