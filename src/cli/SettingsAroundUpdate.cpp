/*
 * Backs up a button's settings before a firmware update and checks them afterwards. PrepareUpdate
 * uses one session on the trail. It spots a button stuck in its boot-loader updater. With
 * --if-newer it compares the running software with the images and may end the command there.
 * Otherwise it reads model, hardware and all settings and saves them to a backup file.
 * CheckSettingsAfterUpdate opens a new session on the same trail, reads identity and settings
 * again and diffs them against the backup. With --restore, and only when the same button answers,
 * it writes the differing rows back, saves and rereads to verify. BeforeUpdate carries the backup
 * and identity from the first call to the second.
 */
#include "cli/SettingsAroundUpdate.h"

#include <filesystem>

#include "cli/ButtonSession.h"
#include "cli/CommandSupport.h"
#include "common/Cp1251.h"
#include "common/FilePath.h"
#include "common/FirmwareImage.h"
#include "common/LocalTimeText.h"
#include "production/ButtonJob.h"
#include "production/SettingsBackup.h"
#include "settings/SettingsFile.h"
#include "updater/DrosvelMainForm.h"

namespace ostrel::cli {

namespace {

// The model and the hardware version; one the button refuses to tell is empty.
Outcome AskIdentity(ButtonSession& session, std::string& model, std::string& hardware) {
    // Both queries run in order. A refusal is not an error: it leaves that field empty, so before
    // and after compare alike. Any other outcome stops at once and is returned.
    for (const TDeviceCommand command : {dcMODEL, dcHardVersion}) {
        const Outcome outcome = session.query(command);
        if (outcome != Outcome::Done && outcome != Outcome::Refused) return outcome;
        const TAlarmButtonController& c = session.controller();
        // The controller's field is used only after Done; on Refused the empty string is stored
        // instead.
        const std::string& told = command == dcMODEL ? c.Model : c.HardVersion;
        (command == dcMODEL ? model : hardware) = outcome == Outcome::Done ? told : std::string();
    }
    return Outcome::Done;
}

}  // namespace

BeforeUpdate PrepareUpdate(const CliRequest& request, CliEnvironment& env,
                           const std::shared_ptr<production::ButtonTrail>& trail, const std::string& imagesDir,
                           UpdateReport& report) {
    BeforeUpdate before;
    // --no-backup without --if-newer needs no conversation at all. The default BeforeUpdate
    // (exitCode -1, no backup) lets the update proceed.
    if (request.noBackup && !request.ifNewer) return before;
    ButtonSession session(env, trail);
    const Outcome connected = session.connect();
    // A refusal while the device state shows dsUpdater is not a failure. The update still runs,
    // but there is no backup, and inBootLoader later makes --restore print a note.
    if (connected == Outcome::Refused && session.controller().DeviceState.has(dsUpdater)) {
        // A cut-off update: the button has no main program to read from; the update finishes it.
        PrintNote(request, env, "no backup: the button runs its boot-loader updater (an update was cut off)");
        before.inBootLoader = true;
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
        // If either version text is empty the comparison is skipped and the update goes ahead. The
        // command ends with kExitDone only when CheckSoftVersion does not report
        // kReferenceIsNewer.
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
    // Reached with --if-newer and --no-backup only when an update is needed; nothing is saved.
    if (request.noBackup) return before;
    // Model and hardware tell, after the restarts, that the same button answers (one the button
    // refuses to tell counts as empty, then and after).
    if (const Outcome outcome = AskIdentity(session, before.model, before.hardware); outcome != Outcome::Done) {
        before.exitCode = ReportOutcome(env, session, outcome);
        return before;
    }
    TDeviceSettings settings;
    const Outcome read = session.readSettings(settings, {});
    if (read != Outcome::Done) {
        PrintError(env, "the settings could not be read for the backup; nothing was changed "
                        "(--no-backup updates without one)");
        before.exitCode = ReportOutcome(env, session, read);
        return before;
    }
    std::string error;
    // SaveBackup returns the file's path, or an empty one with error filled in.
    before.backupFile = production::SaveBackup(env.backupDir, trail->button, settings, error);
    if (before.backupFile.empty()) {
        PrintError(env, error + "; nothing was changed (--no-backup updates without a backup)");
        before.exitCode = kExitBadInput;
        return before;
    }
    // backup is set only after the file was written, so a backup always has its file.
    before.backup = settings;
    report.backupFile = before.backupFile;
    PrintNote(request, env, "settings saved to " + before.backupFile);
    return before;
}

namespace {

// Why the button that answers after the update must not get the backup; empty when it may.
std::string NotTheSameButton(const std::string& model, const std::string& hardware,
                             const production::ButtonTrail& trail, const BeforeUpdate& before,
                             const TDeviceSettings& now) {
    // Identity is compared raw, as told. A field refused both times is empty both times and
    // matches. A model told before but refused after ("X" vs "") counts as a different button.
    if (model != before.model || hardware != before.hardware)
        return "a different button answered after the update (model " + Cp1251ToUtf8(model) + ", hardware " +
               Cp1251ToUtf8(hardware) + "; the updated one is model " + Cp1251ToUtf8(before.model) + ", hardware " +
               Cp1251ToUtf8(before.hardware) + ")";
    // Without a location only the subscriber number can tell the button the backup came from.
    if (trail.button.location.empty() && SubscriberOf(now) != SubscriberOf(*before.backup))
        return "the button's subscriber number is now \"" + Cp1251ToUtf8(SubscriberOf(now)) +
               "\", not the backup's, and its port tells no location";
    return {};
}

}  // namespace

int CheckSettingsAfterUpdate(const CliRequest& request, CliEnvironment& env,
                             const std::shared_ptr<production::ButtonTrail>& trail, const BeforeUpdate& before,
                             UpdateReport& report) {
    // This only prints the note; with no backup the function still returns kExitDone below.
    if (before.inBootLoader && request.restore) {
        report.notRestored = production::kNotRestoredInBootLoader;
        PrintError(env, report.notRestored);
    }
    // There is no backup after --no-backup, after the boot-loader case, or when the save failed,
    // so there is nothing to compare.
    if (!before.backup) return kExitDone;
    ButtonSession session(env, trail);
    TDeviceSettings now;
    std::string model;
    std::string hardware;
    Outcome outcome = session.connect();
    // Each step runs only while the previous one succeeded, so the first failure is the one
    // reported.
    if (outcome == Outcome::Done) outcome = AskIdentity(session, model, hardware);
    if (outcome == Outcome::Done) outcome = session.readSettings(now, {});
    if (outcome != Outcome::Done) {
        PrintError(env, "the settings could not be read after the update; the backup is " + before.backupFile);
        // When the trail has such a text it is printed, followed by "and was left alone".
        if (const std::string strangers = trail->strangersText(); !strangers.empty())
            PrintError(env, strangers + " and was left alone");
        return ReportOutcome(env, session, outcome);
    }
    // The names of the rows whose values differ between the backup and the settings read now.
    const std::vector<std::string> changed = production::DifferingRows(*before.backup, now);
    report.settingsChanged = changed;
    if (changed.empty()) {
        PrintNote(request, env, "the settings are as before the update");
        return kExitDone;
    }
    PrintError(env, "the new software changed settings: " + JoinNames(changed));
    // Without --restore the changes are only reported, and the exit code stays done.
    if (!request.restore) {
        PrintError(env, "the backup " + before.backupFile + " holds the old ones (--restore writes them back)");
        return kExitDone;
    }
    // A different button is refused with kExitRefused, and the backup file is named so it can be
    // restored by hand.
    if (const std::string why = NotTheSameButton(model, hardware, *trail, before, now); !why.empty()) {
        report.notRestored = "settings not restored: " + why;
        PrintError(env, report.notRestored + "; the backup is " + before.backupFile);
        return kExitRefused;
    }
    // Only what the update changed goes back, then "save" keeps it.
    TDeviceSettings backup = *before.backup;
    // Backup values are written only for the changed rows. A name the parameter table does not
    // know is skipped. After a failed write the remaining writes are skipped, because outcome is
    // no longer Done.
    for (const std::string& name : changed) {
        const TParamRow* row = FindParam(name);
        if (row != nullptr && outcome == Outcome::Done) outcome = session.writeSetting(backup, *row);
    }
    // The save runs only after every write succeeded, and the reread only after the save.
    if (outcome == Outcome::Done) outcome = session.save();
    if (outcome == Outcome::Done) outcome = session.readSettings(now, {});
    if (outcome != Outcome::Done) return ReportOutcome(env, session, outcome);
    // Verification compares the whole backup, not just the changed rows, against what the button
    // now holds.
    if (const auto differences = production::DifferingRows(backup, now); !differences.empty()) {
        PrintError(env, "restore failed; the button holds other values: " + JoinNames(differences));
        return kExitRefused;
    }
    report.restored = true;
    if (!request.json) env.out << "restored the settings from " << before.backupFile << "\n" << std::flush;
    return kExitDone;
}

}  // namespace ostrel::cli
