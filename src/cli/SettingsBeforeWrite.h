#pragma once
// What the settings model says before settings go to a button, in the command line's words: the
// subscriber number's zero fill, the checks (each failure as "NAMES: what is wrong"), and the
// settings as the configurator would store them, with a note for every value that changes.

#include <optional>
#include <string>
#include <vector>

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"
#include "controller/ParameterTable.h"
#include "settings/SettingsChecks.h"

namespace ostrel::cli {

// Fills a short subscriber number with zeros in front and notes it.
void FillSubscriberNumberNoted(const CliRequest& request, CliEnvironment& env, TDeviceSettings& settings);

// "NAMES: what is wrong" for each failure.
std::vector<std::string> DescribeFailures(const std::vector<TSettingsFailure>& failures);

// The settings as the configurator stores them after showing them (auto-test periods in the work
// profile's units, the sound-proof switch as 0 or 1, the port as a number), with a note for each
// value that changes among rows (all rows when rows is empty).
TDeviceSettings StoredLikeTheConfigurator(const CliRequest& request, CliEnvironment& env,
                                          const TDeviceSettings& settings,
                                          const std::vector<const TParamRow*>& rows = {});

// The settings file as it goes to a button: read, completed (subscriber number), checked, and as
// the configurator would store it, with errors and notes printed; nullopt when it cannot be
// written.
std::optional<TDeviceSettings> SettingsToWrite(const CliRequest& request, CliEnvironment& env, const std::string& path);

}  // namespace ostrel::cli
