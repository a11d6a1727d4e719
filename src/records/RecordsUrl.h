#pragma once
// Which database a records URL names, and the URL with its password masked for messages.

#include <optional>
#include <string>

namespace ostrel::records {

enum class RecordsBackend { Sqlite, Postgres };

struct RecordsLocation {
    RecordsBackend backend = RecordsBackend::Sqlite;
    std::string target;  // the SQLite file's path, or the libpq connection string as given
};

// Empty for a URL that names no database this program knows.
std::optional<RecordsLocation> ParseRecordsUrl(const std::string& url);

// The URL with every password replaced by "***" (in "user:PASSWORD@", "password=..." in a query or
// as a key=value pair).
std::string MaskedRecordsUrl(const std::string& url);

}  // namespace ostrel::records
