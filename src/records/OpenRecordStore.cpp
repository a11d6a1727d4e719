/*
 * Opens the records database a URL names: parses it, opens a SQLite or PostgreSQL session, brings
 * the schema up to date and hands the session to a SqlRecordStore. Every message names the
 * database by its masked URL, so no password reaches the user.
 */
#include "records/PostgresSession.h"
#include "records/RecordSchema.h"
#include "records/RecordsUrl.h"
#include "records/SqlRecordStore.h"
#include "records/SqliteSession.h"

namespace ostrel::records {

StoreAnswer<std::unique_ptr<RecordStore>> OpenRecordStore(const std::string& url) {
    const std::string name = MaskedRecordsUrl(url);
    const std::optional<RecordsLocation> location = ParseRecordsUrl(url);
    if (!location)
        return {nullptr, "not a records database: " + name +
                             " (expected sqlite:PATH or a PostgreSQL connection string such as postgresql://HOST/DB)"};
    std::unique_ptr<SqlSession> session;
    if (location->backend == RecordsBackend::Sqlite) {
        SqliteOpened opened = OpenSqliteSession(location->target);
        if (!opened.session) return {nullptr, opened.error};
        session = std::move(opened.session);
    } else {
        PostgresOpened opened = OpenPostgresSession(location->target);
        // Only the PostgreSQL error gets a prefix here; the SQLite error is passed on as
        // OpenSqliteSession words it.
        if (!opened.session) return {nullptr, "cannot reach the records database " + name + ": " + opened.error};
        session = std::move(opened.session);
    }
    if (std::string error = MigrateSchema(*session, name); !error.empty()) return {nullptr, error};
    return {std::make_unique<SqlRecordStore>(std::move(session), name), {}};
}

}  // namespace ostrel::records
