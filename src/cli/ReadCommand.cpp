// ostrel read: all 39 settings to standard output or a file.

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/ProgressReporter.h"
#include "cli/SettingsFile.h"
#include "cli/SettingsTextForm.h"

namespace ostrel::cli {

int RunReadCommand(const CliRequest& request, CliEnvironment& env) {
    int exitCode = kExitDone;
    auto session = ConnectToButton(request, env, exitCode);
    if (!session) return exitCode;

    TDeviceSettings settings;
    Outcome outcome = Outcome::Done;
    {
        ProgressReporter progress(env.err, env.errIsTerminal, request.quiet);
        progress.start("reading settings", static_cast<long>(kParamCount), "settings");
        outcome = session->readSettings(settings, [&](long rows) { progress.update(rows); });
    }
    // A record with refused rows would pass for a complete one later: nothing is written then.
    if (outcome != Outcome::Done) return ReportOutcome(env, *session, outcome);

    std::vector<std::string> notes;
    if (request.output.empty()) {
        env.out << FormatTextForm(settings, &notes) << std::flush;
    } else if (const std::string error = WriteSettingsFile(request.output, settings, &notes); !error.empty()) {
        PrintError(env, error);
        return kExitBadInput;
    }
    for (const std::string& note : notes) PrintNote(request, env, note);
    return kExitDone;
}

}  // namespace ostrel::cli
