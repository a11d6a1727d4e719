#pragma once
// The daily traffic logs (STEMyyyymmdd.log) do not pile up: files older than the days kept are
// removed when a program starts. They are also found by day, for showing them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

// The stems of the three programs' daily traffic logs, which share one log folder.
inline constexpr const char* kConfiguratorLogStem = "Kelmet";
inline constexpr const char* kUpdaterLogStem = "Drosvel";
inline constexpr const char* kCommandLineLogStem = "Ostrel";

inline constexpr int kDefaultLogKeepDays = 30;
// Overrides kDefaultLogKeepDays; 0 keeps every file.
inline constexpr const char* kLogKeepDaysVariable = "OSTREL_LOG_KEEP_DAYS";

// The days to keep: $OSTREL_LOG_KEEP_DAYS when it is a whole number from 0 up, else the default.
int LogKeepDays();

// Removes stem + yyyymmdd + ".log" files in folder dated keepDays or more days before
// todayStamp (yyyymmdd); today's file and the keepDays - 1 before it stay. Other files, and names
// whose date is no date, are left alone; keepDays <= 0 or an unreadable folder removes nothing.
// Returns how many files were removed.
int RemoveOldDailyLogs(const std::string& folder, const std::string& stem, int keepDays,
                       const std::string& todayStamp);

// A day as a person gives it (YYYY-MM-DD, yyyymmdd, "today" or "yesterday") as yyyymmdd, or
// nullopt when it is no calendar date.
std::optional<std::string> DateStampOf(std::string_view text, const std::string& todayStamp);

// The stem + yyyymmdd + ".log" files in folder dated from sinceStamp to todayStamp, oldest first.
std::vector<std::string> DailyLogsSince(const std::string& folder, const std::string& stem,
                                        const std::string& sinceStamp, const std::string& todayStamp);

}  // namespace ostrel
