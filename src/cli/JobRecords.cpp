/*
 * Records each finished job in an optional records database. JobRecords opens the store once, from
 * --db, then the variable named by records::kRecordsUrlVariable, then the environment's default
 * URL; with --no-record or no URL at all it stays without a store, and every other method then
 * does nothing. setSettingsFile and setImagesFolder take hashes and the release name ahead of
 * time, and store copies them into each record it writes. SingleJobRecord covers one single-button
 * job: it starts timing when it is built, and storeSuccess or storeEnd writes its record, after
 * which storeEnd writes no other.
 */
#include "cli/JobRecords.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cli/CommandSupport.h"
#include "cli/ExitCodes.h"
#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "firmware/BundleCheck.h"
#include "production/ResultTable.h"
#include "records/RunningAccount.h"
#include "common/Sha256.h"
#include "updater/DrosvelMainForm.h"

namespace ostrel::cli {

bool JobRecords::open(const CliRequest& request, CliEnvironment& env) {
    if (request.noRecord) return true;
    std::string url = request.db;
    // Only says whether the user named the database, which decides whether the error adds the hint
    // about --db and --no-record.
    bool asked = !url.empty();
    if (url.empty())
        if (const char* variable = std::getenv(records::kRecordsUrlVariable); variable && *variable) {
            url = variable;
            asked = true;
        }
    if (url.empty()) url = env.recordsUrl;
    if (url.empty()) return true;  // this build or this environment keeps no records by default
    auto opened = records::OpenRecordStore(url);
    if (!opened.ok()) {
        // A database the user named must work; the default one too, since a production line
        // relies on it: --no-record is the way to go without.
        PrintError(env, "the records database: " + opened.error +
                            (asked ? "" : " (--db names another, --no-record goes without)"));
        return false;
    }
    store_ = std::move(opened.value);
    return true;
}

void JobRecords::setSettingsFile(const std::string& path) {
    if (!store_) return;  // nothing recorded: no file to hash
    settingsFile_ = path;
    const auto sha = Sha256OfFile(path);
    // A file that cannot be hashed keeps its path with an empty hash.
    settingsSha256_ = sha.ok() ? sha.value : std::string();
}

void JobRecords::setImagesFolder(const std::string& folder) {
    if (!store_) return;  // nothing recorded: no image to hash
    images_.clear();
    // The three image names are fixed; a missing file still gets an entry with an empty hash, so
    // the list always has three entries.
    for (const char* name : {kUBootBinName, kBootBinName, kProgBinName}) {
        const auto sha = Sha256OfFile(WithTrailingSeparator(folder) + name);
        images_.push_back({name, sha.ok() ? sha.value : std::string()});
    }
    // The release's name as its manifest gives it (the images were checked against it before).
    const firmware::SmallFile manifest =
        firmware::ReadSmallFile(WithTrailingSeparator(folder) + firmware::kManifestFileName, firmware::kMaxManifestBytes);
    const firmware::ManifestReading reading = firmware::ReadReleaseManifest(manifest.text);
    // The release stays empty when the manifest is missing or does not read as one.
    release_ = reading.ok() ? reading.manifest.release : std::string();
}

std::string JobRecords::otherOwnerOf(const std::string& acctn, const PresentDevice& button) const {
    if (!store_ || acctn.empty()) return {};
    const auto owner = store_->acctnOwner(acctn);
    if (!owner.ok() || !owner.value) return {};
    const records::AcctnOwner& o = *owner.value;
    // Without a location this button cannot be told from the owner: no alarm that may be false.
    if (button.location.empty() || o.location == button.location) return {};
    return "the button at " + (o.location.empty() ? std::string("an unknown location") : o.location) +
           (o.jobId > 0 ? " (job " + std::to_string(o.jobId) + ")" : " (reserved)");
}

std::string JobRecords::store(const production::JobResult& result, records::JobKind kind, int exitCode) {
    if (!store_) return {};
    records::JobRecord record;
    record.kind = kind;
    record.endedAt = records::RecordClock::now();
    // The start is the end minus the elapsed time: 12500 ms puts it 12.5 s before the end, and
    // seconds becomes 12.5.
    record.startedAt = record.endedAt - std::chrono::milliseconds(result.elapsedMs);
    record.host = records::ThisHostName();
    record.user = records::ThisUserName();
    record.location = result.button.location;
    record.port = result.button.portName;
    record.model = result.model;
    record.hardware = result.hardVersion;
    record.acctn = result.subscriber;
    record.versionBefore = result.softwareBefore;
    record.versionAfter = result.softwareAfter;
    record.settingsFile = settingsFile_;
    record.settingsSha256 = settingsSha256_;
    // The images count for a job that went into an update, not for one found up to date.
    if (!result.upToDate) {
        record.images = images_;
        record.release = release_;
    }
    record.backupFile = result.backupFile;
    record.result = production::ResultWord(result);
    record.exitCode = exitCode;
    record.reason = result.reason;
    record.seconds = static_cast<double>(result.elapsedMs) / 1000.0;
    const auto added = store_->add(record);
    // An empty text means the record was added; otherwise kNotRecorded and the store's error.
    return added.ok() ? std::string() : kNotRecorded + std::string(": ") + added.error;
}

SingleJobRecord::SingleJobRecord(JobRecords& records, CliEnvironment& env, records::JobKind kind)
    : records_(records), env_(env), kind_(kind), startedMs_(env.loop.now()) {}

bool SingleJobRecord::storeSuccess() {
    // Marked stored before writing, so a later storeEnd writes nothing even when this write
    // failed.
    stored_ = true;
    result_.finished = true;
    result_.outcome = production::Outcome::Done;
    result_.elapsedMs = env_.loop.now() - startedMs_;
    const std::string problem = records_.store(result_, kind_, kExitDone);
    if (problem.empty()) return true;
    PrintError(env_, problem + "; the job is not counted as done");
    return false;
}

void SingleJobRecord::storeEnd(int exitCode) {
    if (stored_) return;
    stored_ = true;
    result_.finished = true;
    // Exit codes without an outcome of their own are recorded as Refused.
    switch (exitCode) {
        case kExitDone: result_.outcome = production::Outcome::Done; break;
        case kExitNoButton: result_.outcome = production::Outcome::Gone; break;
        case kExitNoAnswer: result_.outcome = production::Outcome::NoAnswer; break;
        // An interrupt is flagged on the result and then falls through to Refused.
        case kExitInterrupted: result_.interrupted = true; [[fallthrough]];
        default: result_.outcome = production::Outcome::Refused; break;
    }
    // A failure with no reason of its own is given one naming its exit code.
    if (exitCode != kExitDone && result_.reason.empty()) result_.reason = "ended with exit code " + std::to_string(exitCode);
    result_.elapsedMs = env_.loop.now() - startedMs_;
    if (const std::string problem = records_.store(result_, kind_, exitCode); !problem.empty()) PrintError(env_, problem);
}

}  // namespace ostrel::cli
