// ostrel history: the records of the jobs, newest first, as a table, JSON or CSV; filtered by
// subscriber number, location, day and failure.

#include <cstdio>

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JobRecords.h"
#include "cli/JsonText.h"
#include "common/QuotedExcerpt.h"
#include "common/SafeText.h"
#include "production/ResultTable.h"
#include "production/StationReport.h"

namespace ostrel::cli {

namespace {

using Row = std::vector<std::string>;

// The one row per record that both the table and the CSV use, in kHeader's column order; seconds
// keep one decimal, so 12.345 shows as "12.3".
Row RowOf(const records::JobRecord& r) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", r.seconds);
    return {records::RecordTimeText(r.startedAt), std::string(records::JobKindWord(r.kind)), r.port, r.location,
            r.acctn, r.versionBefore, r.versionAfter, r.result, seconds, r.reason};
}

// Must hold as many names as RowOf has cells, since AlignedColumns lines the cells up by position.
const Row kHeader{"STARTED", "JOB", "PORT", "LOCATION", "ACCTN", "BEFORE", "AFTER", "RESULT", "SECONDS", "REASON"};

// Columns as wide as their widest cell; the records' words shown safe.
std::string Table(const std::vector<records::JobRecord>& found) {
    // The header is the first row, so its words count toward the column widths too.
    std::vector<Row> rows{kHeader};
    for (const records::JobRecord& r : found) {
        Row row = RowOf(r);
        // An empty cell becomes "-" so a blank column still shows; every cell goes through
        // SafeText because the words come from buttons and users.
        for (std::string& cell : row) cell = SafeText(cell.empty() ? "-" : cell);
        rows.push_back(std::move(row));
    }
    return production::AlignedColumns(rows);
}

// The CSV a spreadsheet opens: every field as text (a leading ' where it would be a formula).
std::string Csv(const std::vector<records::JobRecord>& found) {
    // Unlike the table, the CSV keeps empty fields empty and leaves out SafeText; each field is
    // only passed through CsvField.
    std::string text;
    auto line = [&text](const Row& row) {
        std::string joined;
        for (const std::string& field : row) joined += (joined.empty() ? "" : ",") + production::CsvField(field);
        text += joined + "\n";
    };
    // The CSV header uses its own lower-case words, though the columns are the ones RowOf gives.
    line({"started", "job", "port", "location", "acctn", "version before", "version after", "result", "seconds",
          "reason"});
    for (const records::JobRecord& r : found) line(RowOf(r));
    return text;
}

// Gives every field of a record, including those the table leaves out (id, end time, host, user,
// model, settings, images, release, backup, exit code), as one object whose "records" array keeps
// the store's order.
std::string HistoryJson(const std::vector<records::JobRecord>& found) {
    std::vector<Json> entries;
    for (const records::JobRecord& r : found) {
        std::vector<Json> images;
        for (const records::ImageMark& image : r.images)
            images.push_back(JsonObject().text("name", image.name).text("sha256", image.sha256).json());
        entries.push_back(JsonObject()
                              .number("id", static_cast<std::uint64_t>(r.id))
                              .text("job", records::JobKindWord(r.kind))
                              .text("started", records::RecordTimeText(r.startedAt))
                              .text("ended", records::RecordTimeText(r.endedAt))
                              .text("host", r.host)
                              .text("user", r.user)
                              .text("port", r.port)
                              .text("location", r.location)
                              .text("model", r.model)
                              .text("hardware", r.hardware)
                              .text("acctn", r.acctn)
                              .text("versionBefore", r.versionBefore)
                              .text("versionAfter", r.versionAfter)
                              .text("settingsFile", r.settingsFile)
                              .text("settingsSha256", r.settingsSha256)
                              .value("images", JsonArray(images))
                              .text("release", r.release)
                              .text("backupFile", r.backupFile)
                              .text("result", r.result)
                              .number("exitCode", static_cast<std::uint64_t>(r.exitCode))
                              .text("reason", r.reason)
                              .json());
    }
    return JsonObject().value("records", JsonArray(entries)).str() + "\n";
}

// Every image by content, the most used first: its hash, the buttons and jobs it went into, and
// the names it went by.
int PrintImageUsage(const CliRequest& request, CliEnvironment& env, records::RecordStore& store) {
    // Asks the store on its own query, so the history filter options play no part in this listing.
    const auto usage = store.imageUsage();
    if (!usage.ok()) {
        PrintError(env, "the records database: " + usage.error);
        return kExitBadInput;
    }
    // With --json it prints one object with an "images" array; --csv has no effect on this
    // listing.
    if (request.json) {
        std::vector<Json> entries;
        for (const records::ImageUsage& image : usage.value)
            entries.push_back(JsonObject()
                                  .text("sha256", image.sha256)
                                  .value("names", JsonTextArray(image.names))
                                  .number("buttons", static_cast<std::uint64_t>(image.buttons))
                                  .number("jobs", static_cast<std::uint64_t>(image.jobs))
                                  .json());
        env.out << JsonObject().value("images", JsonArray(entries)).str() << "\n" << std::flush;
        return kExitDone;
    }
    for (const records::ImageUsage& image : usage.value) {
        std::string names;
        // The names an image went by are joined with ", " and only then made safe as a whole.
        for (const std::string& name : image.names) names += (names.empty() ? "" : ", ") + name;
        env.out << image.sha256 << "  " << image.buttons << " button(s)  " << image.jobs << " job(s)  "
                << SafeText(names) << "\n";
    }
    env.out << std::flush;
    return kExitDone;
}

}  // namespace

// Checks run in order: the --since day, the clash of --csv and --json, opening the database, the
// history query, and only then the output, so a bad option never touches the database.
int RunHistoryCommand(const CliRequest& request, CliEnvironment& env) {
    records::HistoryFilter filter;
    // An option left empty leaves its filter field unset, so it restricts nothing.
    if (!request.acctn.empty()) filter.acctn = request.acctn;
    if (!request.location.empty()) filter.location = request.location;
    if (!request.since.empty()) {
        filter.since = records::ParseRecordTime(request.since);
        // An unparsable --since leaves the optional empty, which ends the command before the
        // database is opened.
        if (!filter.since) {
            PrintError(env, "--since takes a day as YYYY-MM-DD (or a time as the records keep it), not " +
                                QuotedExcerpt(request.since));
            return kExitBadInput;
        }
    }
    filter.failedOnly = request.failed;
    if (request.csv && request.json) {
        PrintError(env, "history: --csv and --json exclude each other");
        return kExitBadInput;
    }
    JobRecords records;
    // open prints its own error when it fails.
    if (!records.open(request, env)) return kExitBadInput;
    // open succeeds without a store under --no-record or when no URL is found anywhere; history
    // then has nothing to read.
    if (!records.enabled()) {
        PrintError(env, "no records database: this ostrel keeps none by default; --db names one");
        return kExitBadInput;
    }
    const auto found = records.store()->history(filter);
    if (!found.ok()) {
        PrintError(env, "the records database: " + found.error);
        return kExitBadInput;
    }
    // The history query has already run, so a database that fails it stops --image-usage as well.
    if (request.imageUsage) return PrintImageUsage(request, env, *records.store());
    // With no matches, JSON still gives an empty array and CSV only its header line, while the
    // table form prints a note instead of a bare header.
    if (request.json) env.out << HistoryJson(found.value);
    else if (request.csv) env.out << Csv(found.value);
    else if (!found.value.empty()) env.out << Table(found.value);
    else PrintNote(request, env, "no records match in " + records.store()->describe());
    env.out << std::flush;
    return kExitDone;
}

}  // namespace ostrel::cli
