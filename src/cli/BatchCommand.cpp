/*
 * Runs one job on several buttons at once. It chooses the ports and checks the open-file limit.
 * For jobs that change a button it opens the job-record database before any button is touched. It
 * then starts a BatchRun that reports progress, waits for it to finish and turns the first Ctrl-C
 * into a single cancel. Each result is then stored, and the worst exit code is kept. The result is
 * printed as a table, or as a JSON document carrying the exit code followed by a summary on the
 * error stream.
 */
#include "cli/BatchCommand.h"

#include <algorithm>

#include "cli/ButtonSession.h"
#include "cli/CommandSupport.h"
#include "cli/JobRecords.h"
#include "cli/JobResultJson.h"
#include "cli/JsonText.h"
#include "common/CommonUtils.h"
#include "common/SafeText.h"
#include "platform/DeviceRegistry.h"
#include "production/BatchProgressView.h"
#include "production/OpenFileBudget.h"
#include "production/PortChoice.h"
#include "production/ResultTable.h"

namespace ostrel::cli {

production::BatchSetup BatchSetupFor(const CliRequest& request, CliEnvironment& env, production::DeviceSourceHub& hub) {
    production::UpdatePlan update;
    // A folder given in the request gets a trailing separator here; the environment's folder is
    // used as it is.
    update.imagesDir = request.images.empty() ? env.imagesDir : WithTrailingSeparator(request.images);
    update.logDir = env.logDir;
    update.ignoreHwVersion = request.ignoreHwVersion;
    update.ifNewer = request.ifNewer;
    update.allowDowngrade = request.allowDowngrade;
    update.trust = env.releaseTrust;
    update.translate = env.translateUpdaterText;
    return production::BatchSetup{env.loop, env.portFactory, hub, TrafficLogPath(env), update, env.logPasswords};
}

// Either --all, or two or more ports named.
bool IsBatch(const CliRequest& request) { return request.all || request.ports.size() > 1; }

int RunBatch(const CliRequest& request, CliEnvironment& env, const production::JobPlan& plan,
             const ResultHandler& handler, const Json& corrections) {
    const production::PortsChoice choice =
        production::ChoosePorts(env.devices, kOstrelInstancePath, request.ports, request.all);
    // No usable port, or an ambiguous choice, ends the run before anything is opened.
    if (!choice.problem.empty()) {
        PrintError(env, choice.problem);
        return kExitNoButton;
    }
    // Checked for the number of chosen devices before any port or file is opened, so too many
    // buttons fail early as bad input.
    if (const std::string problem = production::OpenFilesProblem(choice.devices.size()); !problem.empty()) {
        PrintError(env, problem + " (choose fewer with --port, or raise ulimit -n)");
        return kExitBadInput;
    }
    // A job that changes a button leaves a record; the database is opened before any is touched.
    const bool changes = plan.update || plan.task == production::JobTask::Write || plan.task == production::JobTask::Set;
    JobRecords records;
    // Only changing jobs need the database; if it cannot be opened, the run stops before any
    // button is touched.
    if (changes && !records.open(request, env)) return kExitBadInput;
    if (plan.task == production::JobTask::Write && !request.operands.empty()) records.setSettingsFile(request.operands.front());
    if (plan.update) records.setImagesFolder(request.images.empty() ? env.imagesDir : request.images);

    production::DeviceSourceHub hub(env.devices);
    production::BatchRun batch(BatchSetupFor(request, env, hub), choice.devices, plan);
    production::BatchProgressView progress(env.err, env.errIsTerminal, request.quiet, batch.size(), env.errColumns,
                                           env.errRows);
    batch.onChange = [&progress](std::size_t index, const production::ButtonJob& job) { progress.show(index, job); };

    // Ctrl-C: every button is brought to a safe stop (an update cancelled the XMODEM way) before
    // the table is printed.
    CatchingInterrupts interrupts(env.interrupt);
    bool cancelling = false;
    batch.start();
    // The predicate is polled until the batch finishes; the cancelling flag makes a second Ctrl-C
    // issue no second cancel.
    env.waiter.waitUntil([&] {
        if (interrupts.requested() && !cancelling) {
            cancelling = true;
            batch.cancel();
        }
        return batch.finished();
    });

    std::vector<production::JobResult> results = batch.results();
    int worst = kExitDone;
    std::vector<Json> entries;
    std::size_t failed = 0;
    // A read prints its settings inside the JSON entries only when no output file was named.
    const bool settingsInEntries = plan.task == production::JobTask::Read && request.output.empty();
    for (production::JobResult& result : results) {
        // A handler that is absent, or that returns a negative code, leaves the code to follow
        // from the job's outcome.
        int code = handler ? handler(result) : -1;
        if (code < 0) code = ExitCodeOf(result.outcome);
        // Stored before the table tells the result: a job whose record is lost is not done.
        if (const std::string problem = records.store(result, records::JobKind::Batch, code); !problem.empty()) {
            result.outcome = production::Outcome::Refused;
            // The store's problem is appended to any existing reason with "; ", and the code is
            // raised to at least kExitRefused.
            result.reason += (result.reason.empty() ? "" : "; ") + problem;
            code = std::max(code, static_cast<int>(kExitRefused));
        }
        worst = std::max(worst, code);
        if (code != kExitDone) ++failed;
        if (request.json) entries.push_back(JobResultJson(result, code, settingsInEntries));
        if (request.quiet) continue;
        for (const std::string& note : result.notes) env.err << SafeText(result.button.portName + ": " + note) << "\n";
    }
    // An interrupted run reports kExitInterrupted even when every stored result succeeded.
    const int exitCode = cancelling ? kExitInterrupted : worst;
    if (!request.json) {
        // Text mode prints only the table and returns; no summary line is written to the error
        // stream.
        env.out << production::FormatResultTable(results) << std::flush;
        return exitCode;
    }
    JsonObject document;
    document.value("buttons", JsonArray(entries));
    if (!corrections.is_null()) document.value("corrections", corrections);
    env.out << document.number("exitCode", static_cast<std::uint64_t>(exitCode)).str()
            << "\n"
            << std::flush;
    // The error document says how many; the entries say which and why.
    if (cancelling) PrintError(env, "interrupted");
    else if (failed > 0) PrintError(env, std::to_string(failed) + " of " + std::to_string(results.size()) + " buttons failed");
    return exitCode;
}

}  // namespace ostrel::cli
