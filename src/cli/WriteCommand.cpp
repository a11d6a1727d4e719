// ostrel write: a settings file to the button, then "save"; --verify reads it back.

#include "cli/BatchCommand.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JobRecords.h"
#include "cli/JsonText.h"
#include "cli/ProgressReporter.h"
#include "cli/SettingChange.h"
#include "cli/SettingsBeforeWrite.h"
#include "common/Cp1251.h"
#include "settings/SettingValues.h"
#include "settings/SettingsFile.h"

namespace ostrel::cli {

namespace {

// The settings whose value on the button differs from what was written, as "NAME: wrote X, reads Y".
std::vector<std::string> Differences(const TDeviceSettings& written, const TDeviceSettings& read) {
    // Rows are compared by their SettingValueText form in table order. Every kind of value is
    // therefore compared as text, and the differences come out in the same order as the table.
    std::vector<std::string> differences;
    for (const TParamRow& row : ParamTable) {
        const std::string wrote = SettingValueText(written, row);
        const std::string reads = SettingValueText(read, row);
        if (wrote != reads)
            differences.push_back(std::string(row.Name) + ": wrote \"" + wrote + "\", reads \"" + reads + "\"");
    }
    return differences;
}

// --json: what went to which button, and what the rules changed on the way; a verify that failed is
// an error instead.
void PrintWrittenJson(const CliRequest& request, CliEnvironment& env, const ButtonSession& session,
                      const RuledSettings& ruled) {
    // The corrections come from the checked settings, so they describe what the rules changed in
    // the file, not what the button read back.
    env.out << JsonObject()
                   .text("port", session.button().portName)
                   .text("file", request.operands.front())
                   .boolean("verified", request.verify)
                   .value("corrections", CorrectionsJson(ruled.corrections, ruled.given, ruled.settings))
                   .str()
            << "\n"
            << std::flush;
}

// The write itself, on a button that answered: the settings, "save", the verify; the record of a
// success is stored before the success is told.
int WriteToTheButton(const CliRequest& request, CliEnvironment& env, ButtonSession& session,
                     const RuledSettings& checked, SingleJobRecord& job) {
    // The write gets this copy, and the verify below compares the read-back against the same copy.
    TDeviceSettings settings = checked.settings;
    Outcome outcome = Outcome::Done;
    {
        // The enclosing block ends the reporter's lifetime before any error or note below is
        // printed to the same stream.
        ProgressReporter progress(env.err, env.errIsTerminal, request.quiet);
        progress.start("writing settings", static_cast<long>(kParamCount), "settings");
        outcome = session.writeSettings(settings, [&](long rows) { progress.update(rows); });
    }
    // The refused rows and a refused save are reported separately, so either, both or neither may
    // be printed. The job reason and kExitRefused are set in every case.
    if (outcome == Outcome::Refused) {
        if (!session.refusedRows().empty())
            PrintError(env, "the button refused: " + JoinNames(session.refusedRows()));
        if (session.saveRefused()) PrintError(env, "the button refused to store the settings (save)");
        job.result().reason = "the button refused the settings";
        return kExitRefused;
    }
    // Any other outcome besides Done is handed to ReportOutcome, whose result becomes the exit
    // code.
    if (outcome != Outcome::Done) return ReportOutcome(env, session, outcome);

    if (!request.verify) {
        // If the success record cannot be stored, the command fails with kExitRefused and prints
        // no JSON, although the button already holds the settings.
        if (!job.storeSuccess()) return kExitRefused;
        if (request.json) PrintWrittenJson(request, env, session, checked);
        return kExitDone;
    }
    TDeviceSettings readBack;
    {
        ProgressReporter progress(env.err, env.errIsTerminal, request.quiet);
        progress.start("verifying", static_cast<long>(kParamCount), "settings");
        outcome = session.readSettings(readBack, [&](long rows) { progress.update(rows); });
    }
    if (outcome != Outcome::Done) return ReportOutcome(env, session, outcome);
    // Any mismatch fails the command with every differing row listed, indented, and no success
    // record is stored.
    if (const auto differences = Differences(settings, readBack); !differences.empty()) {
        PrintError(env, "verify failed; the button holds other values:");
        for (const std::string& difference : differences) env.err << "  " << difference << "\n";
        return kExitRefused;
    }
    if (!job.storeSuccess()) return kExitRefused;
    PrintNote(request, env, "verified: the button holds the file's settings");
    if (request.json) PrintWrittenJson(request, env, session, checked);
    return kExitDone;
}

}  // namespace

int RunWriteCommand(const CliRequest& request, CliEnvironment& env) {
    const std::optional<RuledSettings> checked = SettingsToWrite(request, env, request.operands.front());
    // A file that cannot be turned into settings ends here, before any records are opened or any
    // button is connected.
    if (!checked) return kExitBadInput;
    TDeviceSettings settings = checked->settings;
    // In batch mode the plan carries the settings and the verify flag to RunBatch. The
    // single-button path below, with its records and subscriber-owner check, is not taken.
    if (IsBatch(request)) {
        production::JobPlan plan;
        plan.task = production::JobTask::Write;
        plan.settings = settings;
        plan.verify = request.verify;
        return RunBatch(request, env, plan, {},
                        CorrectionsJson(checked->corrections, checked->given, checked->settings));
    }

    JobRecords records;
    if (!records.open(request, env)) return kExitBadInput;
    records.setSettingsFile(request.operands.front());
    int exitCode = kExitDone;
    auto session = ConnectToButton(request, env, exitCode);
    // ConnectToButton sets exitCode when it returns no session, so that code is returned as it
    // stands.
    if (!session) return exitCode;
    SingleJobRecord job(records, env, records::JobKind::Write);
    job.result().button = session->button();
    job.result().subscriber = Cp1251ToUtf8(SubscriberOf(settings));
    // An empty owner means no other button holds this subscriber number. A clash is always
    // printed, but only --strict stops the write.
    if (const std::string owner = records.otherOwnerOf(job.result().subscriber, session->button()); !owner.empty()) {
        // Two buttons with one subscriber number would be taken for one by the monitoring centre.
        PrintError(env, "ACCTN " + job.result().subscriber + " already belongs to " + owner +
                            (request.strict ? "; nothing was written (--strict)" : ""));
        if (request.strict) return kExitBadInput;
    }
    exitCode = WriteToTheButton(request, env, *session, *checked, job);
    // The final exit code of every path through WriteToTheButton, failures included, is stored.
    // The early returns above skip this.
    job.storeEnd(exitCode);
    return exitCode;
}

}  // namespace ostrel::cli
