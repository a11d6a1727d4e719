#include "production/Station.h"

#include <utility>
#include <vector>

#include "platform/DeviceRegistry.h"
#include "production/StationTimings.h"

namespace ostrel::production {

Station::Station(BatchSetup setup, JobPlan plan)
    : setup_(std::move(setup)), plan_(std::move(plan)), soonLook_(setup_.loop), settledLook_(setup_.loop) {}

Station::~Station() { *alive_ = false; }

void Station::start() {
    listener_ = setup_.devices.tap();
    listener_->onDeviceChange = [this](const DeviceChangeMessage& message) {
        // A removal is looked at at once, so that a button pulled and plugged again counts as new.
        if (message.event == DBT_DEVICEARRIVAL) arrived();
        else lookWithin(0);
    };
    scan();
}

void Station::stop() {
    stopping_ = true;
    soonLook_.cancel();
    settledLook_.cancel();
}

void Station::cancel() {
    stop();
    for (auto& [port, job] : jobs_) job->cancel();
}

void Station::arrived() {
    if (stopping_) return;
    arrivalsRecentUntilMs_ = setup_.loop.now() + kArrivalDelayMs;
    // At once, with the notices that come with it: a port that is not ready yet is tried again.
    lookWithin(kArrivalGatherMs);
    // And once all are surely ready, as the windows look. Later notices do not put that look off
    // (buttons plugged in one after another, or another program's device notices, would keep the
    // station from ever making it): they get one of their own after it.
    if (settledLook_.pending()) {
        settledAgain_ = true;
        return;
    }
    settleLater();
}

void Station::settleLater() {
    settledLook_.start(kSettledLookMs, [this] {
        scan();
        if (std::exchange(settledAgain_, false) && !stopping_) settleLater();
    });
}

void Station::lookWithin(Millis delayMs) {
    if (stopping_) return;
    const Millis due = setup_.loop.now() + delayMs;
    // A look already due sooner serves this one too.
    if (soonLook_.pending() && soonLookDueMs_ <= due) return;
    soonLookDueMs_ = due;
    soonLook_.start(delayMs, [this] { scan(); });
}

std::string Station::KeyOf(const PresentDevice& button) {
    // A button that restarts may come back under another port name: its location tells it is the
    // same one. Without a location its port is all there is.
    return button.location.empty() ? "port " + button.portName : "at " + button.location;
}

void Station::scan() {
    if (stopping_) return;
    const auto present = setup_.devices.enumerate(kOstrelInstancePath);
    // A listing that failed tells nothing: no button counts as removed, none as new.
    if (!present) return;
    std::set<std::string> keys;
    for (const PresentDevice& button : *present) keys.insert(KeyOf(button));
    // A served button that is gone may come back: it is new then.
    const auto gone = [&keys](const std::string& key) { return keys.count(key) == 0; };
    std::erase_if(done_, gone);
    std::erase_if(triedTooSoon_, gone);
    for (const PresentDevice& button : *present)
        if (jobs_.count(KeyOf(button)) == 0 && done_.count(KeyOf(button)) == 0) serve(button);
}

void Station::serve(const PresentDevice& button) {
    const std::string key = KeyOf(button);
    JobPlan plan = plan_;
    if (prepareJob) {
        if (std::string refused = prepareJob(button, plan); !refused.empty()) {
            JobResult result;
            result.button = button;
            result.finished = true;
            result.outcome = Outcome::Refused;
            result.reason = std::move(refused);
            return served(key, result);
        }
    }
    auto job = std::make_unique<ButtonJob>(setup_.loop, LinksFor(setup_, button), std::move(plan));
    ButtonJob& started = *job;
    jobs_[key] = std::move(job);
    started.onChange = [this, key](const ButtonJob& changed) {
        if (onChange) onChange(changed);
        if (!changed.finished()) return;
        // The job ends inside its own callback: it is let go from the loop.
        setup_.loop.post([this, key, alive = alive_] {
            if (*alive) finished(key);
        });
    };
    // A button tried again after its port would not open has been announced already.
    if (onStarted && triedTooSoon_.count(key) == 0) onStarted(button);
    started.start();
}

void Station::finished(const std::string& key) {
    auto found = jobs_.find(key);
    if (found == jobs_.end()) return;
    const JobResult result = found->second->result();
    jobs_.erase(found);  // closes the port
    served(key, result);
}

void Station::served(const std::string& key, const JobResult& result) {
    if (result.portNeverOpened && setup_.loop.now() < arrivalsRecentUntilMs_ && !stopping_) {
        // A port that has just appeared may not open yet: the button is tried again soon, and
        // counts as served only once it opens or its arrival is no longer recent.
        triedTooSoon_.insert(key);
        if (onTriedTooSoon) onTriedTooSoon(result);
        lookWithin(kPortNotReadyRetryMs);
        return;
    }
    // Served once while it stays plugged in. A button pulled meanwhile is new when it comes back:
    // a look soon frees it (one look for the buttons that finish together, not a listing each).
    // When the listing fails it is taken as still there: a later listing without it frees it.
    done_.insert(key);
    triedTooSoon_.erase(key);
    lookWithin(kFinishedGatherMs);
    ++served_;
    if (result.outcome == Outcome::Done) ++succeeded_;
    if (onServed) onServed(result);
}

}  // namespace ostrel::production
