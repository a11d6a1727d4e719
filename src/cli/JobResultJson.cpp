/*
 * Builds the --json entry for one button's job. JsonResultWord folds the job's finished,
 * interrupted and outcome facts into one word. JobResultJson puts that word into a JsonObject,
 * with the button, the versions, the time, the exit code and whatever the task found, in a fixed
 * key order. The list of setting changes comes from ForEachTakenRow and ChangeJson, so the
 * result's settings before and after must already be filled in.
 */
#include "cli/JobResultJson.h"

#include "cli/JsonText.h"
#include "cli/SettingChange.h"

namespace ostrel::cli {

std::string JsonResultWord(const production::JobResult& result) {
    // A job left unfinished or interrupted gets "unfinished" whatever its outcome holds, so a
    // Ctrl-C'd job whose outcome still says Done is not called "ok".
    if (!result.finished || result.interrupted) return "unfinished";
    switch (result.outcome) {
        case production::Outcome::Done: return "ok";
        case production::Outcome::Refused: return "refused";
        case production::Outcome::NoAnswer: return "no-answer";
        case production::Outcome::Gone: return "gone";
    }
    // Reached only for an outcome value that no case names; such a job is counted as refused.
    return "refused";
}

Json JobResultJson(const production::JobResult& result, int exitCode, bool withSettings) {
    JsonObject entry;
    entry.text("port", result.button.portName);
    if (!result.button.location.empty()) entry.text("location", result.button.location);
    entry.text("model", result.model)
        .text("hardwareVersion", result.hardVersion)
        .text("softwareBefore", result.softwareBefore)
        .text("softwareAfter", result.softwareAfter)
        .text("result", JsonResultWord(result))
        .text("reason", result.reason)
        .seconds("seconds", result.elapsedMs)
        .number("exitCode", static_cast<std::uint64_t>(exitCode));
    // What only some tasks find is there when it was found.
    if (!result.refusedRows.empty()) entry.value("refusedSettings", JsonTextArray(result.refusedRows));
    // The flag keys appear only when true and the list keys only when not empty, so a reader
    // should treat a missing key as false or none.
    if (result.checksFailed) entry.boolean("checksFailed", true);
    if (!result.differences.empty()) entry.value("verifyDifferences", JsonTextArray(result.differences));
    if (result.upToDate) entry.boolean("upToDate", true);
    if (!result.backupFile.empty()) entry.text("backupFile", result.backupFile);
    if (!result.changedByUpdate.empty()) entry.value("settingsChangedByUpdate", JsonTextArray(result.changedByUpdate));
    if (result.restored) entry.boolean("restored", true);
    if (!result.notRestored.empty()) entry.text("notRestored", result.notRestored);
    if (!result.subscriber.empty()) entry.text("subscriber", result.subscriber);
    std::vector<Json> changes;
    // Only the rows the job took become changes; for each one, the flag says whether its value
    // before was read.
    ForEachTakenRow(result, [&](const TParamRow& row, bool beforeWasRead) {
        changes.push_back(ChangeJson(row, result.settingsBefore, result.settings, beforeWasRead));
    });
    if (!changes.empty()) entry.value("settings", JsonArray(changes));
    if (!result.notes.empty()) entry.value("notes", JsonTextArray(result.notes));
    // The full settings go in only for a finished job whose outcome is Done; any other entry keeps
    // just the members above.
    if (withSettings && result.finished && result.outcome == production::Outcome::Done)
        entry.value("settings", AllSettingsJson(result.settings));
    return entry;
}

}  // namespace ostrel::cli
