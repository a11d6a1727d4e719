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
    if (shown(before) == shown(after)) return name + "unchanged (" + shown(after) + ")";
    return name + shown(before) + " -> " + shown(after);
}

std::string ChangeJson(const TParamRow& row, const TDeviceSettings& before, const TDeviceSettings& after,
                       bool beforeWasRead) {
    const std::string old = SettingJson(before, row);
    const std::string now = SettingJson(after, row);
    return JsonObject()
        .text("name", row.Name)
        .raw("old", beforeWasRead ? old : "null")
        .raw("new", now)
        .raw("changed", beforeWasRead ? (old != now ? "true" : "false") : "null")
        .str();
}

std::string CorrectionLine(const TRuleChange& change) {
    return change.Setting + ": " + change.Before + " -> " + change.After + " (" + change.Reason + ")";
}

std::string CorrectionsJson(const std::vector<TRuleChange>& changes, const TDeviceSettings& before,
                            const TDeviceSettings& after) {
    std::vector<std::string> entries;
    for (const TRuleChange& change : changes) {
        const TParamRow& row = *FindParam(change.Setting);
        entries.push_back(JsonObject()
                              .text("name", change.Setting)
                              .raw("old", SettingJson(before, row))
                              .raw("new", SettingJson(after, row))
                              .text("reason", change.Reason)
                              .str());
    }
    return JsonArray(entries);
}

void ForEachTakenRow(const production::JobResult& result,
                     const std::function<void(const TParamRow& row, bool beforeWasRead)>& each) {
    for (const std::string& name : result.rowsTaken) {
        const TParamRow* row = FindParam(name);
        if (row == nullptr) continue;
        const auto& unread = result.unreadRows;
        each(*row, std::find(unread.begin(), unread.end(), name) == unread.end());
    }
}

}  // namespace ostrel::cli
