#pragma once
// What the settings model says before settings go to a button, in the command line's words: the
// subscriber number's zero fill, the rules that tie settings together (each change as
// "NAME: old -> new (why)"), and every problem that stops the write (each as "NAMES: what is
// wrong"), all of them in one pass.

#include <optional>
#include <string>
#include <vector>

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"
#include "controller/ParameterTable.h"
#include "settings/SettingsChecks.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsRules.h"

namespace ostrel::cli {

// Fills a short subscriber number with zeros in front and notes it.
void FillSubscriberNumberNoted(const CliRequest& request, CliEnvironment& env, TDeviceSettings& settings);

// "NAMES: what is wrong" for each failure.
std::vector<std::string> DescribeFailures(const std::vector<TSettingsFailure>& failures);

// The failures that concern none of the settings named (those a file gave no usable value).
std::vector<TSettingsFailure> FailuresBesides(const std::vector<TSettingsFailure>& failures,
                                              const std::vector<std::string>& unsettled);

// A value its setting cannot hold (scValue, scChannels, scWorkProfile), as opposed to settings
// that do not go together (a channel without its phone number, ...).
bool IsValueFailure(const TSettingsFailure& failure);

// A settings file that could not be read whole: the failures of the values it did give (completed
// and ruled as for a write), so that one pass names every problem. Empty for other files.
std::vector<TSettingsFailure> FailuresOfWhatWasRead(const SettingsFileResult& file);

// Settings on their way to a button: as given, and after the rules with what they changed.
struct RuledSettings {
    TDeviceSettings given;
    TDeviceSettings settings;
    std::vector<TRuleChange> corrections;
};

// The rules applied to settings, each change printed as a note.
RuledSettings ApplyRulesNoted(const CliRequest& request, CliEnvironment& env, const TDeviceSettings& settings);

// The settings file as it goes to a button: read, completed (subscriber number), the rules
// applied with a note for each change, and checked; every problem of the file is printed in one
// pass, and nullopt returned when it cannot be written. A subscriber number given replaces the
// file's before the checks (the station hands out its own numbers).
std::optional<RuledSettings> SettingsToWrite(const CliRequest& request, CliEnvironment& env, const std::string& path,
                                             const std::string& subscriberInstead = {});

}  // namespace ostrel::cli
