#pragma once
// The records of the jobs that change buttons (write, set, update, many buttons at once, the
// station): the database of this run, opened before any button is touched, and one record per
// job, stored before the job's success is told. Without a database the run records nothing.

#include <memory>
#include <string>
#include <vector>

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"
#include "production/ButtonJob.h"
#include "records/RecordStore.h"

namespace ostrel::cli {

class JobRecords {
public:
    // The database of this run: --db, else $OSTREL_DB, else the environment's default; none with
    // --no-record. False, with the problem printed, when it cannot be opened: the command ends
    // with exit code 2 before it has touched a button.
    bool open(const CliRequest& request, CliEnvironment& env);
    bool enabled() const { return store_ != nullptr; }
    records::RecordStore* store() const { return store_.get(); }

    // What every record of this run names: the settings file written, the firmware images offered.
    void setSettingsFile(const std::string& path);
    void setImagesFolder(const std::string& folder);

    // Whom the records give the subscriber number when it is not this button: "the button at
    // LOCATION (job N)". Empty when the number is free, is this button's, this button's location
    // is not known, or nothing is recorded.
    std::string otherOwnerOf(const std::string& acctn, const PresentDevice& button) const;

    // Stores the record of a finished job. Returns why it could not be stored; empty when it was,
    // or when this run records nothing.
    std::string store(const production::JobResult& result, records::JobKind kind, int exitCode);

private:
    std::unique_ptr<records::RecordStore> store_;
    std::string settingsFile_;
    std::string settingsSha256_;
    std::vector<records::ImageMark> images_;
    std::string release_;  // the release the images belong to, by their manifest
};

// The word a button's job gets when its record could not be stored: it is never told done.
inline constexpr const char* kNotRecorded = "the record could not be stored";

// The job of a command on one button (write, set, update). The command fills in what it learns of
// the button and the job; storeSuccess() stores the record before the command tells the success,
// and storeEnd() the record of a job that ended otherwise (once the button was reached).
class SingleJobRecord {
public:
    SingleJobRecord(JobRecords& records, CliEnvironment& env, records::JobKind kind);
    production::JobResult& result() { return result_; }
    // False, with the problem printed, when the record could not be stored: the command then
    // ends with exit code 1 instead of telling a success.
    bool storeSuccess();
    // Stores the record of a job that ended with exitCode, unless storeSuccess() did already.
    void storeEnd(int exitCode);

private:
    JobRecords& records_;
    CliEnvironment& env_;
    records::JobKind kind_;
    production::JobResult result_;
    Millis startedMs_;
    bool stored_ = false;
};

}  // namespace ostrel::cli
