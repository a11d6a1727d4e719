#include "cli/CliApp.h"

#include <map>
#include <sstream>

#include "cli/ButtonSession.h"
#include "cli/CommandLine.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/HelpText.h"
#include "cli/JsonText.h"
#include "common/CommandLineConventions.h"
#include "common/CommonUtils.h"
#include "common/DailyLogs.h"

namespace ostrel::cli {

namespace {

using CommandRunner = int (*)(const CliRequest&, CliEnvironment&);

const std::map<std::string, CommandRunner>& Runners() {
    static const std::map<std::string, CommandRunner> runners = {
        {"list", RunListCommand}, {"info", RunInfoCommand}, {"read", RunReadCommand},
        {"write", RunWriteCommand}, {"diff", RunDiffCommand}, {"history", RunHistoryCommand}, {"get", RunGetCommand}, {"set", RunSetCommand},
        {"conf", RunConfCommand}, {"update", RunUpdateCommand}, {"images", RunImagesCommand},
        {"station", RunStationCommand}, {"log", RunLogCommand},
    };
    return runners;
}

// An exception here is a fault of ours: it goes to the error log like any other, and the command
// fails instead of ending the program with a crash.
int RunGuardedCommand(CommandRunner run, const CliRequest& request, CliEnvironment& env) {
    int exitCode = kExitRefused;
    if (!RunGuarded("OstrelCli." + request.command, [&] { exitCode = run(request, env); }))
        PrintError(env, "internal error; see " + (ErrorLogFileName.empty() ? std::string(kFallbackErrorLogName) : ErrorLogFileName));
    env.out << std::flush;
    return exitCode;
}

// --json: no notes or progress, and what went wrong comes as one JSON document on the error stream.
// Nothing is asked either: a program reading the document is not there to answer (update without
// --yes only tells the verdict).
int RunAsJson(CommandRunner run, const CliRequest& request, CliEnvironment& env) {
    CliRequest quiet = request;
    quiet.quiet = true;
    std::ostringstream errors;
    CliEnvironment captured{env.loop,      env.waiter, env.portFactory, env.devices,
                            env.out,       errors,     env.in,          false,
                            false,         env.logDir, env.imagesDir,   env.backupDir,
                            env.interrupt, env.translateUpdaterText};
    captured.logPasswords = env.logPasswords;
    captured.recordsUrl = env.recordsUrl;
    captured.trustedKeysDir = env.trustedKeysDir;
    captured.releaseTrust = env.releaseTrust;
    const int exitCode = RunGuardedCommand(run, quiet, captured);
    if (exitCode != kExitDone) env.err << JsonError(errors.str(), exitCode) << std::flush;
    return exitCode;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, CliEnvironment& env) {
    const ParsedCommandLine parsed = ParseCommandLine(args);
    const CliRequest& request = parsed.request;
    if (!parsed.error.empty()) {
        if (request.json) {
            env.err << JsonError(parsed.error, kExitBadInput) << std::flush;
            return kExitBadInput;
        }
        PrintError(env, parsed.error);
        env.err << "Try 'ostrel --help' for more information.\n";
        return kExitBadInput;
    }
    if (!request.logDir.empty()) env.logDir = NamedLogDir(request.logDir);
    env.logPasswords = request.logPasswords;
    if (request.help) {
        env.out << (request.command.empty() ? UsageText() + LogPlacesText(env.logDir) : CommandHelp(request.command));
        return kExitDone;
    }
    if (request.version) {
        env.out << VersionLine("ostrel");
        return kExitDone;
    }

    if (!env.logDir.empty()) {
        ErrorLogFileName = env.logDir + kErrorLogName;
        // The daily traffic logs do not pile up, as with the windows.
        RemoveOldDailyLogs(env.logDir, kTrafficLogStem, LogKeepDays(), GetDateStamp());
    }
    const CommandRunner run = Runners().at(request.command);
    return request.json ? RunAsJson(run, request, env) : RunGuardedCommand(run, request, env);
}

}  // namespace ostrel::cli
