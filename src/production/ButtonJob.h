#pragma once
// One button's share of a batch: connect, learn its model and versions, then read, write (and
// verify) or set its settings, and keep the result with its reason and time. Each step starts when
// the one before has ended, from the event loop; nothing waits, so any number of jobs run side by
// side.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/ParameterTable.h"
#include "production/ButtonConversation.h"
#include "production/ButtonUpdate.h"
#include "production/PortChoice.h"

namespace ostrel::production {

enum class JobTask {
    Info,   // model and versions only
    Read,   // all settings into the result
    Write,  // all settings from the plan, "save", and with verify a read-back
    Set,    // the plan's rows one by one, then "save" unless told not to
};

// Stores a backup of a button's settings; returns the file's name, or empty with error set.
using BackupSaver =
    std::function<std::string(const PresentDevice& button, const TDeviceSettings& settings, std::string& error)>;

struct JobPlan {
    JobTask task = JobTask::Info;
    TDeviceSettings settings;        // Write: the record; Set: holds the rows' values
    std::vector<std::string> rows;   // Set: the rows to write, in order
    bool verify = false;             // Write: read back and compare
    bool save = true;                // Set: "save" after the rows
    // Set: called with the button's current settings (rows it refused to tell left as read), the
    // rows and the result's notes; puts the rows' values in, may add rows that must go out with them
    // (and say why in a note) and checks the whole record. Returns why it must not be written
    // (empty: go on). Without it the rows go out from settings as they are.
    std::function<std::string(TDeviceSettings& record, std::vector<std::string>& rows,
                              std::vector<std::string>& notes)>
        prepareSet;
    // A firmware update before the task. With a backup saver the settings are read and stored
    // first, and read again after the update; restore writes the backup back (and verifies it)
    // when they differ.
    bool update = false;
    // update --if-newer: the images' version. A button that runs it (or a newer one) is neither
    // backed up nor restarted: it is told up to date after its versions are asked.
    std::string ifNewerThan;
    BackupSaver backup;
    bool restore = false;
};

// Why nothing was restored for a button found in its boot-loader updater.
inline constexpr const char* kNotRestoredInBootLoader =
    "settings not restored: no backup (the button was in its boot loader)";

struct JobResult {
    PresentDevice button;
    std::string subscriber;                 // its ACCTN once read (UTF-8), empty until then
    // In UTF-8, empty until known.
    std::string model;
    std::string hardVersion;
    std::string softwareBefore;
    std::string softwareAfter;
    bool finished = false;
    bool interrupted = false;               // Ctrl-C stopped it before it was done (the safe way)
    Outcome outcome = Outcome::Done;
    std::string reason;                     // what went wrong; empty when Done
    std::vector<std::string> refusedRows;   // rows the button refused
    bool checksFailed = false;              // Set: the settings would fail the checks; nothing written
    bool settingsSent = false;              // Write, Set: rows of the settings went to the button
    std::vector<std::string> differences;   // Write with verify: "NAME" of each row that reads otherwise
    TDeviceSettings settings;               // Read: the settings read; Set: the record the rows went out from
    // Set: the settings before (rows the button would not tell are in unreadRows) and the rows it
    // took, so that each change can be told as for one button.
    TDeviceSettings settingsBefore;
    std::vector<std::string> unreadRows;
    std::vector<std::string> rowsTaken;
    Millis elapsedMs = 0;
    // The job ended before anything reached the button: its port would not open (or it was gone
    // before it could be opened). A port that has just appeared may not open yet.
    bool portNeverOpened = false;
    // An update's: whether it had nothing to do, the backup's file, the settings it changed.
    bool upToDate = false;
    std::string backupFile;
    std::vector<std::string> changedByUpdate;
    bool restored = false;
    std::string notRestored;                // why a restore asked for was not done (empty: done or not asked)
    std::vector<std::string> notes;         // what the technician should know besides the result
};

// Named rows whose values differ between two records ("NAME"), in table order. Texts compare as
// far as the button keeps them (Size-1 bytes up to the first NUL).
std::vector<std::string> DifferingRows(const TDeviceSettings& a, const TDeviceSettings& b);

// How a job reaches its button: a conversation for commands, the updater's logic for an update.
// Only one of them has the port at a time; each is made anew when its turn comes.
struct ButtonLinks {
    PresentDevice button;
    std::shared_ptr<ButtonTrail> trail;  // where the button is now, and who showed up in its place
    std::function<std::unique_ptr<ButtonConversation>()> conversation;
    std::function<std::unique_ptr<ButtonUpdate>()> update;
};

class ButtonJob {
public:
    ButtonJob(EventLoop& loop, ButtonLinks links, JobPlan plan);
    ~ButtonJob() { *alive_ = false; }
    ButtonJob(const ButtonJob&) = delete;
    ButtonJob& operator=(const ButtonJob&) = delete;

    // Raised when the stage, the row count or an image's progress changes, and once when the job
    // has finished.
    std::function<void(const ButtonJob&)> onChange;

    void start();
    // Ctrl-C: an update in progress is cancelled safely and none is started; what talks to the
    // button's main program (reading, writing, restoring) goes on to its end, which comes soon.
    void cancel();
    bool finished() const { return result_.finished; }
    const JobResult& result() const { return result_; }
    // What the job does now ("connecting", "writing settings", ...), and the rows of a chain.
    const std::string& stage() const { return stage_; }
    long rowsDone() const { return rowsDone_; }
    // How much of the image an update sends now has gone, 0-100; -1 while no image is sent.
    int transferPercent() const { return transferPercent_; }

private:
    using Step = std::function<void()>;
    // Runs an operation's outcome: on Done the next step, otherwise the job ends with it.
    ButtonConversation::Finished then(Step next);
    void enter(const std::string& stage);
    // A conversation of its own (the port opened, the main program ready), then next.
    void connect(Step next);
    void queryVersions(Step next);
    void backUp(Step next);
    // With ifNewerThan: whether the button's main program is that version or a newer one.
    bool runsImagesVersion() const;
    void runUpdate(Step next);
    void afterUpdate(Step next);
    // After a restart: the button that answers must be the one the job began with.
    void confirmIdentity(Step next);
    void restoreRows(std::size_t index, Step next);
    void runTask();
    void setRows(std::size_t index);
    void saveAfterRows();
    void finish(Outcome outcome);
    // Notes whether the conversation about to be let go had opened its port.
    void noteReach();
    RowProgress rowProgress();

    EventLoop& loop_;
    ButtonLinks links_;
    std::unique_ptr<ButtonConversation> conversation_;
    std::unique_ptr<ButtonUpdate> update_;
    JobPlan plan_;
    JobResult result_;
    TDeviceSettings readBack_;
    TDeviceSettings backup_;
    bool haveBackup_ = false;  // backup_ holds a complete read that was stored in a file
    std::string modelBefore_;  // as the main program told them before the update (raw)
    std::string hardBefore_;
    std::vector<std::string> refusedSetRows_;
    bool cancelled_ = false;
    // A port of the button was opened, by a conversation or an update: the button may have heard
    // from the job.
    bool reachedButton_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string stage_;
    long rowsDone_ = 0;
    int transferPercent_ = -1;
    Millis startedMs_ = 0;
};

}  // namespace ostrel::production
