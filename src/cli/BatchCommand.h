#pragma once
// Many buttons in one run: info, read, write and update with --all or --port given more than once.
// One job per button, all side by side on the one event loop; progress per button, then a table
// of every button, and the exit code of the worst.

#include <functional>
#include <string>

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"
#include "cli/JsonText.h"
#include "production/BatchRun.h"

namespace ostrel::cli {

// What every button's job of this run needs: the loop, the ports, the hub's taps, the traffic log
// and, for updates, the images and the update's options.
production::BatchSetup BatchSetupFor(const CliRequest& request, CliEnvironment& env, production::DeviceSourceHub& hub);

// Whether the request names several buttons (--all, or more than one --port).
bool IsBatch(const CliRequest& request);

// Called for each button that finished; may do more with the result (read -o DIR writes its
// file) and returns the button's exit code, or -1 to keep the one its outcome gives.
using ResultHandler = std::function<int(production::JobResult& result)>;

// Runs the plan on the chosen buttons and prints the table; returns the worst button's exit code
// (130 when Ctrl-C cut the batch short). corrections, when given, is what the settings rules
// changed in the plan's settings (--json: "corrections" beside "buttons").
int RunBatch(const CliRequest& request, CliEnvironment& env, const production::JobPlan& plan,
             const ResultHandler& handler = {}, const Json& corrections = nullptr);

}  // namespace ostrel::cli
