/*
 * Turns a settings file into the settings that go to a button, reporting every problem in one
 * pass. SettingsToWrite reads the input and prints read errors; for an unusable file it still
 * checks what was read. Otherwise it may replace the subscriber number, then zero-fills it. Next
 * it applies the rules, with a note for each correction. Finally it runs the checks before writing
 * and returns nullopt on any failure. The other functions are the steps it uses.
 */
#include "cli/SettingsBeforeWrite.h"

#include <algorithm>

#include "cli/CommandSupport.h"
#include "cli/SettingChange.h"
#include "settings/SettingValues.h"

namespace ostrel::cli {

void FillSubscriberNumberNoted(const CliRequest& request, CliEnvironment& env, TDeviceSettings& settings) {
    const TParamRow& row = *FindParam("ACCTN");
    // The text is taken before filling, so the note can show the old and the new value. The note
    // appears only when FillSubscriberNumber reports a change.
    const std::string given = SettingValueText(settings, row);
    if (FillSubscriberNumber(settings))
        PrintNote(request, env, "ACCTN: \"" + given + "\" filled to " + SettingValueText(settings, row));
}

std::vector<std::string> DescribeFailures(const std::vector<TSettingsFailure>& failures) {
    std::vector<std::string> lines;
    for (const TSettingsFailure& failure : failures) lines.push_back(failure.Settings + ": " + failure.Detail);
    return lines;
}

std::vector<TSettingsFailure> FailuresBesides(const std::vector<TSettingsFailure>& failures,
                                              const std::vector<std::string>& unsettled) {
    std::vector<TSettingsFailure> kept;
    for (const TSettingsFailure& failure : failures) {
        // Wrapping the list in ", " and "," matches a name only as a whole entry. For Settings
        // "CH1, CH2" the text is ", CH1, CH2,": "CH1" matches ", CH1," but "CH" does not.
        const std::string names = ", " + failure.Settings + ",";
        const bool concernsUnsettled = std::any_of(unsettled.begin(), unsettled.end(), [&](const std::string& name) {
            return names.find(", " + name + ",") != std::string::npos;
        });
        if (!concernsUnsettled) kept.push_back(failure);
    }
    return kept;
}

bool IsValueFailure(const TSettingsFailure& failure) {
    return failure.Check == scValue || failure.Check == scChannels || failure.Check == scWorkProfile;
}

std::vector<TSettingsFailure> FailuresOfWhatWasRead(const SettingsFileResult& file) {
    // A file that gave no partial settings has nothing to check.
    if (!file.readSoFar) return {};
    TDeviceSettings partial = *file.readSoFar;
    // The same completion and rules as a real write, so the failures match. Failures naming an
    // unsettled row are dropped, since those rows had no usable value.
    FillSubscriberNumber(partial);
    ApplySettingsRules(partial);
    return FailuresBesides(CheckRecordBeforeWrite(partial), file.unsettled);
}

RuledSettings ApplyRulesNoted(const CliRequest& request, CliEnvironment& env, const TDeviceSettings& settings) {
    // given keeps the input unchanged; only settings receives the rules' changes.
    RuledSettings ruled{settings, settings, {}};
    ruled.corrections = ApplySettingsRules(ruled.settings);
    for (const TRuleChange& change : ruled.corrections) PrintNote(request, env, CorrectionLine(change));
    return ruled;
}

std::optional<RuledSettings> SettingsToWrite(const CliRequest& request, CliEnvironment& env, const std::string& path,
                                             const std::string& subscriberInstead) {
    SettingsFileResult file = ReadSettingsInput(path, env.in);
    for (const std::string& error : file.errors) PrintError(env, error);
    if (!file.settings) {
        // The lines that could be read are checked too, so that one pass names every problem.
        for (const std::string& failure : DescribeFailures(FailuresOfWhatWasRead(file)))
            PrintError(env, path + ": " + failure);
        return std::nullopt;
    }
    for (const std::string& note : file.notes) PrintNote(request, env, note);

    TDeviceSettings settings = *file.settings;
    // The replacement comes before the fill, so a short number given here is zero-filled too.
    if (!subscriberInstead.empty()) settings.setText(*FindParam(kSubscriberRow), subscriberInstead);
    FillSubscriberNumberNoted(request, env, settings);
    RuledSettings ruled = ApplyRulesNoted(request, env, settings);
    // The checks run on the ruled settings, i.e. what would actually be written.
    if (const auto failures = CheckRecordBeforeWrite(ruled.settings); !failures.empty()) {
        PrintError(env, path + " fails the checks before writing; nothing was written:");
        // The failures go straight to the error stream, indented under the heading line.
        for (const std::string& failure : DescribeFailures(failures)) env.err << "  " << failure << "\n";
        return std::nullopt;
    }
    return ruled;
}

}  // namespace ostrel::cli
