#pragma once
// The settings around an update: before it, a backup of all settings in the backup folder (and,
// with --if-newer, the check whether there is anything to do); after it, the settings read again,
// compared with the backup and, with --restore, written back and verified.

#include <memory>
#include <optional>
#include <string>

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"
#include "cli/UpdateReport.h"
#include "controller/ParameterTable.h"
#include "platform/DeviceSource.h"
#include "production/PortChoice.h"

namespace ostrel::cli {

struct BeforeUpdate {
    int exitCode = -1;  // >= 0: the command ends with it (already up to date, or no backup)
    std::optional<TDeviceSettings> backup;  // only from a complete read that was stored in a file
    std::string backupFile;
    std::string model;     // the button's, as its main program told them (raw)
    std::string hardware;
    bool inBootLoader = false;  // found in its boot-loader updater: nothing to back up or restore
};

// The backup (unless --no-backup) and the --if-newer check, through a conversation that ends
// before the update takes the port. What it learns goes in the report too.
// trail: the button, followed through the update by every conversation with it.
BeforeUpdate PrepareUpdate(const CliRequest& request, CliEnvironment& env,
                           const std::shared_ptr<production::ButtonTrail>& trail, const std::string& imagesDir,
                           UpdateReport& report);

// After a successful update: the settings compared with the backup and, with --restore, the ones
// the update changed written back and verified; only on the button the backup came from. Returns
// the command's exit code.
int CheckSettingsAfterUpdate(const CliRequest& request, CliEnvironment& env,
                             const std::shared_ptr<production::ButtonTrail>& trail, const BeforeUpdate& before,
                             UpdateReport& report);

}  // namespace ostrel::cli
