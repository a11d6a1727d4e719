#pragma once
// Many buttons at once: one ButtonJob per button, all on the one event loop. A button that fails,
// hangs or is pulled out ends only its own job; the run is over when every job is.

#include <functional>
#include <memory>
#include <vector>

#include "production/ButtonJob.h"
#include "production/DeviceSourceHub.h"

namespace ostrel::production {

struct BatchSetup {
    EventLoop& loop;
    SerialPortFactory portFactory;
    DeviceSourceHub& devices;  // each button's controller hears a tap of it, narrowed to its button
    std::string trafficLog;  // shared by every button's controller; empty for none
    UpdatePlan update;       // for a plan with an update
    bool logPasswords = false;  // secret settings logged as they are, not masked
};

// How a job of this setup reaches its button: each conversation and update through a tap of the
// hub narrowed to the button (by its location, else its port).
ButtonLinks LinksFor(const BatchSetup& setup, const PresentDevice& button);

class BatchRun {
public:
    BatchRun(BatchSetup setup, const std::vector<PresentDevice>& buttons, const JobPlan& plan);

    // Raised with the job whose stage or rows changed (also when it finished).
    std::function<void(std::size_t index, const ButtonJob& job)> onChange;

    void start();
    // Ctrl-C: updates in progress are cancelled safely (ButtonJob::cancel).
    void cancel();
    bool finished() const;
    std::size_t size() const { return jobs_.size(); }
    const ButtonJob& job(std::size_t index) const { return *jobs_[index]; }
    std::vector<JobResult> results() const;

private:
    std::vector<std::unique_ptr<ButtonJob>> jobs_;
};

}  // namespace ostrel::production
