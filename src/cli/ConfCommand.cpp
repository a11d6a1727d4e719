// ostrel conf: settings files without a button.

#include <algorithm>

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/SettingChange.h"
#include "cli/SettingsBeforeWrite.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTextForm.h"

namespace ostrel::cli {

namespace {

// show: the file as it is, with a note for what a write would change or refuse.
int ShowFile(const CliRequest& request, CliEnvironment& env, const TDeviceSettings& settings) {
    TDeviceSettings ruled = settings;
    FillSubscriberNumber(ruled);
    for (const TRuleChange& change : ApplySettingsRules(ruled))
        PrintNote(request, env, "write would store " + CorrectionLine(change));
    for (const std::string& failure : DescribeFailures(CheckRecordBeforeWrite(ruled)))
        PrintNote(request, env, "write would refuse this file: " + failure);
    env.out << FormatTextForm(settings) << std::flush;
    return kExitDone;
}

// convert: the settings as the rules have them (each change noted); a value its setting cannot
// hold is an error and nothing is written. What only write would refuse (a missing phone number)
// is said in a note: the file may be made before that number is known.
int ConvertFile(const CliRequest& request, CliEnvironment& env, const std::string& in, const std::string& out,
                const TDeviceSettings& settings) {
    const RuledSettings ruled = ApplyRulesNoted(request, env, settings);
    TDeviceSettings filled = ruled.settings;
    FillSubscriberNumber(filled);
    std::vector<TSettingsFailure> failures = CheckRecordBeforeWrite(filled);
    const auto valuesEnd = std::stable_partition(failures.begin(), failures.end(), IsValueFailure);
    if (valuesEnd != failures.begin()) {
        PrintError(env, in + " holds values its settings cannot hold; nothing was written:");
        for (const std::string& failure : DescribeFailures({failures.begin(), valuesEnd}))
            env.err << "  " << failure << "\n";
        return kExitBadInput;
    }
    for (const std::string& failure : DescribeFailures(failures))
        PrintNote(request, env, "write would refuse this file: " + failure);
    if (out == kStandardStreamName) {
        env.out << FormatTextForm(ruled.settings) << std::flush;
        return kExitDone;
    }
    if (const std::string error = WriteSettingsFile(out, ruled.settings); !error.empty()) {
        PrintError(env, error);
        return kExitBadInput;
    }
    return kExitDone;
}

}  // namespace

int RunConfCommand(const CliRequest& request, CliEnvironment& env) {
    const std::vector<std::string>& args = request.operands;
    const bool show = args[0] == "show" && args.size() == 2;
    const bool convert = args[0] == "convert" && args.size() == 3;
    if (!show && !convert) {
        PrintError(env, "conf takes \"show FILE\" or \"convert IN OUT\"");
        return kExitBadInput;
    }
    const SettingsFileResult file = ReadSettingsInput(args[1], env.in);
    for (const std::string& error : file.errors) PrintError(env, error);
    if (!file.settings) {
        // The values of the lines that could be read are checked too: every problem in one pass.
        for (const TSettingsFailure& failure : FailuresOfWhatWasRead(file))
            if (IsValueFailure(failure) || show)
                PrintError(env, args[1] + ": " + DescribeFailures({failure}).front());
        return kExitBadInput;
    }
    for (const std::string& note : file.notes) PrintNote(request, env, note);
    return show ? ShowFile(request, env, *file.settings) : ConvertFile(request, env, args[1], args[2], *file.settings);
}

}  // namespace ostrel::cli
