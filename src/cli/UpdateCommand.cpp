// ostrel update: the updater's logic (the same step machine as the window) on a terminal. It
// checks the images, reads the versions, prints the verdict and, when asked to, runs the update
// and prints the final verdict.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cli/BatchCommand.h"
#include "cli/CliTimings.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JobRecords.h"
#include "cli/ProgressReporter.h"
#include "cli/ReleaseTrust.h"
#include "cli/SettingsAroundUpdate.h"
#include "cli/TerminalUpdaterView.h"
#include "common/CommonUtils.h"
#include "common/LogFile.h"
#include "common/SafeText.h"
#include "platform/DeviceRegistry.h"
#include "production/ButtonUpdate.h"
#include "production/ImagesCheck.h"
#include "production/PortChoice.h"
#include "production/SettingsBackup.h"
#include "updater/DrosvelMainForm.h"
#include "updater/UpdaterTexts.h"

namespace ostrel::cli {

namespace {

namespace texts = updater_texts;

// The updater names its traffic log after itself; the command line's goes under its own name. The
// lines the updater logged while it started (the first probe) move over when the updater's log
// was new, so that one log holds the whole conversation.
void UseOwnTrafficLog(TDrosvelMainForm& form, const std::string& logDir, bool updaterLogExisted) {
    const std::string updaterLog = form.ControllerLogFileName;
    const std::string ownLog = logDir + kTrafficLogStem + GetDateStamp() + kTrafficLogExtension;
    form.Controller->SetControllerLogFileName(ownLog);
    if (updaterLogExisted) return;
    std::error_code ec;
    const auto size = std::filesystem::file_size(updaterLog, ec);
    if (ec) return;
    bool moved = size == 0;
    if (!moved) {
        // Through the log writer: the command line's log is the user's alone, like every log.
        std::ifstream early(updaterLog, std::ios::binary);
        std::stringstream lines;
        lines << early.rdbuf();
        std::string error;
        moved = early.good() && AppendToLogFile(ownLog, lines.str(), error);
    }
    if (moved) std::filesystem::remove(updaterLog, ec);
}

// The verdict before the update: printed, and kept for --json.
void TakeVerdict(const CliRequest& request, CliEnvironment& env, const TDrosvelMainForm& form,
                 const TerminalUpdaterView& view, UpdateReport& report) {
    report.hardwareVersion = view.hardVersion();
    report.softwareBefore = view.softVersion();
    report.bootLoaderVersion = form.BootVersionText;
    report.imagesVersion = view.newSoftVersion();
    report.text = view.Said(form.InfoText);
    if (request.json) return;
    // The versions are the button's and the images' words: shown safe.
    env.out << "hardware version: " << SafeText(view.hardVersion()) << "\n"
            << "software version: " << SafeText(view.softVersion()) << "\n"
            << "boot loader version: "
            << (form.BootVersionText.empty() ? view.Translate(texts::kVersionMissing) : SafeText(form.BootVersionText))
            << "\n"
            << "update version: " << SafeText(view.newSoftVersion()) << "\n"
            << SafeLines(view.Said(form.InfoText)) << "\n"
            << std::flush;
}

// A button this command switched from its main program to its boot loader is given its main
// program back when the update does not happen (declined, refused, interrupted before it began).
// Returns whether it was.
bool GiveBackMainProgram(CliEnvironment& env, TDrosvelMainForm& form) {
    if (!form.ReturnToMainProgram()) return false;
    OneShot limit(env.loop);
    bool timedOut = false;
    limit.start(kCommandDeadlineMs, [&] { timedOut = true; });
    env.waiter.waitUntil([&] { return !form.ReturningToMainProgram || timedOut; });
    return form.RunningImage == TDrosvelMainForm::riMainProgram;
}

bool Confirmed(CliEnvironment& env, const char* question = "Update the button now? [y/N] ") {
    env.err << question << std::flush;
    std::string answer;
    if (!std::getline(env.in, answer)) return false;
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

// Several buttons at once: each one's backup, update and settings check, side by side.
// The images are checked before any button is touched (no backup, no restart into the boot loader
// for an update that cannot happen).
bool ImagesUsable(const CliRequest& request, CliEnvironment& env) {
    return CheckImagesAsRelease(request, env, request.images.empty() ? env.imagesDir : request.images).has_value();
}

int UpdateMany(const CliRequest& request, CliEnvironment& env) {
    if (!ImagesUsable(request, env)) return kExitBadInput;
    if (!request.yes) {
        if (!env.inIsTerminal) {
            PrintError(env, "updating several buttons needs --yes (or a terminal to ask on)");
            return kExitBadInput;
        }
        if (env.interrupt) env.interrupt->catching = false;  // Ctrl-C at the question ends the program
        const bool confirmed = Confirmed(env, "Update every chosen button now? [y/N] ");
        if (!confirmed) {
            PrintNote(request, env, "nothing was changed");
            return kExitDone;
        }
    }
    production::JobPlan plan;
    plan.update = true;
    plan.restore = request.restore;
    if (request.ifNewer) plan.ifNewerThan = production::ImagesVersion(request.images.empty() ? env.imagesDir : request.images);
    if (!request.noBackup)
        plan.backup = [&env](const PresentDevice& button, const TDeviceSettings& settings, std::string& error) {
            return production::SaveBackup(env.backupDir, button, settings, error);
        };
    return RunBatch(request, env, plan);
}

// The update of one button by the updater's logic, from the start-up checks to the final verdict.
// The report gets the verdict and the versions.
int RunUpdateSteps(const CliRequest& request, CliEnvironment& env,
                   const std::shared_ptr<production::ButtonTrail>& trail, UpdateReport& report) {
    // Pinned whether or not --port named it: after a restart only this button is taken back.
    production::ChosenPortSource source(env.devices, trail);
    ProgressReporter progress(env.err, env.errIsTerminal, request.quiet);
    TerminalUpdaterView view(progress, env.translateUpdaterText);
    // The logic's info texts are in the user's language; they are recognised the same way.
    const std::string noAnswer = view.Translate(texts::kNoAnswer);
    const std::string bootLoaderRefused = view.Translate(texts::kBootLoaderRefused);

    // The command's own watchdog counts from the logic's latest sign of life.
    OneShot stallTimer(env.loop);
    bool stalled = false;
    Millis stallLimit = kConnectDeadlineMs;
    view.onActivity = [&] { stallTimer.start(stallLimit, [&] { stalled = true; }); };

    TDrosvelEnvironment environment;
    environment.Loop = &env.loop;
    environment.PortFactory = env.portFactory;
    environment.Source = &source;
    environment.ImagesDir = request.images.empty() ? env.imagesDir : request.images;
    environment.LogDir = env.logDir;
    if (request.ignoreHwVersion) environment.Arguments.push_back(kIgnoreHWVersionSwitch);
    environment.Trust = env.releaseTrust;
    const std::string updaterLog = env.logDir + kTrafficLogPrefix + GetDateStamp() + kTrafficLogSuffix;
    std::error_code ec;
    const bool updaterLogExisted = std::filesystem::exists(updaterLog, ec);

    TDrosvelMainForm form(environment, view);
    CatchingInterrupts interrupts(env.interrupt);
    form.OnFormCreate();
    UseOwnTrafficLog(form, env.logDir, updaterLogExisted);
    view.onActivity();

    // Start-up checks and the handshake, up to the verdict.
    env.waiter.waitUntil([&] {
        return form.WindowClosed || (form.WindowShown && form.DeviceReady) || form.InfoText == noAnswer ||
               (form.WindowShown && form.InfoText == bootLoaderRefused) || stalled || interrupts.requested();
    });
    if (interrupts.requested()) {
        stallTimer.cancel();
        const bool given = GiveBackMainProgram(env, form);
        PrintError(env, std::string("interrupted before the update; nothing was written") +
                            (given ? ", and the button runs its main program again" : ""));
        return kExitInterrupted;
    }
    if (form.WindowClosed) {
        for (const std::string& message : view.messages()) PrintError(env, message);
        PrintError(env, "images folder: " + environment.ImagesDir);
        return kExitBadInput;
    }
    if (form.InfoText == bootLoaderRefused) {
        PrintError(env, view.Said(form.InfoText));
        return kExitRefused;
    }
    if (!form.DeviceReady) {
        const bool found = form.Controller->DeviceState.has(dsFound);
        PrintError(env, found ? "no answer from the button on " + trail->button.portName
                              : "the button on " + trail->button.portName + " could not be reached");
        if (form.SwitchedFromMainProgram)
            PrintError(env, "it had been switched to its boot loader and did not come back; once it is back, "
                            "`ostrel update` finishes or `ostrel info` starts its main program");
        return found ? kExitNoAnswer : kExitNoButton;
    }
    TakeVerdict(request, env, form, view, report);
    stallTimer.cancel();
    if (!form.UpdateButtonEnabled) {  // the verdict says it cannot be updated
        report.verdict = kVerdictCannotUpdate;
        GiveBackMainProgram(env, form);
        return kExitRefused;
    }
    // Asked on a terminal, the answer to the verdict's warning is the consent; --yes alone is not.
    if (request.yes && !request.allowDowngrade && production::InstallsOlderSoftware(form)) {
        report.verdict = kVerdictCannotUpdate;
        GiveBackMainProgram(env, form);
        PrintError(env, production::DowngradeRefusal(form));
        return kExitBadInput;
    }
    if (!request.yes) {
        bool confirmed = false;
        if (env.inIsTerminal) {
            if (env.interrupt) env.interrupt->catching = false;  // Ctrl-C at the question ends the program
            confirmed = Confirmed(env);
            if (env.interrupt) env.interrupt->catching = true;
        }
        if (!confirmed) {
            report.verdict = kVerdictNotUpdated;
            const bool given = GiveBackMainProgram(env, form);
            PrintNote(request, env,
                      std::string("nothing was changed") + (given ? "; the button runs its main program again" : "") +
                          (env.inIsTerminal ? "" : "; add --yes to update"));
            return kExitDone;
        }
    }

    view.setReporting(true);
    stallLimit = kUpdateStallMs;
    view.onActivity();
    form.OnUpdateButtonClick();
    if (!form.UpdateInProgress) {
        // The checks before the first change refused: the button was not touched.
        view.setReporting(false);
        stallTimer.cancel();
        PrintError(env, view.Said(form.InfoText));
        if (form.HardVersionText.empty() && !request.ignoreHwVersion)
            PrintError(env, "add --ignore-hw-version to update a button whose hardware version is unknown");
        GiveBackMainProgram(env, form);
        return kExitBadInput;
    }
    bool cancelling = false;
    env.waiter.waitUntil([&] {
        if (interrupts.requested() && !cancelling && form.UpdateInProgress) {
            // Ctrl-C: the transfer is cancelled the XMODEM way and the button is left in a state
            // the next run can finish from; the waiting goes on until the cancel has ended.
            cancelling = true;
            form.CancelUpdate();
        }
        const bool ended = !form.UpdateInProgress && !form.ProgressBarVisible;
        const bool failed = !form.UpdateInProgress && form.ImageIndex == iiFailure;
        const bool lost = !form.DeviceReady && form.ImageIndex == iiInformation &&
                          form.CancelState != TDrosvelMainForm::ucCancelled;
        const bool cancelled = form.CancelState == TDrosvelMainForm::ucCancelled;
        return ended || failed || lost || cancelled || stalled;
    });
    stallTimer.cancel();
    progress.finish();
    view.setReporting(false);

    if (form.CancelState == TDrosvelMainForm::ucCancelled) {
        PrintError(env, view.Said(form.InfoText));
        return kExitInterrupted;
    }
    if (stalled) {
        PrintError(env, "the update made no progress; no answer from the button");
        return kExitNoAnswer;
    }
    if (!form.DeviceReady && form.ImageIndex == iiInformation) {
        PrintError(env, "the button went away during the update; plug it in again and run the update again to finish it");
        return kExitNoButton;
    }
    const bool succeeded = form.ImageIndex == iiOk && form.InfoText == view.Translate(texts::kUpdateSucceeded);
    report.verdict = succeeded ? kVerdictUpdated : kVerdictProblems;
    report.text = view.Said(form.InfoText);
    if (succeeded) report.softwareAfter = form.SoftVersionText;
    if (!request.json) {
        env.out << SafeLines(report.text) << "\n";
        if (succeeded) env.out << "software version: " << SafeText(report.softwareAfter) << "\n";
        env.out << std::flush;
    }
    return succeeded ? kExitDone : kExitRefused;
}

// One button: the backup, the update, the settings check; the report gathers what happened.
int UpdateOne(const CliRequest& request, CliEnvironment& env, const production::PortChoice& choice,
              UpdateReport& report) {
    // The backup is taken when the update may follow (--yes, or a terminal to confirm on); the
    // --if-newer check needs no more than the versions.
    const bool mayUpdate = request.yes || env.inIsTerminal;
    // The button as the choice found it, followed from here on by its location.
    auto trail = std::make_shared<production::ButtonTrail>(*choice.device);
    report.location = trail->button.location;
    BeforeUpdate before;
    if (!ImagesUsable(request, env)) return kExitBadInput;
    if (mayUpdate || request.ifNewer) {
        CliRequest asked = request;
        asked.noBackup = request.noBackup || !mayUpdate;
        const std::string imagesDir = request.images.empty() ? env.imagesDir : WithTrailingSeparator(request.images);
        before = PrepareUpdate(asked, env, trail, imagesDir, report);
        if (before.exitCode >= 0) return before.exitCode;
    }
    const int exitCode = RunUpdateSteps(request, env, trail, report);
    if (report.verdict != kVerdictUpdated) {
        if (before.backup) PrintNote(request, env, "the settings from before the update are in " + before.backupFile);
        if (const std::string strangers = trail->strangersText(); !strangers.empty())
            PrintError(env, strangers + " and was left alone");
        return exitCode;
    }
    return CheckSettingsAfterUpdate(request, env, trail, before, report);
}

}  // namespace

int RunUpdateCommand(const CliRequest& request, CliEnvironment& env) {
    if (IsBatch(request)) return UpdateMany(request, env);
    const production::PortChoice choice = production::ChoosePort(env.devices, kOstrelInstancePath, request.port);
    if (!choice.device) {
        PrintError(env, choice.problem);
        return kExitNoButton;
    }
    // An update that may happen is recorded: the database is opened before the button is touched.
    JobRecords records;
    if ((request.yes || env.inIsTerminal) && !records.open(request, env)) return kExitBadInput;
    records.setImagesFolder(request.images.empty() ? env.imagesDir : request.images);
    SingleJobRecord job(records, env, records::JobKind::Update);
    UpdateReport report;
    report.port = choice.device->portName;
    int exitCode = UpdateOne(request, env, choice, report);
    // An update that ran leaves its record (stored when the command has ended, before --json's
    // document; the verdict's line came before it): one whose record is lost ends with 1.
    if (report.verdict == kVerdictUpdated || report.verdict == kVerdictProblems) {
        production::JobResult& r = job.result();
        r.button = *choice.device;
        r.button.location = report.location;
        r.hardVersion = report.hardwareVersion;
        r.softwareBefore = report.softwareBefore;
        r.softwareAfter = report.softwareAfter.empty() ? report.softwareBefore : report.softwareAfter;
        r.backupFile = report.backupFile;
        r.reason = exitCode == kExitDone ? std::string() : report.text;
        if (exitCode != kExitDone)
            job.storeEnd(exitCode);
        else if (!job.storeSuccess())
            exitCode = kExitRefused;
    }
    // A run that ended before any verdict has only its error to tell.
    if (!request.json || report.verdict.empty()) return exitCode;
    env.out << UpdateReportJson(report, exitCode) << std::flush;
    // The error document says why too; without --json the verdict on standard output does.
    if (exitCode != kExitDone && (report.verdict == kVerdictCannotUpdate || report.verdict == kVerdictProblems))
        PrintError(env, report.text);
    return exitCode;
}

}  // namespace ostrel::cli
