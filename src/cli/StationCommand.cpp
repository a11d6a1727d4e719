// ostrel station: waits for buttons and serves each one plugged in (update when it runs older
// software than the images, then write and verify the settings), several at once, each once
// while it stays plugged in; one line per button, a report row per button, a summary at Ctrl-C.

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "cli/BatchCommand.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JobRecords.h"
#include "cli/JobResultJson.h"
#include "cli/JsonText.h"
#include "cli/ReleaseTrust.h"
#include "cli/SettingChange.h"
#include "cli/SettingsBeforeWrite.h"
#include "common/FilePath.h"
#include "common/LocalTimeText.h"
#include "common/SafeText.h"
#include "production/BatchProgressView.h"
#include "production/ImagesCheck.h"
#include "production/OpenFileBudget.h"
#include "production/ResultTable.h"
#include "production/Station.h"
#include "production/StationProgressLine.h"
#include "production/StationReport.h"
#include "settings/SettingsFile.h"

namespace ostrel::cli {

namespace {

constexpr std::size_t kStationTowerButtons = 32;

// "2026-12-12 14:03:27", local time.
std::string ReportTime() {
    const std::tm& t = LocalNow().calendar;
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(FilePath(path), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// One line per button served: time, port, model, versions, the subscriber number the station gave
// it (to be written on its label), result, seconds, why.
std::string ServedLine(const std::string& time, const production::JobResult& r, bool showSubscriber) {
    std::string line = time + "  " + r.button.portName + "  " + (r.model.empty() ? "-" : r.model) + "  " +
                       (r.softwareBefore.empty() ? "-" : r.softwareBefore);
    if (r.softwareAfter != r.softwareBefore) line += " -> " + r.softwareAfter;
    if (showSubscriber && !r.subscriber.empty()) line += "  ACCTN " + r.subscriber;
    line += "  " + production::ResultWord(r) + "  " + production::SecondsText(r.elapsedMs);
    if (!r.reason.empty()) line += "  " + r.reason;
    return SafeText(line);
}

// A button as the station first saw it: its location, else its port.
std::string ButtonKey(const PresentDevice& button) {
    return button.location.empty() ? "port " + button.portName : button.location;
}

// A subscriber number as the button keeps it: four digits.
std::string SubscriberNumberText(std::int64_t number) { return FilledSubscriberNumber(std::to_string(number)); }

}  // namespace

int RunStationCommand(const CliRequest& request, CliEnvironment& env) {
    if (request.writeFile == kStandardStreamName) {
        // The report names the file and its checksum for every button.
        PrintError(env, "station --write needs a settings file, not standard input");
        return kExitBadInput;
    }
    // With --acctn-range every button gets a number of its own: the file is checked with the first.
    const std::optional<records::AcctnRange> acctnRange =
        request.acctnRange.empty() ? std::nullopt : SubscriberRangeOf(request.acctnRange);
    const std::optional<RuledSettings> settings = SettingsToWrite(
        request, env, request.writeFile, acctnRange ? SubscriberNumberText(acctnRange->first) : std::string());
    if (!settings) return kExitBadInput;
    const production::SettingsFileMark mark{request.writeFile, production::Crc32Text(FileBytes(request.writeFile))};
    // What every button would need is checked once, before the first is served.
    if (!request.images.empty()) {
        if (!CheckImagesAsRelease(request, env, request.images)) return kExitBadInput;
    } else if (request.requireSigned || !request.trust.empty()) {
        PrintError(env, std::string(request.requireSigned ? "--require-signed" : "--trust") + " is about the images of --update DIR, which is not given");
        return kExitBadInput;
    }
    if (!request.report.empty()) {
        if (const std::string problem = production::StartReport(request.report); !problem.empty()) {
            PrintError(env, problem);
            return kExitBadInput;
        }
    }
    JobRecords records;
    if (!records.open(request, env)) return kExitBadInput;
    if (acctnRange && !records.enabled()) {
        PrintError(env, "--acctn-range hands the numbers out through the records database, which this ostrel cannot open");
        return kExitBadInput;
    }
    records.setSettingsFile(request.writeFile);
    if (!request.images.empty()) records.setImagesFolder(request.images);

    production::JobPlan plan;
    plan.task = production::JobTask::Write;
    plan.settings = settings->settings;
    plan.verify = request.verify;
    plan.update = !request.images.empty();
    if (plan.update) plan.ifNewerThan = production::ImagesVersion(request.images);
    CliRequest updating = request;
    updating.ifNewer = true;  // the station updates only a button that runs older software

    production::DeviceSourceHub hub(env.devices);
    production::Station station(BatchSetupFor(updating, env, hub), plan);
    int worst = kExitDone;
    production::StationProgressLine status(env.err, env.errIsTerminal && !request.quiet && !request.json,
                                          env.errColumns);
    station.onChange = [&](const production::ButtonJob& job) {
        if (!job.finished()) status.show(job.result().button.portName, production::BatchProgressView::LineOf(job));
    };
    station.onStarted = [&](const PresentDevice& button) {
        status.clear();
        PrintNote(request, env, button.portName + ": serving");
        status.redraw();
    };
    std::size_t unrecordedDone = 0;  // served well, but their record was lost: not counted ok
    std::string stopsTaking;  // why the station takes no more buttons (the records failed, the range is used up)
    // The subscriber number each button in progress was given, by the button as the station
    // first saw it.
    std::map<std::string, std::int64_t> handedOut;
    station.prepareJob = [&](const PresentDevice& button, production::JobPlan& job) -> std::string {
        if (!acctnRange) return {};
        const std::string key = ButtonKey(button);
        const records::StoreAnswer<std::int64_t> number = records.store()->reserveAcctn(*acctnRange, key);
        if (!number.ok()) {
            stopsTaking = number.error;
            return number.error;
        }
        job.settings.setText(*FindParam(kSubscriberRow), SubscriberNumberText(number.value));
        handedOut[key] = number.value;
        return {};
    };
    // A number goes back only when nothing was written to its button; otherwise the button may
    // hold it, and its line and record name it.
    const auto settleNumber = [&](production::JobResult& result) {
        const auto given = handedOut.find(ButtonKey(result.button));
        if (given == handedOut.end()) return;
        const std::string number = SubscriberNumberText(given->second);
        if (result.outcome != production::Outcome::Done && !result.settingsSent) {
            if (const auto released = records.store()->releaseAcctn(given->second); !released.ok())
                PrintError(env, "subscriber number " + number + " stays reserved: " + released.error);
        } else {
            result.subscriber = number;
        }
        handedOut.erase(given);
    };
    station.onTriedTooSoon = [&](const production::JobResult& tried) {
        production::JobResult result = tried;
        settleNumber(result);  // nothing reached the button: its number goes back
        status.forget(result.button.portName);
    };
    station.onServed = [&](const production::JobResult& served) {
        status.clear();
        const std::string time = ReportTime();
        production::JobResult result = served;
        settleNumber(result);
        int exitCode = ExitCodeOf(result.outcome);
        // The record is stored before the button is told done; one that is lost makes it failed,
        // and the station takes no more buttons.
        if (const std::string problem = records.store(result, records::JobKind::Station, exitCode); !problem.empty()) {
            if (result.outcome == production::Outcome::Done) ++unrecordedDone;
            result.outcome = production::Outcome::Refused;
            result.reason += (result.reason.empty() ? "" : "; ") + problem;
            exitCode = std::max(exitCode, static_cast<int>(kExitRefused));
            stopsTaking = "the records database failed: " + problem;
        }
        worst = std::max(worst, exitCode);
        // A report that cannot be written is said at once; the buttons are served all the same.
        const std::string reportError =
            request.report.empty()
                ? std::string()
                : production::AppendReportRow(request.report, production::ReportRow(time, result, mark));
        if (!request.json) {
            env.out << ServedLine(time, result, acctnRange.has_value()) << "\n" << std::flush;
            if (!reportError.empty()) PrintError(env, reportError);
        } else {
            // A station runs until Ctrl-C, so each button is a document of its own, one a line; the
            // error stream would tell a report problem only at the end.
            JsonObject line;
            line.text("time", time).value("button", JobResultJson(result, exitCode, false));
            if (!reportError.empty()) line.text("reportError", reportError);
            env.out << line.str() << "\n" << std::flush;
        }
        status.forget(result.button.portName);
    };

    CatchingInterrupts interrupts(env.interrupt);
    PrintNote(request, env,
              "waiting for buttons; settings " + request.writeFile + " (crc32 " + mark.checksum + ")" +
                  (plan.update ? ", images " + (request.images) : std::string()) + "; Ctrl-C ends");
    // A hub tower holds up to 32 buttons: say at once when this process cannot serve so many.
    if (const std::size_t servable = production::ButtonsServableAtOnce(kStationTowerButtons); servable < kStationTowerButtons)
        PrintError(env, "this process can serve only " + std::to_string(servable) +
                            " buttons at once (ulimit -n); a button beyond them fails to open its port");
    station.start();
    env.waiter.waitUntil([&] {
        if (!stopsTaking.empty() && !station.stopping()) {
            status.clear();
            PrintError(env, stopsTaking + "; no more buttons are taken, " +
                                std::to_string(station.inProgress()) + " in progress are brought to a safe stop");
            station.cancel();
        }
        if (interrupts.requested() && !station.stopping()) {
            status.clear();
            PrintNote(request, env,
                      "ending: " + std::to_string(station.inProgress()) + " button(s) in progress are brought to a safe stop");
            status.redraw();
            station.cancel();
        }
        return station.stopping() && station.inProgress() == 0;
    });
    status.clear();
    const std::size_t succeeded = station.succeeded() - unrecordedDone;
    const std::size_t failed = station.served() - succeeded;
    if (request.json)
        env.out << JsonObject()
                       .value("summary", JsonObject()
                                           .number("served", station.served())
                                           .number("ok", succeeded)
                                           .number("failed", failed)
                                           .number("exitCode", static_cast<std::uint64_t>(worst)))
                       .value("corrections", CorrectionsJson(settings->corrections, settings->given, settings->settings))
                       .str()
                << "\n";
    else
        env.out << "served " << station.served() << " button(s): " << succeeded << " ok, " << failed
                << " failed\n";
    env.out << std::flush;
    if (request.json && failed > 0) PrintError(env, std::to_string(failed) + " of " + std::to_string(station.served()) + " buttons failed");
    return worst;
}

}  // namespace ostrel::cli
