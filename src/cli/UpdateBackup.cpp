/*
 * Keeps a button's settings safe around an update. PrepareUpdate opens its own session before the
 * update takes the port. It may stop early: a button already in its boot loader gets no backup,
 * and with --if-newer a running version that is not older ends the command as up to date.
 * Otherwise it writes all settings to a new file through SaveBackup. The BeforeUpdate it returns
 * carries an exit code (>= 0 ends the command), the settings kept in memory and the file's path.
 * CheckSettingsAfterUpdate reconnects, compares the settings with that copy and, with --restore,
 * writes them back and verifies them.
 */
#include "cli/UpdateBackup.h"

#include <filesystem>

#include "cli/ButtonSession.h"
#include "cli/CommandSupport.h"
#include "cli/SettingsFile.h"
#include "common/FilePath.h"
#include "common/FirmwareImage.h"
#include "common/LocalTimeText.h"
#include "production/BackupNaming.h"
#include "production/ButtonJob.h"
#include "updater/DrosvelMainForm.h"

namespace ostrel::cli {

namespace {
// Two updates of one button within a second get files of their own.
constexpr int kMaxSameNameTries = 100;
}  // namespace

std::string SaveBackup(const CliEnvironment& env, const PresentDevice& button, const TDeviceSettings& settings,
                       std::string& error) {
    std::error_code ec;
    // An existing folder is no error here; only ec tells a failure.
    std::filesystem::create_directories(FilePath(env.backupDir), ec);
    if (ec) {
        error = "cannot make the backup folder " + env.backupDir + ": " + ec.message();
        return {};
    }
    const std::string name = production::BackupFileName(LocalNow().calendar, button.portName);
    std::string path = env.backupDir + name;
    // If B.ext exists, B-2.ext, B-3.ext and so on are tried, stopping at n = 99; an error from
    // exists() sets ec, makes it false and ends the search too.
    for (int n = 2; std::filesystem::exists(FilePath(path), ec) && n < kMaxSameNameTries; ++n)
        path = env.backupDir + name.substr(0, name.size() - std::string(kRecordFileExtension).size()) + "-" +
               std::to_string(n) + kRecordFileExtension;
    // WriteSettingsFile returns an empty string on success, so an empty path tells the caller the
    // backup failed.
    error = WriteSettingsFile(path, settings);
    return error.empty() ? path : std::string();
}

BeforeUpdate PrepareUpdate(const CliRequest& request, CliEnvironment& env, const PresentDevice& button,
                           const std::string& imagesDir, UpdateReport& report) {
    BeforeUpdate before;
    // With --no-backup and no --if-newer, nothing needs the button, so no session is opened and
    // exitCode stays -1.
    if (request.noBackup && !request.ifNewer) return before;
    ButtonSession session(env, button, !request.port.empty());
    const Outcome connected = session.connect();
    // Refused while the controller reports dsUpdater means the button answers from its boot
    // loader.
    if (connected == Outcome::Refused && session.controller().DeviceState.has(dsUpdater)) {
        // A cut-off update: the button has no main program to read from; the update finishes it.
        PrintNote(request, env, "no backup: the button runs its boot-loader updater (an update was cut off)");
        return before;
    }
    if (connected != Outcome::Done) {
        before.exitCode = ReportOutcome(env, session, connected);
        return before;
    }
    if (request.ifNewer) {
        const Outcome outcome = session.query(dcSoftVersion);
        if (outcome != Outcome::Done) {
            before.exitCode = ReportOutcome(env, session, outcome);
            return before;
        }
        const std::string running = session.controller().SoftVersion;
        const std::string images = GetSoftFileVersion(imagesDir + kProgBinName);
        // An empty version on either side skips the check, so the update goes on; otherwise only
        // kReferenceIsNewer lets it proceed.
        if (!images.empty() && !running.empty() && CheckSoftVersion(running, images) != kReferenceIsNewer) {
            report.verdict = kVerdictUpToDate;
            report.text = "already up to date: the button runs " + running + ", the images hold " + images;
            report.softwareBefore = running;
            report.imagesVersion = images;
            if (!request.json) env.out << report.text << "\n" << std::flush;
            before.exitCode = kExitDone;
            return before;
        }
    }
    // Reached with --no-backup only when --if-newer found the images newer.
    if (request.noBackup) return before;
    TDeviceSettings settings;
    const Outcome read = session.readSettings(settings, {});
    // No write has happened yet, so a failed read leaves the button as it was.
    if (read != Outcome::Done) {
        PrintError(env, "the settings could not be read for the backup; nothing was changed "
                        "(--no-backup updates without one)");
        before.exitCode = ReportOutcome(env, session, read);
        return before;
    }
    std::string error;
    before.backupFile = SaveBackup(env, button, settings, error);
    if (before.backupFile.empty()) {
        PrintError(env, error + "; nothing was changed (--no-backup updates without a backup)");
        before.exitCode = kExitBadInput;
        return before;
    }
    // Kept in memory so the check after the update compares without reading the file back.
    before.backup = settings;
    report.backupFile = before.backupFile;
    PrintNote(request, env, "settings saved to " + before.backupFile);
    return before;
}

int CheckSettingsAfterUpdate(const CliRequest& request, CliEnvironment& env, const PresentDevice& button,
                             const BeforeUpdate& before, UpdateReport& report) {
    // With no backup taken there is nothing to compare against.
    if (!before.backup) return kExitDone;
    // A fresh session: the one from PrepareUpdate ended before the update took the port.
    ButtonSession session(env, button, !request.port.empty());
    TDeviceSettings now;
    Outcome outcome = session.connect();
    if (outcome == Outcome::Done) outcome = session.readSettings(now, {});
    if (outcome != Outcome::Done) {
        PrintError(env, "the settings could not be read after the update; the backup is " + before.backupFile);
        return ReportOutcome(env, session, outcome);
    }
    const std::vector<std::string> changed = production::DifferingRows(*before.backup, now);
    report.settingsChanged = changed;
    if (changed.empty()) {
        PrintNote(request, env, "the settings are as before the update");
        return kExitDone;
    }
    PrintError(env, "the new software changed settings: " + JoinNames(changed));
    // Without --restore the changes are only reported, and the command still ends as done.
    if (!request.restore) {
        PrintError(env, "the backup " + before.backupFile + " holds the old ones (--restore writes them back)");
        return kExitDone;
    }
    TDeviceSettings backup = *before.backup;
    outcome = session.writeSettings(backup, {});
    // Read again so the comparison checks what the button now holds, not what was sent.
    if (outcome == Outcome::Done) outcome = session.readSettings(now, {});
    if (outcome != Outcome::Done) return ReportOutcome(env, session, outcome);
    if (const auto differences = production::DifferingRows(backup, now); !differences.empty()) {
        PrintError(env, "restore failed; the button holds other values: " + JoinNames(differences));
        // The write went through but the values did not stick, so this ends as refused.
        return kExitRefused;
    }
    report.restored = true;
    if (!request.json) env.out << "restored the settings from " << before.backupFile << "\n" << std::flush;
    return kExitDone;
}

}  // namespace ostrel::cli
