#pragma once
// What one job that changed a button leaves in the records. Plain data; the stores keep it.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel::records {

using RecordClock = std::chrono::system_clock;

// Which command did the job. The words are what the records hold.
enum class JobKind { Write, Set, Update, Batch, Station };
std::string_view JobKindWord(JobKind kind);  // "write", "set", "update", "batch", "station"
std::optional<JobKind> JobKindFromWord(std::string_view word);

// A firmware image by name and by content.
struct ImageMark {
    std::string name;
    std::string sha256;  // 64 lowercase hex digits
    bool operator==(const ImageMark&) const = default;
};

struct JobRecord {
    std::int64_t id = 0;  // given by the store when the record is added
    JobKind kind = JobKind::Write;
    RecordClock::time_point startedAt;  // kept to the millisecond, in UTC
    RecordClock::time_point endedAt;
    std::string host;  // the computer and the account that ran the job
    std::string user;
    // The button: where it is plugged in (USB location), its port, what it says it is.
    std::string location;
    std::string port;
    std::string model;
    std::string hardware;
    std::string acctn;  // its subscriber number as the button holds it; empty when unknown
    std::string versionBefore;
    std::string versionAfter;
    std::string bootVersion;
    std::string settingsFile;  // the settings file written, empty when none
    std::string settingsSha256;
    std::vector<ImageMark> images;  // the firmware images sent, in order
    std::string release;            // the release they belong to, by its manifest; empty without one
    std::string backupFile;
    std::string result;  // the result word as the command prints it
    int exitCode = 0;    // 0 for a job that succeeded
    std::string reason;  // what went wrong, empty when it succeeded
    double seconds = 0;
    bool operator==(const JobRecord&) const = default;
};

// A time as the records keep it: "2026-12-13T11:22:29.123Z" (UTC, sorts as text).
std::string RecordTimeText(RecordClock::time_point time);
// Reads that form, or a date alone ("2026-12-13", midnight UTC), or without the milliseconds.
std::optional<RecordClock::time_point> ParseRecordTime(std::string_view text);

}  // namespace ostrel::records
