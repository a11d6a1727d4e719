#pragma once
// Where the records of the jobs go: one small interface, one implementation per database.
// OpenRecordStore picks the database from a URL; the store is ready (schema made or upgraded) when
// it returns. A store may be used from several threads; its calls take turns.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "records/JobRecord.h"

namespace ostrel::records {

// A value, or what went wrong in words for the user (never with a password in it).
template <typename T>
struct StoreAnswer {
    T value{};
    std::string error;
    bool ok() const { return error.empty(); }
};
struct Nothing {};

// Which records history() gives; every field that is set must match. Newest first.
struct HistoryFilter {
    std::optional<std::string> acctn;
    std::optional<std::string> location;
    std::optional<RecordClock::time_point> since;  // started at or after
    std::optional<std::string> imageSha256;        // jobs that sent this image
    bool failedOnly = false;                       // exit code other than 0
    std::size_t limit = 0;                         // 0: all
};

// How often one image (by content) was sent.
struct ImageUsage {
    std::string sha256;
    std::vector<std::string> names;  // the names it went by, sorted
    std::int64_t buttons = 0;        // distinct buttons (locations) whose job with it succeeded
    std::int64_t jobs = 0;           // jobs that sent it, whatever their result
};

// An inclusive range of subscriber numbers ("1000-1999").
struct AcctnRange {
    std::int64_t first = 0;
    std::int64_t last = 0;
};
std::optional<AcctnRange> ParseAcctnRange(const std::string& text);

// Whom a subscriber number belongs to.
struct AcctnOwner {
    std::string location;
    std::int64_t jobId = 0;  // the newest successful job that gave it; 0 when only reserved
};

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // The database as the user may see it (a password masked).
    virtual std::string describe() const = 0;

    // Stores the record in one transaction; returns its id only once it is committed. Records
    // added from several threads at the same moment may share one commit; one the database
    // refuses fails alone.
    virtual StoreAnswer<std::int64_t> add(const JobRecord& record) = 0;

    // Reserves the lowest number of the range that no reservation and no successful record holds,
    // for the button at `location`, in one transaction: two stations never get one number twice.
    // An error when the range is used up.
    virtual StoreAnswer<std::int64_t> reserveAcctn(const AcctnRange& range, const std::string& location) = 0;
    // Gives a reserved number back, for a button to which nothing was written.
    virtual StoreAnswer<Nothing> releaseAcctn(std::int64_t acctn) = 0;
    // The button the number belongs to: the newest successful record with it, else its reservation.
    virtual StoreAnswer<std::optional<AcctnOwner>> acctnOwner(const std::string& acctn) = 0;

    virtual StoreAnswer<std::vector<JobRecord>> history(const HistoryFilter& filter) = 0;
    // Every image by content, the most used first.
    virtual StoreAnswer<std::vector<ImageUsage>> imageUsage() = 0;

    // The database's own check (SQLite's integrity check; PostgreSQL: every table reads whole).
    virtual StoreAnswer<Nothing> checkIntegrity() = 0;
};

// Names the records database (as --db does for one run).
inline constexpr const char* kRecordsUrlVariable = "OSTREL_DB";

// "sqlite:" followed by the default file: $XDG_STATE_HOME/ostrel/records.sqlite.
std::string DefaultRecordsUrl();

// Opens "sqlite:PATH" (the file and its folder are made on first use) or a PostgreSQL connection
// string ("postgresql://...", "postgres://...", "host=... dbname=..."), and brings its schema up to
// date. An error when the database cannot be reached or written, or has a newer schema.
StoreAnswer<std::unique_ptr<RecordStore>> OpenRecordStore(const std::string& url);

// The schema version this program makes and reads.
int CurrentSchemaVersion();

}  // namespace ostrel::records
