#pragma once
// What set did to one setting: its value before (when the button told it) and after, as the
// line set prints and as --json gives it; for one button or for each of several.

#include <functional>
#include <string>

#include "cli/JsonText.h"
#include "controller/ParameterTable.h"
#include "production/ButtonJob.h"
#include "settings/SettingsRules.h"

namespace ostrel::cli {

// "NAME: old -> new", or "NAME: unchanged (value)"; texts in quotes, so that an empty one shows.
std::string ChangeLine(const TParamRow& row, const TDeviceSettings& before, const TDeviceSettings& after,
                       bool beforeWasRead);

// {"name", "old", "new", "changed"}; old and changed are null when the value before was not read.
Json ChangeJson(const TParamRow& row, const TDeviceSettings& before, const TDeviceSettings& after,
                       bool beforeWasRead);

// What the settings rules changed before the settings went out:
// "MODE: voice -> GPRS (the hot profile always uses GPRS)".
std::string CorrectionLine(const TRuleChange& change);

// [{"name", "old", "new", "reason"}, ...]: old and new as the settings hold them (as in ChangeJson),
// from the settings before and after the rules.
Json CorrectionsJson(const std::vector<TRuleChange>& changes, const TDeviceSettings& before,
                            const TDeviceSettings& after);

// set on several buttons: each row one button took, in the order given, with whether its value
// before was read. Its values are in result.settingsBefore and result.settings.
void ForEachTakenRow(const production::JobResult& result,
                     const std::function<void(const TParamRow& row, bool beforeWasRead)>& each);

}  // namespace ostrel::cli
