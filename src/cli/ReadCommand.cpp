// ostrel read: all 39 settings to standard output or a file (one file per button for several).

#include <filesystem>

#include "cli/BatchCommand.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/ReplaceFile.h"
#include "production/SettingsBackup.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTextForm.h"

namespace ostrel::cli {

namespace {

// Several buttons: each one's settings into its own file in the folder -o names.
int ReadMany(const CliRequest& request, CliEnvironment& env) {
    production::JobPlan plan;
    plan.task = production::JobTask::Read;
    // --json without a folder: each button's settings in its entry of the document.
    if (request.json && request.output.empty()) return RunBatch(request, env, plan);
    if (request.output.empty() || request.output == kStandardStreamName) {
        PrintError(env, "read with several buttons needs -o DIR (a folder for one file per button)");
        return kExitBadInput;
    }
    std::error_code ec;
    std::filesystem::create_directories(FilePath(request.output), ec);
    if (ec || !std::filesystem::is_directory(FilePath(request.output), ec)) {
        PrintError(env, "cannot use " + request.output + " as a folder" + (ec ? ": " + ec.message() : ""));
        return kExitBadInput;
    }
    // Refused now rather than after every button was read.
    if (const std::string problem = NewFileFolderProblem(request.output); !problem.empty()) {
        PrintError(env, "cannot use " + request.output + " as a folder: " + problem);
        return kExitBadInput;
    }
    const std::string folder = WithTrailingSeparator(request.output);
    return RunBatch(request, env, plan, [&](production::JobResult& result) {
        if (result.outcome != Outcome::Done) return -1;
        const std::string path = folder + production::PortFileStem(result.button.portName) + kRecordFileExtension;
        if (const std::string error = WriteSettingsFile(path, result.settings); !error.empty()) {
            result.reason = error;
            return static_cast<int>(kExitBadInput);
        }
        result.notes.push_back("settings written to " + path);
        return -1;
    });
}

}  // namespace

int RunReadCommand(const CliRequest& request, CliEnvironment& env) {
    if (IsBatch(request)) return ReadMany(request, env);
    const bool toStandardOutput = request.output.empty() || request.output == kStandardStreamName;
    // An output that cannot be written is refused before the button is read, not after.
    if (!toStandardOutput)
        if (const std::string problem = ReplaceFileProblem(request.output); !problem.empty()) {
            PrintError(env, problem);
            return kExitBadInput;
        }
    int exitCode = kExitDone;
    auto session = ConnectToButton(request, env, exitCode);
    if (!session) return exitCode;

    TDeviceSettings settings;
    const Outcome outcome = ReadAllSettings(request, env, *session, settings);
    // A record with refused rows would pass for a complete one later: nothing is written then.
    if (outcome != Outcome::Done) return ReportOutcome(env, *session, outcome);

    std::vector<std::string> notes;
    if (request.json) {
        env.out << JsonObject().text("port", session->button().portName).value("settings", AllSettingsJson(settings)).str()
                << "\n"
                << std::flush;
    } else if (toStandardOutput) {
        env.out << FormatTextForm(settings, &notes) << std::flush;
    } else if (const std::string error = WriteSettingsFile(request.output, settings, &notes); !error.empty()) {
        PrintError(env, error);
        return kExitBadInput;
    }
    for (const std::string& note : notes) PrintNote(request, env, note);
    return kExitDone;
}

}  // namespace ostrel::cli
