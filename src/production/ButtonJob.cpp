/*
 * Runs one button's job as a chain of event-loop steps, each of which starts a conversation or
 * update operation and hands its outcome to then(), which either runs the next step or calls
 * finish(). start() chooses the path. Without an update it connects, asks for the versions and
 * runs the task. With one it may first connect to compare versions and back up, then gives the
 * port to a ButtonUpdate, reconnects to confirm the button and restore changed rows, and ends with
 * runTask(). conversation_ is always reset before update_ is made and the other way round, so only
 * one of them holds the port. Calls posted to the loop check alive_ so that a destroyed job is
 * left alone.
 */
#include "production/ButtonJob.h"

#include <algorithm>

#include "common/Cp1251.h"
#include "common/FirmwareImage.h"

namespace ostrel::production {

// Goes through ParamTable in its order and names each row whose values differ. Numbers compare
// whole. Texts compare only their first Size-1 characters, so with Size 4, "abcd" and "abcX" both
// keep "abc" and count as the same.
std::vector<std::string> DifferingRows(const TDeviceSettings& a, const TDeviceSettings& b) {
    std::vector<std::string> rows;
    for (const TParamRow& row : ParamTable) {
        bool same = false;
        if (row.Kind == pkString) {
            // The prefix that is compared; substr copes with texts shorter than Size-1.
            auto kept = [&row](const TDeviceSettings& record) { return record.text(row).substr(0, row.Size - 1); };
            same = kept(a) == kept(b);
        } else {
            same = a.number(row) == b.number(row);
        }
        if (!same) rows.emplace_back(row.Name);
    }
    return rows;
}

ButtonJob::ButtonJob(EventLoop& loop, ButtonLinks links, JobPlan plan)
    : loop_(loop), links_(std::move(links)), plan_(std::move(plan)) {
    // Set at construction so that even a job that ends before any answer reports which button it
    // was for.
    result_.button = links_.button;
}

// Any outcome other than Done ends the whole job with that outcome. Only Done runs next, so no
// step after it ever sees a failed operation.
ButtonConversation::Finished ButtonJob::then(Step next) {
    return [this, next = std::move(next)](Outcome outcome) {
        if (outcome != Outcome::Done) return finish(outcome);
        next();
    };
}

void ButtonJob::enter(const std::string& stage) {
    // Clears the row count and the transfer percent so that the new stage does not show the old
    // stage's progress; onChange is raised on every stage change.
    stage_ = stage;
    rowsDone_ = 0;
    transferPercent_ = -1;
    if (onChange) onChange(*this);
}

RowProgress ButtonJob::rowProgress() {
    return [this](long rows) {
        // Repeated counts are dropped, so onChange fires only when the number of rows done
        // actually moves.
        if (rows == rowsDone_) return;
        rowsDone_ = rows;
        if (onChange) onChange(*this);
    };
}

void ButtonJob::start() {
    startedMs_ = loop_.now();
    // Without an update nothing has to be learnt beforehand: connect, then model and versions,
    // then the task.
    if (!plan_.update) return connect([this] { queryVersions([this] { runTask(); }); });
    auto update = [this] { runUpdate([this] { afterUpdate([this] { runTask(); }); }); };
    // With an update but neither a backup saver nor an if-newer version, the main program has
    // nothing to tell first, so the updater gets the port at once.
    if (!plan_.backup && plan_.ifNewerThan.empty()) return update();
    conversation_ = links_.conversation();
    enter("connecting");
    conversation_->connect([this, update](Outcome outcome) {
        // A button left in its boot-loader updater by a cut-off update has no settings to read:
        // the update finishes it first.
        if (outcome == Outcome::Refused && conversation_->controller().DeviceState.has(dsUpdater)) {
            result_.notes.push_back("no backup: the button runs its boot-loader updater (an update was cut off)");
            // The restore that was asked for cannot happen, and the result says why.
            if (plan_.restore) {
                result_.notRestored = kNotRestoredInBootLoader;
                result_.notes.push_back(kNotRestoredInBootLoader);
            }
            return update();
        }
        // Builds the usual continuation and applies it to this outcome at once, so any failure
        // other than the boot-loader case ends the job here.
        then([this, update] {
            queryVersions([this, update] {
                // A button already on the images' version is neither backed up nor updated; the
                // task runs on this same conversation.
                if (runsImagesVersion()) {
                    result_.upToDate = true;
                    result_.notes.push_back("already up to date");
                    return runTask();
                }
                if (!plan_.backup) return update();
                backUp(update);
            });
        })(outcome);
    });
}

bool ButtonJob::runsImagesVersion() const {
    const std::string running = conversation_->controller().SoftVersion;
    // False when no if-newer version was given or the running version is unknown; otherwise true
    // unless the images are newer.
    return !plan_.ifNewerThan.empty() && !running.empty() &&
           CheckSoftVersion(running, plan_.ifNewerThan) != kReferenceIsNewer;
}

void ButtonJob::cancel() {
    // Conversation operations are not interrupted. The flag stops runUpdate from starting and
    // makes finish() mark a non-Done result as interrupted.
    cancelled_ = true;
    if (update_) update_->cancel();
}

void ButtonJob::noteReach() {
    // Called before conversation_ is dropped (in connect and finish), so that the old
    // conversation's portOpened is not lost with it.
    if (conversation_ && conversation_->portOpened()) reachedButton_ = true;
}

void ButtonJob::connect(Step next) {
    noteReach();
    conversation_.reset();  // the port is free before it is opened again
    conversation_ = links_.conversation();
    // Hands the subscriber number found so far, empty until a backup or write sets it, to the new
    // controller's traffic log.
    conversation_->controller().TrafficLogSubscriber = result_.subscriber;
    enter("connecting");
    conversation_->connect(then(std::move(next)));
}

void ButtonJob::queryVersions(Step next) {
    enter("asking for the versions");
    // c refers to the current conversation's controller, which stays the same through the three
    // queries because conversation_ is not replaced between them.
    TAlarmButtonController& c = conversation_->controller();
    // The configurator's order: model, hardware version, software version.
    conversation_->query(dcMODEL, then([this, &c, next = std::move(next)] {
        result_.model = Cp1251ToUtf8(c.Model);
        // Raw copies in the controller's encoding, compared byte for byte by confirmIdentity after
        // the restart.
        modelBefore_ = c.Model;
        conversation_->query(dcHardVersion, then([this, &c, next = std::move(next)] {
            result_.hardVersion = Cp1251ToUtf8(c.HardVersion);
            hardBefore_ = c.HardVersion;
            conversation_->query(dcSoftVersion, then([this, &c, next = std::move(next)] {
                // softwareAfter starts equal to softwareBefore, so a job that never updates
                // reports one version for both.
                result_.softwareBefore = result_.softwareAfter = Cp1251ToUtf8(c.SoftVersion);
                next();
            }));
        }));
    }));
}

void ButtonJob::backUp(Step next) {
    enter("reading settings for the backup");
    // A read with any refused row ends Refused, and then() ends the job, so only complete reads
    // are stored and only they set haveBackup_.
    conversation_->readSettings(backup_, rowProgress(), then([this, next = std::move(next)] {
        std::string error;
        // The backup is named after the button the trail now shows when there is a trail,
        // otherwise after the button the job began with.
        result_.backupFile = plan_.backup(links_.trail ? links_.trail->button : links_.button, backup_, error);
        if (result_.backupFile.empty()) {
            // Nothing is changed on a button whose settings could not be kept.
            result_.reason = "no backup, so no update: " + error;
            return finish(Outcome::Refused);
        }
        haveBackup_ = true;
        result_.subscriber = Cp1251ToUtf8(SubscriberOf(backup_));
        result_.notes.push_back("settings saved to " + result_.backupFile);
        next();
    }));
}

void ButtonJob::runUpdate(Step next) {
    // Checked before the port changes hands, so a cancelled job never starts an update.
    if (cancelled_) {
        result_.reason = "interrupted before the update; the software was not changed";
        return finish(Outcome::Refused);
    }
    reachedButton_ = true;  // the updater's controller opens the port and waits for it by itself
    conversation_.reset();  // the updater's own controller takes the port
    update_ = links_.update();
    update_->onChange = [this, next = std::move(next)] {
        const ButtonUpdate& u = *update_;
        if (!u.hardVersion().empty()) result_.hardVersion = u.hardVersion();
        // The update's before-version is used only when no query filled it earlier.
        if (!u.softwareBefore().empty() && result_.softwareBefore.empty()) result_.softwareBefore = u.softwareBefore();
        if (!u.finished()) {
            stage_ = u.stage();
            rowsDone_ = 0;
            // For example, 300 of 1200 bytes sent gives 25; without a byte total the value is -1.
            transferPercent_ = u.bytesTotal() > 0 ? static_cast<int>(100 * u.bytesDone() / u.bytesTotal()) : -1;
            if (onChange) onChange(*this);
            return;
        }
        result_.softwareAfter = u.softwareAfter();
        result_.upToDate = u.upToDate();
        if (u.upToDate()) result_.notes.push_back(u.reason());
        // The update ends inside its own report: it is let go from the loop.
        loop_.post([this, next, alive = alive_] {
            // The job may have been destroyed between the report and this posted call.
            if (!*alive) return;
            const Outcome outcome = update_->outcome();
            const std::string reason = update_->reason();
            // Released before next(), which may connect and needs the port free.
            update_.reset();
            if (outcome != Outcome::Done) {
                result_.reason = reason;
                // The button did not come back, but another one showed up where it was.
                if (const std::string strangers = links_.trail ? links_.trail->strangersText() : std::string();
                    !strangers.empty())
                    result_.reason += "; " + strangers + " and was left alone";
                return finish(outcome);
            }
            next();
        });
    };
    update_->start();
}

void ButtonJob::afterUpdate(Step next) {
    // Only a complete read kept in a file is compared and brought back: a button that had no
    // backup keeps what its new software has.
    if (!haveBackup_ || result_.upToDate) return next();
    // The button restarted during the update, so a fresh conversation is needed before anything is
    // read.
    connect([this, next = std::move(next)] {
        confirmIdentity([this, next] {
            enter("reading settings after the update");
            conversation_->readSettings(readBack_, rowProgress(), then([this, next] {
                result_.changedByUpdate = DifferingRows(backup_, readBack_);
                // Nothing changed: no restore and no note.
                if (result_.changedByUpdate.empty()) return next();
                std::string names;
                for (const std::string& name : result_.changedByUpdate) names += (names.empty() ? "" : ", ") + name;
                result_.notes.push_back("the new software changed settings: " + names);
                if (!plan_.restore) {
                    result_.notes.push_back("the backup " + result_.backupFile + " holds the old ones (--restore writes them back)");
                    return next();
                }
                const std::string subscriberNow = Cp1251ToUtf8(SubscriberOf(readBack_));
                // With a location the port identifies the button. Without one, a subscriber number
                // unlike the backup's stops the restore.
                if (links_.button.location.empty() && subscriberNow != result_.subscriber) {
                    // Without a location only the subscriber number could tell that this is the
                    // button the backup came from, and it differs.
                    result_.notRestored = "settings not restored: the button's subscriber number is now \"" +
                                          subscriberNow + "\", not the backup's, and its port tells no location";
                    result_.reason = result_.notRestored + "; the backup is " + result_.backupFile;
                    return finish(Outcome::Refused);
                }
                enter("restoring the backup");
                // Set before any row goes out, because even a partly finished restore has sent
                // settings.
                result_.settingsSent = true;
                restoreRows(0, [this, next] {
                    enter("verifying the restored settings");
                    // The verification compares the whole table against the backup, not only the
                    // rows that were restored.
                    conversation_->readSettings(readBack_, rowProgress(), then([this, next] {
                        result_.differences = DifferingRows(backup_, readBack_);
                        if (!result_.differences.empty()) return finish(Outcome::Refused);
                        result_.restored = true;
                        result_.notes.push_back("restored the settings from " + result_.backupFile);
                        next();
                    }));
                });
            }));
        });
    });
}

void ButtonJob::confirmIdentity(Step next) {
    enter("checking it is the same button");
    TAlarmButtonController& c = conversation_->controller();
    conversation_->query(dcMODEL, then([this, &c, next = std::move(next)] {
        const std::string model = c.Model;
        // The model is copied before the second query, so the comparison uses the model this query
        // returned.
        conversation_->query(dcHardVersion, then([this, &c, model, next] {
            if (model == modelBefore_ && c.HardVersion == hardBefore_) return next();
            result_.notRestored = "settings not restored: a different button answered";
            result_.reason = "a different button answered after the restart (model " + Cp1251ToUtf8(model) +
                             ", hardware " + Cp1251ToUtf8(c.HardVersion) + "; this one is model " + result_.model +
                             ", hardware " + result_.hardVersion + "); it was left alone, the backup is " +
                             result_.backupFile;
            finish(Outcome::Refused);
        }));
    }));
}

void ButtonJob::restoreRows(std::size_t index, Step next) {
    // Only what the update changed goes back, then "save" keeps it.
    if (index == result_.changedByUpdate.size()) return conversation_->save(then(std::move(next)));
    const TParamRow* row = FindParam(result_.changedByUpdate[index]);
    // A name FindParam does not know is skipped rather than ending the restore.
    if (row == nullptr) return restoreRows(index + 1, std::move(next));
    conversation_->writeSetting(backup_, *row, then([this, index, next = std::move(next)] {
        // Reports index+1 rows done, for example 3 after the third row.
        rowProgress()(static_cast<long>(index + 1));
        restoreRows(index + 1, next);
    }));
}

void ButtonJob::runTask() {
    // After an update the job has no conversation yet; the versions are the update's, the model
    // is asked for when nothing asked before.
    if (!conversation_ && (plan_.task != JobTask::Info || result_.model.empty()))
        return connect([this] {
            // A conversation now exists, so the recursive call goes on to the switch.
            if (!result_.model.empty()) return runTask();
            conversation_->query(dcMODEL, then([this] {
                result_.model = Cp1251ToUtf8(conversation_->controller().Model);
                runTask();
            }));
        });
    switch (plan_.task) {
        case JobTask::Info:
            return finish(Outcome::Done);
        case JobTask::Read:
            enter("reading settings");
            return conversation_->readSettings(result_.settings, rowProgress(),
                                               then([this] { finish(Outcome::Done); }));
        case JobTask::Write:
            enter("writing settings");
            result_.settingsSent = true;
            return conversation_->writeSettings(plan_.settings, rowProgress(), then([this] {
                result_.subscriber = Cp1251ToUtf8(SubscriberOf(plan_.settings));  // the number it holds now
                if (!plan_.verify) return finish(Outcome::Done);
                enter("verifying");
                conversation_->readSettings(readBack_, rowProgress(), then([this] {
                    result_.differences = DifferingRows(plan_.settings, readBack_);
                    finish(result_.differences.empty() ? Outcome::Done : Outcome::Refused);
                }));
            }));
        case JobTask::Set:
            if (!plan_.prepareSet) {
                enter("writing settings");
                result_.settingsSent = true;
                result_.settings = plan_.settings;
                return setRows(0);
            }
            // The checks look at the whole configuration: the button's current one with the rows.
            enter("reading settings");
            // A plain callback rather than then(), because Refused is accepted here: the button's
            // refused rows keep their plan values and are listed in unreadRows.
            return conversation_->readSettings(plan_.settings, rowProgress(), [this](Outcome outcome) {
                if (outcome != Outcome::Done && outcome != Outcome::Refused) return finish(outcome);
                result_.settingsBefore = plan_.settings;
                result_.unreadRows = conversation_->refusedRows();
                // prepareSet may put values in, add rows to plan_.rows and add notes; a non-empty
                // answer stops the job before anything is written.
                if (const std::string why = plan_.prepareSet(plan_.settings, plan_.rows, result_.notes); !why.empty()) {
                    result_.checksFailed = true;
                    result_.reason = why;
                    return finish(Outcome::Refused);
                }
                result_.settings = plan_.settings;
                enter("writing settings");
                result_.settingsSent = true;
                setRows(0);
            });
    }
}

void ButtonJob::setRows(std::size_t index) {
    if (index == plan_.rows.size()) return saveAfterRows();
    const TParamRow* row = FindParam(plan_.rows[index]);
    // An unknown row name ends the job Refused; rows written before it stay on the button.
    if (row == nullptr) {
        result_.reason = "no setting " + plan_.rows[index];
        return finish(Outcome::Refused);
    }
    // Not then(), so that Refused goes on to the next row while any other failure ends the job.
    conversation_->writeSetting(plan_.settings, *row, [this, index](Outcome outcome) {
        // A refused row does not stop the others, as in the write chain.
        if (outcome == Outcome::Refused) {
            refusedSetRows_.push_back(plan_.rows[index]);
        } else if (outcome != Outcome::Done) {
            return finish(outcome);
        } else {
            result_.rowsTaken.push_back(plan_.rows[index]);
        }
        rowProgress()(static_cast<long>(index + 1));
        setRows(index + 1);
    });
}

void ButtonJob::saveAfterRows() {
    auto end = [this] {
        // With every row taken the job is Done; otherwise the reason lists the refused rows and
        // the job ends Refused.
        if (refusedSetRows_.empty()) return finish(Outcome::Done);
        std::string names;
        for (const std::string& name : refusedSetRows_) names += (names.empty() ? "" : ", ") + name;
        result_.reason = "the button refused: " + names;
        finish(Outcome::Refused);
    };
    // Like the write chain, "save" follows even when a row was refused: the accepted ones are kept.
    if (!plan_.save) return end();
    // A save that does not end Done ends the job through then() with its own outcome, before end
    // runs.
    conversation_->save(then(end));
}

void ButtonJob::finish(Outcome outcome) {
    result_.outcome = outcome;
    result_.interrupted = cancelled_ && outcome != Outcome::Done;
    // Set rows refused one by one take precedence over the conversation's own list.
    if (conversation_) result_.refusedRows = conversation_->refusedRows();
    if (!refusedSetRows_.empty()) result_.refusedRows = refusedSetRows_;
    // A failure without a reason gets either the verify differences or the conversation's last
    // problem.
    if (outcome != Outcome::Done && result_.reason.empty()) {
        if (!result_.differences.empty()) {
            std::string names;
            for (const std::string& name : result_.differences) names += (names.empty() ? "" : ", ") + name;
            result_.reason = "verify failed: the button holds other values of " + names;
        } else if (conversation_) {
            result_.reason = conversation_->problem();
        }
    }
    // The port is let go at once: a station serves the next button on it.
    loop_.post([this, alive = alive_] {
        if (*alive) conversation_.reset();
    });
    noteReach();
    // Gone counts as a port that never opened only when neither a conversation nor the updater
    // reached the button.
    result_.portNeverOpened = outcome == Outcome::Gone && !reachedButton_;
    result_.elapsedMs = loop_.now() - startedMs_;
    result_.finished = true;
    stage_ = outcome == Outcome::Done ? "done" : "failed";
    if (onChange) onChange(*this);
}

}  // namespace ostrel::production
