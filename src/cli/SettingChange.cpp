/*
 * Describes the settings a job changed, as text lines and as --json. ChangeLine and ChangeJson
 * compare one row's value before and after the job. CorrectionLine and CorrectionsJson show a
 * change a rule made, with its reason. ForEachTakenRow walks the rows a job took and tells whether
 * each row's value before the job was read.
 */
#include "cli/SettingChange.h"

#include <algorithm>

#include "cli/JsonText.h"
#include "settings/SettingValues.h"

namespace ostrel::cli {

std::string ChangeLine(const TParamRow& row, const TDeviceSettings& before, const TDeviceSettings& after,
                       bool beforeWasRead) {
    auto shown = [&row](const TDeviceSettings& settings) { return ShownSettingValue(settings, row); };
    const std::string name = std::string(row.Name) + ": ";
    if (!beforeWasRead) return name + "(could not be read) -> " + shown(after);
    // The shown texts are compared, so values that display the same count as unchanged: "NAME:
    // unchanged (5)", otherwise "NAME: 3 -> 5".
    if (shown(before) == shown(after)) return name + "unchanged (" + shown(after) + ")";
    return name + shown(before) + " -> " + shown(after);
}

Json ChangeJson(const TParamRow& row, const TDeviceSettings& before, const TDeviceSettings& after, bool beforeWasRead) {
    const Json old = SettingJson(before, row);
    const Json now = SettingJson(after, row);
    // When the value before was not read, "old" and "changed" are null rather than a guess;
    // "changed" compares the JSON values, not the shown texts.
    return JsonObject()
        .text("name", row.Name)
        .value("old", beforeWasRead ? old : Json(nullptr))
        .value("new", now)
        .value("changed", beforeWasRead ? Json(old != now) : Json(nullptr));
}

std::string CorrectionLine(const TRuleChange& change) {
    return change.Setting + ": " + change.Before + " -> " + change.After + " (" + change.Reason + ")";
}

Json CorrectionsJson(const std::vector<TRuleChange>& changes, const TDeviceSettings& before, const TDeviceSettings& after) {
    std::vector<Json> entries;
    for (const TRuleChange& change : changes) {
        // Every change must name a row of the table, because the pointer FindParam gives is used
        // without a check.
        const TParamRow& row = *FindParam(change.Setting);
        entries.push_back(JsonObject()
                              .text("name", change.Setting)
                              .value("old", SettingJson(before, row))
                              .value("new", SettingJson(after, row))
                              .text("reason", change.Reason)
                              .json());
    }
    return JsonArray(entries);
}

void ForEachTakenRow(const production::JobResult& result,
                     const std::function<void(const TParamRow& row, bool beforeWasRead)>& each) {
    for (const std::string& name : result.rowsTaken) {
        const TParamRow* row = FindParam(name);
        // A taken name that is not in the table is skipped and gets no entry.
        if (row == nullptr) continue;
        const auto& unread = result.unreadRows;
        // A row counts as read before the job unless its name appears in unreadRows.
        each(*row, std::find(unread.begin(), unread.end(), name) == unread.end());
    }
}

}  // namespace ostrel::cli
