#pragma once
// Several in-process buttons and a batch over all of them, on virtual time.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "common/TestFolder.h"

#include "production/BatchRun.h"
#include "simulator/testing/InProcessButtons.h"

namespace ostrel::production::testing {

// Far beyond any wait of a job: a batch that reaches it hangs.
inline constexpr Millis kBatchHangLimitMs = 10 * 60 * 1000;

inline JobPlan PlanFor(JobTask task) {
    JobPlan plan;
    plan.task = task;
    return plan;
}

inline JobPlan WritePlan(const TDeviceSettings& settings, bool verify) {
    JobPlan plan = PlanFor(JobTask::Write);
    plan.settings = settings;
    plan.verify = verify;
    return plan;
}

class BatchRig {
public:
    explicit BatchRig(const std::vector<sim::SimOptions>& buttons) {
        for (const sim::SimOptions& options : buttons) buttons_.add(options);
    }

    // Runs plan on every button until each job has ended.
    std::vector<JobResult> run(const JobPlan& plan) {
        const std::vector<PresentDevice> present = *hub_.enumerate("");
        BatchRun batch(setup(), present, plan);
        batch.start();
        EXPECT_TRUE(buttons_.loop().advanceUntil([&] { return batch.finished(); }, kBatchHangLimitMs));
        return batch.results();
    }

    // With the traffic log on, as the programs run: with it off every line costs the controller a
    // blocking millisecond, which on one loop adds up over the buttons.
    BatchSetup setup() {
        UpdatePlan update;
        update.imagesDir = (folder_ / "images/").string();
        update.logDir = folder_.string() + "/";
        return BatchSetup{buttons_.loop(), buttons_.portFactory(), hub_, (folder_ / "traffic.log").string(), update};
    }
    sim::InProcessButtons& buttons() { return buttons_; }
    DeviceSourceHub& hub() { return hub_; }

private:
    sim::InProcessButtons buttons_;
    DeviceSourceHub hub_{buttons_.deviceSource()};
    std::filesystem::path folder_ = ostrel::testing::TestFolderFor("production");
};

}  // namespace ostrel::production::testing
