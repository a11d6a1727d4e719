#include "cli/SettingsBeforeWrite.h"

#include <algorithm>

#include "cli/CommandSupport.h"
#include "cli/SettingsFile.h"
#include "cli/SettingValues.h"
#include "settings/ShownSettings.h"

namespace ostrel::cli {

void FillSubscriberNumberNoted(const CliRequest& request, CliEnvironment& env, TDeviceSettings& settings) {
    const TParamRow& row = *FindParam("ACCTN");
    const std::string given = SettingValueText(settings, row);
    if (FillSubscriberNumber(settings))
        PrintNote(request, env, "ACCTN: \"" + given + "\" filled to " + SettingValueText(settings, row));
}

std::vector<std::string> DescribeFailures(const std::vector<TSettingsFailure>& failures) {
    std::vector<std::string> lines;
    for (const TSettingsFailure& failure : failures) lines.push_back(failure.Settings + ": " + failure.Detail);
    return lines;
}

TDeviceSettings StoredLikeTheConfigurator(const CliRequest& request, CliEnvironment& env,
                                          const TDeviceSettings& settings, const std::vector<const TParamRow*>& rows) {
    const TDeviceSettings stored = StoredLikeTheForm(settings);
    for (const TParamRow& row : ParamTable) {
        if (!rows.empty() && std::find(rows.begin(), rows.end(), &row) == rows.end()) continue;
        const std::string given = SettingValueText(settings, row);
        const std::string kept = SettingValueText(stored, row);
        if (given != kept)
            PrintNote(request, env,
                      std::string(row.Name) + ": \"" + given + "\" written as \"" + kept + "\", as the configurator stores it");
    }
    return stored;
}

std::optional<TDeviceSettings> SettingsToWrite(const CliRequest& request, CliEnvironment& env, const std::string& path) {
    SettingsFileResult file = ReadSettingsInput(path, env.in);
    for (const std::string& error : file.errors) PrintError(env, error);
    if (!file.settings) return std::nullopt;
    for (const std::string& note : file.notes) PrintNote(request, env, note);

    TDeviceSettings settings = *file.settings;
    FillSubscriberNumberNoted(request, env, settings);
    if (const auto failures = CheckRecordBeforeWrite(settings); !failures.empty()) {
        PrintError(env, path + " fails the checks before writing; nothing was written:");
        for (const std::string& failure : DescribeFailures(failures)) env.err << "  " << failure << "\n";
        return std::nullopt;
    }
    return StoredLikeTheConfigurator(request, env, settings);
}

}  // namespace ostrel::cli
