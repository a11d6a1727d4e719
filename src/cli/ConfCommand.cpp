// ostrel conf: settings files without a button.

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/SettingsBeforeWrite.h"
#include "cli/SettingsFile.h"
#include "cli/SettingsTextForm.h"

namespace ostrel::cli {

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
    if (!file.settings) return kExitBadInput;
    for (const std::string& note : file.notes) PrintNote(request, env, note);
    // The file is shown or converted as it is; what write would refuse is said beforehand.
    TDeviceSettings filled = *file.settings;
    FillSubscriberNumber(filled);
    for (const std::string& failure : DescribeFailures(CheckRecordBeforeWrite(filled)))
        PrintNote(request, env, "write would refuse this file: " + failure);

    if (show || args[2] == kStandardStreamName) {
        env.out << FormatTextForm(*file.settings) << std::flush;
        return kExitDone;
    }
    if (const std::string error = WriteSettingsFile(args[2], *file.settings); !error.empty()) {
        PrintError(env, error);
        return kExitBadInput;
    }
    return kExitDone;
}

}  // namespace ostrel::cli
