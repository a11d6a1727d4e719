// ostrel diff FILE: which settings of the button differ from a settings file, read only. Exit code
// 0 when none do, 1 when some do; nothing is written to the button or the file.

#include "cli/ButtonSession.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "production/ButtonJob.h"
#include "settings/SettingValues.h"
#include "settings/SettingsFile.h"

namespace ostrel::cli {

int RunDiffCommand(const CliRequest& request, CliEnvironment& env) {
    const std::string& path = request.operands.front();
    // The file first: a file that cannot be read needs no button.
    const SettingsFileResult file = ReadSettingsInput(path, env.in);
    if (!file.settings) {
        for (const std::string& error : file.errors) PrintError(env, path + ": " + error);
        return kExitBadInput;
    }
    int exitCode = kExitDone;
    auto session = ConnectToButton(request, env, exitCode);
    if (!session) return exitCode;
    TDeviceSettings button;
    const Outcome outcome = ReadAllSettings(request, env, *session, button);
    // A button that refused a setting cannot be compared whole.
    if (outcome != Outcome::Done) return ReportOutcome(env, *session, outcome);

    const std::vector<std::string> differing = production::DifferingRows(button, *file.settings);
    if (request.json) {
        std::vector<Json> entries;
        for (const std::string& name : differing) {
            const TParamRow& row = *FindSetting(name);
            entries.push_back(JsonObject()
                                  .text("name", name)
                                  .value("button", SettingJson(button, row))
                                  .value("file", SettingJson(*file.settings, row)));
        }
        env.out << JsonObject()
                       .text("port", session->button().portName)
                       .text("file", path)
                       .boolean("same", differing.empty())
                       .value("differences", JsonArray(entries))
                       .str()
                << "\n";
    } else {
        // One line a setting: its name, the button's value, the file's.
        for (const std::string& name : differing) {
            const TParamRow& row = *FindSetting(name);
            env.out << name << ": button " << ShownSettingValue(button, row) << ", file "
                    << ShownSettingValue(*file.settings, row) << "\n";
        }
    }
    env.out << std::flush;
    for (const std::string& note : file.notes) PrintNote(request, env, path + ": " + note);
    if (differing.empty()) PrintNote(request, env, "the button holds the settings of " + path);
    return differing.empty() ? kExitDone : kExitRefused;
}

}  // namespace ostrel::cli
