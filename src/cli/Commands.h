/*
 * Declares the entry point of every command, all with one signature: the parsed request, and the
 * environment whose streams and devices the commands use.
 */
#pragma once
// One function per command; each returns the exit code. The request has passed ParseCommandLine.

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"

namespace ostrel::cli {

int RunListCommand(const CliRequest& request, CliEnvironment& env);
int RunInfoCommand(const CliRequest& request, CliEnvironment& env);
int RunReadCommand(const CliRequest& request, CliEnvironment& env);
int RunWriteCommand(const CliRequest& request, CliEnvironment& env);
int RunGetCommand(const CliRequest& request, CliEnvironment& env);
// Rejects every bad NAME=VALUE with kExitBadInput before connecting; with several buttons it runs
// as a batch instead of one session.
int RunSetCommand(const CliRequest& request, CliEnvironment& env);
int RunConfCommand(const CliRequest& request, CliEnvironment& env);
int RunUpdateCommand(const CliRequest& request, CliEnvironment& env);
int RunStationCommand(const CliRequest& request, CliEnvironment& env);
int RunLogCommand(const CliRequest& request, CliEnvironment& env);
int RunDiffCommand(const CliRequest& request, CliEnvironment& env);
int RunHistoryCommand(const CliRequest& request, CliEnvironment& env);
int RunImagesCommand(const CliRequest& request, CliEnvironment& env);

}  // namespace ostrel::cli
