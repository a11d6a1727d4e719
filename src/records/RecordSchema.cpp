/*
 * Creates the records schema or upgrades an older one by running, in order, the steps after the
 * version stored in schema_version, then storing the new version. MigrateSchema wraps the whole
 * migration in one write transaction under an advisory lock, so concurrent processes migrate one
 * after another and a failed step ends in a rollback. The current version is the number of steps,
 * and each step's SQL is adapted to the session's dialect before it runs.
 */
#include "records/RecordSchema.h"

#include <array>
#include <charconv>
#include <string_view>
#include <vector>

#include "records/RecordStore.h"

namespace ostrel::records {

namespace {

// Migrations of different processes take turns on this lock.
constexpr std::int64_t kMigrationLockKey = 0x6f7374726c0001;

// One step per version: step N makes version N from N-1. Never change a step that has shipped;
// add one. {id} and {real} stand for the dialect's key column and floating type.
const std::vector<std::vector<std::string_view>> kSteps = {
    // 1: the jobs and the images each one sent.
    {
        R"(CREATE TABLE jobs (
            id {id},
            kind TEXT NOT NULL,
            started_at TEXT NOT NULL,
            ended_at TEXT NOT NULL,
            host TEXT NOT NULL DEFAULT '',
            os_user TEXT NOT NULL DEFAULT '',
            location TEXT NOT NULL DEFAULT '',
            port TEXT NOT NULL DEFAULT '',
            model TEXT NOT NULL DEFAULT '',
            hardware TEXT NOT NULL DEFAULT '',
            acctn TEXT NOT NULL DEFAULT '',
            version_before TEXT NOT NULL DEFAULT '',
            version_after TEXT NOT NULL DEFAULT '',
            settings_file TEXT NOT NULL DEFAULT '',
            settings_sha256 TEXT NOT NULL DEFAULT '',
            backup_file TEXT NOT NULL DEFAULT '',
            result TEXT NOT NULL,
            exit_code INTEGER NOT NULL,
            reason TEXT NOT NULL DEFAULT '',
            seconds {real} NOT NULL DEFAULT 0))",
        R"(CREATE TABLE job_images (
            job_id BIGINT NOT NULL REFERENCES jobs(id) ON DELETE CASCADE,
            position INTEGER NOT NULL,
            name TEXT NOT NULL,
            sha256 TEXT NOT NULL,
            PRIMARY KEY (job_id, position)))",
        "CREATE INDEX jobs_acctn ON jobs(acctn)",
        "CREATE INDEX jobs_location ON jobs(location)",
        "CREATE INDEX jobs_started_at ON jobs(started_at)",
        "CREATE INDEX job_images_sha256 ON job_images(sha256)",
    },
    // 2: the boot loader's version, and subscriber numbers handed out by the stations.
    {
        "ALTER TABLE jobs ADD COLUMN boot_version TEXT NOT NULL DEFAULT ''",
        R"(CREATE TABLE acctn_reservations (
            acctn BIGINT PRIMARY KEY,
            location TEXT NOT NULL DEFAULT '',
            host TEXT NOT NULL DEFAULT '',
            reserved_at TEXT NOT NULL))",
    },
    // 3: the firmware release the images of an update belong to, by its manifest.
    {
        "ALTER TABLE jobs ADD COLUMN firmware_release TEXT NOT NULL DEFAULT ''",
    },
};

// Each placeholder is replaced everywhere, and the search resumes after the inserted text, so a
// replacement is never scanned again; e.g. for PostgreSQL "id {id}," becomes "id BIGSERIAL PRIMARY
// KEY,".
std::string ForDialect(std::string_view step, SqlDialect dialect) {
    std::string sql(step);
    const auto replace = [&sql](std::string_view what, std::string_view with) {
        for (std::size_t at = sql.find(what); at != std::string::npos; at = sql.find(what, at + with.size()))
            sql.replace(at, what.size(), with);
    };
    replace("{id}", dialect == SqlDialect::Sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGSERIAL PRIMARY KEY");
    replace("{real}", dialect == SqlDialect::Sqlite ? "REAL" : "DOUBLE PRECISION");
    return sql;
}

std::string Unprepared(const std::string& name, const std::string& error) {
    return "cannot prepare the records database " + name + ": " + error;
}

std::string MigrateLocked(SqlSession& session, const std::string& name) {
    // Made if missing so that a new, empty database can be read like an old one.
    if (auto made = session.run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"); !made.ok())
        return Unprepared(name, made.error);
    const SqlResult read = session.run("SELECT max(version) FROM schema_version");
    if (!read.ok()) return Unprepared(name, read.error);
    // max() over no rows gives one NULL row, read as empty text; empty text leaves found at 0,
    // meaning no step has run yet.
    const std::string text = read.rows.empty() ? std::string() : read.rows.front().front();
    int found = 0;  // a new database: no version yet
    if (const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), found);
        !text.empty() && (error != std::errc{} || end != text.data() + text.size()))
        return Unprepared(name, "its schema version is not a number: " + text);
    const int current = CurrentSchemaVersion();
    // Checked before any step runs, so a newer database is left untouched.
    if (found > current)
        return "the records database " + name + " has schema version " + std::to_string(found) +
               ", newer than this program's " + std::to_string(current) + ": use a newer ostrel";
    // E.g. found 1 and current 3 run kSteps[1] and then kSteps[2], making versions 2 and 3; found
    // 0 runs every step.
    for (int version = found + 1; version <= current; ++version) {
        for (const std::string_view step : kSteps[static_cast<std::size_t>(version - 1)])
            if (auto done = session.run(ForDialect(step, session.dialect())); !done.ok())
                return "cannot upgrade the records database " + name + " to schema version " +
                       std::to_string(version) + ": " + done.error;
    }
    if (found == current) return {};
    // The table keeps a single row: the old one is deleted before the new version is written.
    if (auto cleared = session.run("DELETE FROM schema_version"); !cleared.ok()) return Unprepared(name, cleared.error);
    if (auto set = session.run("INSERT INTO schema_version (version) VALUES (CAST($1 AS INTEGER))",
                               {std::to_string(current)});
        !set.ok())
        return Unprepared(name, set.error);
    return {};
}

}  // namespace

// Adding a step to kSteps raises the version this program makes and accepts.
int CurrentSchemaVersion() { return static_cast<int>(kSteps.size()); }

std::string MigrateSchema(SqlSession& session, const std::string& name) {
    // The lock makes a second process wait here and then find the schema already current.
    if (std::string error = session.beginWrite(kMigrationLockKey); !error.empty()) return Unprepared(name, error);
    if (std::string error = MigrateLocked(session, name); !error.empty()) {
        // A failed step or version write leaves the transaction open, so it is ended here before
        // the error is returned.
        session.rollback();
        return error;
    }
    if (std::string error = session.commit(); !error.empty()) return Unprepared(name, error);
    return {};
}

}  // namespace ostrel::records
