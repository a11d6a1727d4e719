#include "production/BatchRun.h"

#include "production/PortChoice.h"

namespace ostrel::production {

namespace {
// Higher is worse; the order of the command line's exit codes.
int Severity(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done: return 0;
        case Outcome::Refused: return 1;
        case Outcome::Gone: return 2;
        case Outcome::NoAnswer: return 3;
    }
    return 1;
}
}  // namespace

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
    links.conversation = [setup, button] {
        return std::make_unique<ButtonConversation>(setup.loop, setup.portFactory,
                                                    std::make_unique<PinnedTap>(setup.devices.tap(), button), button,
                                                    setup.trafficLog);
    };
    links.update = [setup, button] {
        UpdatePlan plan = setup.update;
        if (plan.trafficLog.empty()) plan.trafficLog = setup.trafficLog;
        return std::make_unique<ButtonUpdate>(setup.loop, setup.portFactory,
                                              std::make_unique<PinnedTap>(setup.devices.tap(), button), button, plan);
    };
    return links;
}

void BatchRun::start() {
    for (auto& job : jobs_) job->start();
}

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

const JobResult* WorstResult(const std::vector<JobResult>& results) {
    const JobResult* worst = nullptr;
    for (const JobResult& result : results)
        if (!worst || Severity(result.outcome) > Severity(worst->outcome)) worst = &result;
    return worst;
}

}  // namespace ostrel::production
