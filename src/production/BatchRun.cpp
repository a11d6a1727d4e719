/*
 * Builds one ButtonJob per present button, each reaching its button through links made by
 * LinksFor. Each job's change is forwarded to the run's onChange together with the job's index.
 * start, cancel, finished and results each go over every job in order.
 */
#include "production/BatchRun.h"

#include "production/PortChoice.h"

namespace ostrel::production {


BatchRun::BatchRun(BatchSetup setup, const std::vector<PresentDevice>& buttons, const JobPlan& plan) {
    for (const PresentDevice& button : buttons)
        jobs_.push_back(std::make_unique<ButtonJob>(setup.loop, LinksFor(setup, button), plan));
    for (std::size_t index = 0; index < jobs_.size(); ++index)
        jobs_[index]->onChange = [this, index](const ButtonJob& job) {
            if (onChange) onChange(index, job);
        };
}

ButtonLinks LinksFor(const BatchSetup& setup, const PresentDevice& button) {
    ButtonLinks links;
    links.button = button;
    // One trail for the job's conversations and update: each finds the button where the one
    // before last saw it, and none takes another button for it.
    links.trail = std::make_shared<ButtonTrail>(button);
    // The factory keeps a copy of the setup and a share of the trail, so it can make a fresh
    // conversation whenever the job asks, after LinksFor has returned. The loop and the hub stay
    // references to the same objects.
    links.conversation = [setup, trail = links.trail] {
        auto conversation = std::make_unique<ButtonConversation>(
            setup.loop, setup.portFactory, std::make_unique<PinnedTap>(setup.devices.tap(), trail), trail->button,
            setup.trafficLog);
        conversation->logSecretValues(setup.logPasswords);
        return conversation;
    };
    links.update = [setup, trail = links.trail] {
        UpdatePlan plan = setup.update;
        // An update plan that names its own traffic log keeps it; otherwise the update logs to the
        // batch's file.
        if (plan.trafficLog.empty()) plan.trafficLog = setup.trafficLog;
        return std::make_unique<ButtonUpdate>(setup.loop, setup.portFactory,
                                              std::make_unique<PinnedTap>(setup.devices.tap(), trail), trail->button,
                                              plan);
    };
    return links;
}

void BatchRun::start() {
    for (auto& job : jobs_) job->start();
}

void BatchRun::cancel() {
    for (auto& job : jobs_) job->cancel();
}

// A run with no buttons counts as finished at once.
bool BatchRun::finished() const {
    for (const auto& job : jobs_)
        if (!job->finished()) return false;
    return true;
}

std::vector<JobResult> BatchRun::results() const {
    std::vector<JobResult> results;
    for (const auto& job : jobs_) results.push_back(job->result());
    return results;
}

}  // namespace ostrel::production
