#pragma once
// The settings around an update: before it, a backup of all settings in the backup folder (and,
// with --if-newer, the check whether there is anything to do); after it, the settings read again,
// compared with the backup and, with --restore, written back and verified.

#include <optional>
#include <string>

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"
#include "cli/UpdateReport.h"
#include "controller/ParameterTable.h"
#include "platform/DeviceSource.h"

namespace ostrel::cli {

// Writes the settings as a new file in the backup folder (made on demand), named by date, time and
// port. Returns the file's name, or empty with error set.
std::string SaveBackup(const CliEnvironment& env, const PresentDevice& button, const TDeviceSettings& settings,
                       std::string& error);

struct BeforeUpdate {
    int exitCode = -1;  // >= 0: the command ends with it (already up to date, or no backup)
    std::optional<TDeviceSettings> backup;
    std::string backupFile;
};

// The backup (unless --no-backup) and the --if-newer check, through a conversation that ends
// before the update takes the port. What it learns goes in the report too.
BeforeUpdate PrepareUpdate(const CliRequest& request, CliEnvironment& env, const PresentDevice& button,
                           const std::string& imagesDir, UpdateReport& report);

// After a successful update: the settings compared with the backup, restored with --restore.
// Returns the command's exit code.
int CheckSettingsAfterUpdate(const CliRequest& request, CliEnvironment& env, const PresentDevice& button,
                             const BeforeUpdate& before, UpdateReport& report);

}  // namespace ostrel::cli
