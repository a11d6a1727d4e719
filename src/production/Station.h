#pragma once
// The production station: it serves every button that is plugged in, several at once, each with
// the same plan (write and verify the settings), and never the same button twice while it stays
// plugged in (known by its location, so a button that restarts under another port name is the same
// one; a listing that fails is no removal). It learns of buttons from the device sources' arrivals, as the windows do, and looks
// at what is present when it starts. Stopping lets the buttons in progress finish and takes no new
// ones.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "production/BatchRun.h"

namespace ostrel::production {

class Station {
public:
    Station(BatchSetup setup, JobPlan plan);
    ~Station();
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Called for each button before its job starts, with a copy of the plan the job will follow:
    // it may make the plan this button's own (a subscriber number of its own). What it returns
    // stops the button's job before it touches the button: the button is served as refused with
    // that reason.
    std::function<std::string(const PresentDevice&, JobPlan&)> prepareJob;
    // A button's serving begins (once, also when its port is tried again after it would not open).
    std::function<void(const PresentDevice&)> onStarted;
    std::function<void(const ButtonJob&)> onChange;
    // A button has been served (its port is closed by the time this runs).
    std::function<void(const JobResult&)> onServed;
    // A button's job ended before anything reached it (its new port would not open yet): it is
    // not served, and starts again soon. What prepareJob gave it is free again.
    std::function<void(const JobResult&)> onTriedTooSoon;

    void start();
    // Takes no new buttons; the ones in progress go on to their end.
    void stop();
    // Also cancels the updates in progress safely (ButtonJob::cancel).
    void cancel();
    bool stopping() const { return stopping_; }
    std::size_t inProgress() const { return jobs_.size(); }
    std::size_t served() const { return served_; }
    std::size_t succeeded() const { return succeeded_; }

private:
    void scan();
    // A device arrived: a look soon, and one when every new port is surely ready.
    void arrived();
    void settleLater();
    // A look within delayMs (a look already due sooner stands).
    void lookWithin(Millis delayMs);
    void serve(const PresentDevice& button);
    void finished(const std::string& key);
    // Ends a button's serving with the result it got (whether it is still plugged in is asked).
    void served(const std::string& key, const JobResult& result);
    // What tells the buttons apart here: the location, else the port.
    static std::string KeyOf(const PresentDevice& button);

    BatchSetup setup_;
    JobPlan plan_;
    std::unique_ptr<DeviceSource> listener_;
    OneShot soonLook_;
    Millis soonLookDueMs_ = 0;
    OneShot settledLook_;
    bool settledAgain_ = false;  // arrivals came while the settled look was pending
    Millis arrivalsRecentUntilMs_ = 0;  // a port that will not open before then may not be ready
    std::map<std::string, std::unique_ptr<ButtonJob>> jobs_;  // by KeyOf, the buttons in progress
    std::set<std::string> triedTooSoon_;  // KeyOf the buttons whose port is tried again
    std::set<std::string> done_;  // KeyOf the buttons served that are still plugged in
    std::size_t served_ = 0;
    std::size_t succeeded_ = 0;
    bool stopping_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel::production
