#pragma once
// What the commands share: error messages in one shape, reaching a connected button, and the
// outcome of a session operation as an exit code with its message.

#include <memory>
#include <string>
#include <vector>

#include "cli/ButtonSession.h"
#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"

namespace ostrel::cli {

// "ostrel: <message>" on the error stream.
void PrintError(CliEnvironment& env, const std::string& message);
// A note on the error stream, unless --quiet.
void PrintNote(const CliRequest& request, CliEnvironment& env, const std::string& message);

// Chooses the button (by --port or the only one present) and waits until it answers. On failure
// it prints why, sets exitCode and returns nullptr.
std::unique_ptr<ButtonSession> ConnectToButton(const CliRequest& request, CliEnvironment& env, int& exitCode);

// Reads all 39 settings of the button, with progress ("reading settings", unless --quiet).
Outcome ReadAllSettings(const CliRequest& request, CliEnvironment& env, ButtonSession& session, TDeviceSettings& settings);

// Prints the session's problem (and the refused rows, if any) and gives the exit code.
int ReportOutcome(CliEnvironment& env, ButtonSession& session, Outcome outcome);

// "A, B, C".
std::string JoinNames(const std::vector<std::string>& names);

}  // namespace ostrel::cli
