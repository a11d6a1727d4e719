/*
 * Helpers the commands share: error and note output on the error stream, choosing and connecting a
 * button, reading every setting with progress, and turning a failed session operation into a
 * message and an exit code. A failed connect goes through ReportOutcome, which uses the session's
 * own problem text, and then the session is dropped.
 */
#include "cli/CommandSupport.h"

#include "common/SafeText.h"
#include "cli/ProgressReporter.h"
#include "platform/DeviceRegistry.h"
#include "production/PortChoice.h"

namespace ostrel::cli {

// Messages quote buttons, files and the environment: shown safe.
void PrintError(CliEnvironment& env, const std::string& message) {
    // Flushed at once so the error is not held back behind later output.
    env.err << "ostrel: " << SafeLines(message) << "\n" << std::flush;
}

void PrintNote(const CliRequest& request, CliEnvironment& env, const std::string& message) {
    // --quiet silences notes only; PrintError ignores it.
    if (!request.quiet) env.err << SafeLines(message) << "\n" << std::flush;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    // The separator goes before every name but the first: {"A","B","C"} gives "A, B, C", and an
    // empty list gives an empty string.
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return text;
}

std::unique_ptr<ButtonSession> ConnectToButton(const CliRequest& request, CliEnvironment& env, int& exitCode) {
    const production::PortChoice choice = production::ChoosePort(env.devices, kOstrelInstancePath, request.port);
    if (!choice.device) {
        PrintError(env, choice.problem);
        // exitCode is set on every path, so a caller that gets nullptr can return it as it stands.
        exitCode = kExitNoButton;
        return nullptr;
    }
    // The chosen button only, whether or not --port named it: no other is taken for it.
    auto session = std::make_unique<ButtonSession>(env, std::make_shared<production::ButtonTrail>(*choice.device));
    const Outcome outcome = session->connect();
    if (outcome != Outcome::Done) {
        exitCode = ReportOutcome(env, *session, outcome);
        return nullptr;
    }
    exitCode = kExitDone;
    return session;
}

Outcome ReadAllSettings(const CliRequest& request, CliEnvironment& env, ButtonSession& session, TDeviceSettings& settings) {
    ProgressReporter progress(env.err, env.errIsTerminal, request.quiet);
    progress.start("reading settings", static_cast<long>(kParamCount), "settings");
    return session.readSettings(settings, [&](long rows) { progress.update(rows); });
}

int ReportOutcome(CliEnvironment& env, ButtonSession& session, Outcome outcome) {
    if (outcome == Outcome::Done) return kExitDone;
    std::string message = session.problem();
    // Refused rows are added only for Refused: problem P with refused rows ACCTN and MODE prints
    // "ostrel: P: ACCTN, MODE".
    if (outcome == Outcome::Refused && !session.refusedRows().empty())
        message += ": " + JoinNames(session.refusedRows());
    PrintError(env, message);
    return ExitCodeOf(outcome);
}

}  // namespace ostrel::cli
