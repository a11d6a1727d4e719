#include "production/Station.h"

#include <vector>

#include "controller/ControllerTimings.h"
#include "platform/DeviceRegistry.h"

namespace ostrel::production {

Station::Station(BatchSetup setup, JobPlan plan)
    : setup_(std::move(setup)), plan_(std::move(plan)), scanTimer_(setup_.loop) {}

Station::~Station() { *alive_ = false; }

void Station::start() {
    listener_ = setup_.devices.tap();
    listener_->onDeviceChange = [this](const DeviceChangeMessage& message) {
        // A new port needs a moment before it can be opened, as the controller knows; a removal
        // is looked at at once, so that a button pulled and plugged again counts as new.
        scanLater(message.event == DBT_DEVICEARRIVAL ? kArrivalDelayMs : 0);
    };
    scan();
}

void Station::stop() {
    stopping_ = true;
    scanTimer_.cancel();
}

void Station::cancel() {
    stop();
    for (auto& [port, job] : jobs_) job->cancel();
}

void Station::scanLater(Millis delayMs) {
    if (stopping_) return;
    scanTimer_.start(delayMs, [this] { scan(); });
}

void Station::scan() {
    if (stopping_) return;
    const std::vector<PresentDevice> present =
        setup_.devices.enumerate(kOstrelInstancePath).value_or(std::vector<PresentDevice>{});
    std::set<std::string> ports;
    for (const PresentDevice& button : present) ports.insert(button.portName);
    // A served button that is gone may come back: it is new then.
    std::erase_if(done_, [&ports](const std::string& port) { return ports.count(port) == 0; });
    for (const PresentDevice& button : present)
        if (jobs_.count(button.portName) == 0 && done_.count(button.portName) == 0) serve(button);
}

void Station::serve(const PresentDevice& button) {
    auto job = std::make_unique<ButtonJob>(setup_.loop, LinksFor(setup_, button), plan_);
    ButtonJob& started = *job;
    jobs_[button.portName] = std::move(job);
    const std::string port = button.portName;
    started.onChange = [this, port](const ButtonJob& changed) {
        if (onChange) onChange(changed);
        if (!changed.finished()) return;
        // The job ends inside its own callback: it is let go from the loop.
        setup_.loop.post([this, port, alive = alive_] {
            if (*alive) finished(port);
        });
    };
    if (onStarted) onStarted(button);
    started.start();
}

void Station::finished(const std::string& port) {
    auto found = jobs_.find(port);
    if (found == jobs_.end()) return;
    const JobResult result = found->second->result();
    jobs_.erase(found);  // closes the port
    // Served once while it stays plugged in; a button pulled meanwhile is new when it comes back.
    const auto present = setup_.devices.enumerate(kOstrelInstancePath).value_or(std::vector<PresentDevice>{});
    for (const PresentDevice& button : present)
        if (button.portName == port) done_.insert(port);
    ++served_;
    if (result.outcome == Outcome::Done) ++succeeded_;
    if (onServed) onServed(result);
}

}  // namespace ostrel::production
