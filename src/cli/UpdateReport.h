#pragma once
// What update found and did to one button, gathered as it goes, for --json: the verdict as a
// word with the updater's own text, the versions before and after, and the backup around it.

#include <string>
#include <vector>

namespace ostrel::cli {

// The verdict words.
inline constexpr const char* kVerdictUpdated = "updated";           // the update succeeded
inline constexpr const char* kVerdictProblems = "problems";         // it ran and ended otherwise
inline constexpr const char* kVerdictUpToDate = "up-to-date";       // --if-newer: nothing to do
inline constexpr const char* kVerdictCannotUpdate = "cannot-update";  // the versions forbid it
inline constexpr const char* kVerdictNotUpdated = "not-updated";    // checked only (no --yes)

struct UpdateReport {
    std::string port;
    std::string verdict;  // empty until there is one
    std::string text;     // the verdict as the updater words it
    std::string hardwareVersion;
    std::string softwareBefore;
    std::string bootLoaderVersion;
    std::string imagesVersion;
    std::string softwareAfter;  // after a successful update
    std::string backupFile;
    std::vector<std::string> settingsChanged;  // by the new software
    bool restored = false;
    std::string notRestored;  // why a restore asked for was not done
    std::string location;     // where the button is plugged in, when known
};

std::string UpdateReportJson(const UpdateReport& report, int exitCode);

}  // namespace ostrel::cli
