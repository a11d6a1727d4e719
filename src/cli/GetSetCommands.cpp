// ostrel get and ostrel set: single settings by name.

#include <algorithm>

#include "cli/BatchCommand.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JobRecords.h"
#include "cli/JsonText.h"
#include "cli/SettingChange.h"
#include "cli/SettingsBeforeWrite.h"
#include "common/Cp1251.h"
#include "common/QuotedExcerpt.h"
#include "settings/SettingValueChecks.h"
#include "settings/SettingValues.h"
#include "settings/SettingsTextForm.h"

namespace ostrel::cli {

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The read chain is the controller's only way to ask for settings, so get and set read all 39.
// The rows a set writes: those given, then those the rules changed, in table order.
void AddRowsTheRulesChanged(std::vector<const TParamRow*>& rows, const std::vector<TRuleChange>& corrections) {
    for (const TRuleChange& change : corrections) {
        const TParamRow* row = FindParam(change.Setting);
        if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(row);
    }
}

// set on several buttons: each button's whole configuration with the changes goes through the
// rules and passes the checks before its rows go out, as set does for one.
int SetMany(const CliRequest& request, CliEnvironment& env, const TDeviceSettings& wanted,
            const std::vector<const TParamRow*>& rows) {
    production::JobPlan plan;
    plan.task = production::JobTask::Set;
    plan.save = !request.noSave;
    for (const TParamRow* row : rows) plan.rows.emplace_back(row->Name);
    const bool subscriberGiven =
        std::any_of(rows.begin(), rows.end(), [](const TParamRow* r) { return std::string_view(r->Name) == "ACCTN"; });
    plan.prepareSet = [wanted, rows, subscriberGiven](TDeviceSettings& record, std::vector<std::string>& planRows,
                                                      std::vector<std::string>& notes) {
        for (const TParamRow* row : rows)
            std::copy_n(wanted.bytes.begin() + row->Offset, row->Size, record.bytes.begin() + row->Offset);
        if (subscriberGiven) FillSubscriberNumber(record);
        const std::vector<TRuleChange> corrections = ApplySettingsRules(record);
        for (const TRuleChange& change : corrections) notes.push_back(CorrectionLine(change));
        if (const auto failures = CheckRecordBeforeWrite(record); !failures.empty())
            return "the settings would fail the checks before writing; nothing was written: " +
                   JoinNames(DescribeFailures(failures));
        std::vector<const TParamRow*> written = rows;
        AddRowsTheRulesChanged(written, corrections);
        planRows.clear();
        for (const TParamRow* row : written) planRows.emplace_back(row->Name);
        return std::string();
    };
    return RunBatch(request, env, plan, [&request, &env](production::JobResult& result) {
        // Each button's lines as set prints them for one, before the table (--json: in its entry).
        if (!request.json)
            ForEachTakenRow(result, [&](const TParamRow& row, bool beforeWasRead) {
                env.out << result.button.portName << ": "
                        << ChangeLine(row, result.settingsBefore, result.settings, beforeWasRead) << "\n";
            });
        return result.checksFailed ? static_cast<int>(kExitBadInput) : -1;
    });
}

}  // namespace

int RunGetCommand(const CliRequest& request, CliEnvironment& env) {
    std::vector<const TParamRow*> rows;
    for (const std::string& name : request.operands) {
        const TParamRow* row = FindSetting(name);
        if (row == nullptr) {
            PrintError(env, "unknown setting " + QuotedExcerpt(name));
            return kExitBadInput;
        }
        rows.push_back(row);
    }
    int exitCode = kExitDone;
    auto session = ConnectToButton(request, env, exitCode);
    if (!session) return exitCode;

    TDeviceSettings settings;
    const Outcome outcome = ReadAllSettings(request, env, *session, settings);
    if (outcome != Outcome::Done && outcome != Outcome::Refused) return ReportOutcome(env, *session, outcome);

    std::vector<std::string> refused;
    std::vector<const TParamRow*> shown;
    for (const TParamRow* row : rows) {
        if (Contains(session->refusedRows(), row->Name)) {
            refused.push_back(row->Name);
            continue;
        }
        shown.push_back(row);
        if (!request.json) env.out << SettingLine(settings, *row) << "\n";
    }
    if (request.json)
        env.out << JsonObject().text("port", session->button().portName).value("settings", SettingsJson(settings, shown)).str()
                << "\n";
    env.out << std::flush;
    if (!refused.empty()) {
        PrintError(env, "could not be read (refused by the button, or a value out of range): " + JoinNames(refused));
        return kExitRefused;
    }
    return kExitDone;
}

int RunSetCommand(const CliRequest& request, CliEnvironment& env) {
    // Every assignment is checked before the button is touched, and every problem is named.
    TDeviceSettings wanted;
    std::vector<const TParamRow*> rows;
    std::vector<std::string> problems;
    for (const std::string& operand : request.operands) {
        std::string name;
        std::string value;
        if (!SplitAssignment(operand, name, value)) {
            problems.push_back("expected NAME=VALUE, found " + QuotedExcerpt(operand));
            continue;
        }
        const TParamRow* row = FindSetting(name);
        if (row == nullptr) {
            problems.push_back("unknown setting " + QuotedExcerpt(name));
            continue;
        }
        if (std::find(rows.begin(), rows.end(), row) != rows.end()) {
            problems.push_back(std::string(row->Name) + " given twice");
            continue;
        }
        rows.push_back(row);
        if (const auto why = StoreSettingValue(wanted, *row, value))
            problems.push_back(std::string(row->Name) + ": " + *why);
        else if (const auto failure = CheckSettingValue(wanted, *row))
            problems.push_back(DescribeFailures({*failure}).front());
    }
    if (!problems.empty()) {
        for (const std::string& problem : problems) PrintError(env, problem);
        return kExitBadInput;
    }
    if (IsBatch(request)) return SetMany(request, env, wanted, rows);
    JobRecords records;
    if (!records.open(request, env)) return kExitBadInput;

    int exitCode = kExitDone;
    auto session = ConnectToButton(request, env, exitCode);
    if (!session) return exitCode;
    SingleJobRecord job(records, env, records::JobKind::Set);
    job.result().button = session->button();
    auto ended = [&job](int code) {
        job.storeEnd(code);
        return code;
    };

    // The checks look at the whole configuration: the button's current one with the changes.
    TDeviceSettings settings;
    const Outcome readOutcome = ReadAllSettings(request, env, *session, settings);
    if (readOutcome != Outcome::Done && readOutcome != Outcome::Refused)
        return ended(ReportOutcome(env, *session, readOutcome));
    const TDeviceSettings before = settings;
    const std::vector<std::string> unread = session->refusedRows();
    for (const TParamRow* row : rows)
        std::copy_n(wanted.bytes.begin() + row->Offset, row->Size, settings.bytes.begin() + row->Offset);
    // The configurator's one correction, for a subscriber number given here.
    const bool subscriberGiven =
        std::any_of(rows.begin(), rows.end(), [](const TParamRow* r) { return std::string_view(r->Name) == "ACCTN"; });
    if (subscriberGiven) FillSubscriberNumberNoted(request, env, settings);
    // The rules may change settings not given (MODE under the hot profile): those go out too.
    const RuledSettings ruled = ApplyRulesNoted(request, env, settings);
    settings = ruled.settings;
    if (const auto failures = CheckRecordBeforeWrite(settings); !failures.empty()) {
        PrintError(env, "the settings would fail the checks before writing; nothing was written:");
        for (const std::string& failure : DescribeFailures(failures)) env.err << "  " << failure << "\n";
        if (readOutcome == Outcome::Refused)
            env.err << "  (could not be read: " << JoinNames(session->refusedRows()) << ")\n";
        return ended(kExitBadInput);
    }
    AddRowsTheRulesChanged(rows, ruled.corrections);

    std::vector<std::string> refused;
    for (const TParamRow* row : rows) {
        const Outcome outcome = session->writeSetting(settings, *row);
        if (outcome == Outcome::Refused) {
            refused.push_back(row->Name);
            continue;
        }
        if (outcome != Outcome::Done) return ended(ReportOutcome(env, *session, outcome));
    }
    // Like the write chain, "save" follows even when a row was refused: the accepted ones are kept.
    bool saveRefused = false;
    if (!request.noSave) {
        const Outcome outcome = session->save();
        if (outcome != Outcome::Done && outcome != Outcome::Refused) return ended(ReportOutcome(env, *session, outcome));
        saveRefused = outcome == Outcome::Refused;
    }
    // The record of a success is stored before the success is told.
    job.result().subscriber = Cp1251ToUtf8(SubscriberOf(settings));
    if (refused.empty() && !saveRefused && !job.storeSuccess()) return kExitRefused;
    // One line for every setting the button took: what it held before and what it holds now.
    std::vector<Json> changes;
    for (const TParamRow* row : rows) {
        if (Contains(refused, row->Name)) continue;
        const bool wasRead = !Contains(unread, row->Name);
        if (request.json) changes.push_back(ChangeJson(*row, before, settings, wasRead));
        else env.out << ChangeLine(*row, before, settings, wasRead) << "\n";
    }
    if (request.json)
        env.out << JsonObject()
                       .text("port", session->button().portName)
                       .value("settings", JsonArray(changes))
                       .value("refusedSettings", JsonTextArray(refused))
                       .value("corrections", CorrectionsJson(ruled.corrections, ruled.given, ruled.settings))
                       .boolean("saved", !request.noSave && !saveRefused)
                       .str()
                << "\n";
    env.out << std::flush;
    if (!refused.empty()) PrintError(env, "the button refused: " + JoinNames(refused));
    if (saveRefused) PrintError(env, "the button refused to store the settings (save)");
    return ended(refused.empty() && !saveRefused ? kExitDone : kExitRefused);
}

}  // namespace ostrel::cli
