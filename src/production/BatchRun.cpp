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
    for (const PresentDevice& button : buttons) {
        auto source = std::make_unique<PinnedTap>(setup.devices.tap(), button);
        auto conversation = std::make_unique<ButtonConversation>(setup.loop, setup.portFactory, std::move(source),
                                                                 button, setup.trafficLog);
        jobs_.push_back(std::make_unique<ButtonJob>(setup.loop, std::move(conversation), plan));
    }
    for (std::size_t index = 0; index < jobs_.size(); ++index)
        jobs_[index]->onChange = [this, index](const ButtonJob& job) {
            if (onChange) onChange(index, job);
        };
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
