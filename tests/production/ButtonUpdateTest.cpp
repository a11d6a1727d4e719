// Updates in a batch against in-process buttons: side by side, with backups before them, the
// settings read again after them and restored when the new software reset them, and only when
// needed with ifNewer.
#include <gtest/gtest.h>

#include <filesystem>

#include "BatchRig.h"
#include "production/ResultTable.h"
#include "simulator/ButtonSettings.h"
#include "simulator/ImageMaker.h"

namespace ostrel::production::testing {
namespace {

class ButtonUpdateTest : public ::testing::Test {
protected:
    void SetUp() override { sim::writeImages(setup().update.imagesDir, sim::ImageSet{}); }
    BatchSetup setup() { return rig.setup(); }

    static TDeviceSettings Own() {
        TDeviceSettings settings = sim::defaultSettings();
        settings.setText(*FindParam("APNN1"), "kept.apn");
        settings.setNumber(*FindParam("PINGT"), 77);
        return settings;
    }
    // A backup saver that keeps the record in memory and names it after the port.
    JobPlan UpdatePlanWithBackup(bool restore) {
        JobPlan plan = PlanFor(JobTask::Info);
        plan.update = true;
        plan.restore = restore;
        plan.backup = [this](const PresentDevice& button, const TDeviceSettings& settings, std::string&) {
            backups[button.portName] = settings;
            return "backup-of-" + button.portName;
        };
        return plan;
    }

    BatchRig rig{std::vector<sim::SimOptions>(3)};
    std::map<std::string, TDeviceSettings> backups;
};

TEST_F(ButtonUpdateTest, BacksUpUpdatesAndRestoresWhatTheNewSoftwareReset) {
    sim::SimOptions resetting;
    resetting.resetSettingsOnUpdate = true;
    rig.buttons().add(resetting);
    for (std::size_t i = 0; i < rig.buttons().size(); ++i) rig.buttons().button(i).settings().load(Own());

    for (const bool restore : {false, true}) {
        SCOPED_TRACE(restore ? "restore" : "no restore");
        if (restore)  // the simulated button took the new software already: an older one again
            for (std::size_t i = 0; i < rig.buttons().size(); ++i) rig.buttons().button(i).settings().load(Own());
        sim::ImageSet images;
        images.programVersion = restore ? "2.1.7.0" : "2.1.6.0";
        sim::writeImages(setup().update.imagesDir, images);
        const std::vector<JobResult> results = rig.run(UpdatePlanWithBackup(restore));
        ASSERT_EQ(results.size(), 4u);
        for (std::size_t i = 0; i < results.size(); ++i) {
            const JobResult& r = results[i];
            SCOPED_TRACE(r.button.portName);
            EXPECT_EQ(r.outcome, Outcome::Done) << r.reason;
            EXPECT_EQ(r.softwareBefore, restore ? "2.1.6.0" : "2.1.5.7");
            EXPECT_EQ(r.softwareAfter, images.programVersion);
            EXPECT_EQ(r.backupFile, "backup-of-" + r.button.portName);
            EXPECT_EQ(backups[r.button.portName], Own());
            const bool resets = i == 3;
            EXPECT_EQ(!r.changedByUpdate.empty(), resets);
            EXPECT_EQ(r.restored, resets && restore);
            const TDeviceSettings& now = rig.buttons().button(i).settings().stored();
            if (resets && !restore)
                EXPECT_EQ(now, sim::defaultSettings());
            else
                EXPECT_EQ(now, Own());
        }
    }
}

// A button left in its boot-loader updater by a cut-off update has no settings to back up: its
// update goes on, nothing is written back (not the empty record a backup never filled), and the
// result says why; the buttons beside it get their backups back.
TEST_F(ButtonUpdateTest, AButtonFoundInItsUpdaterIsUpdatedAndNothingIsRestoredOntoIt) {
    for (std::size_t i = 0; i < rig.buttons().size(); ++i) rig.buttons().button(i).settings().load(Own());
    sim::SimOptions cutOff;
    cutOff.resetSettingsOnUpdate = true;
    cutOff.unplugAfter = {"uloader"};  // the first update stops with the updater image running
    sim::SimulatedButton& left = rig.buttons().add(cutOff);
    left.settings().load(Own());
    JobPlan first = PlanFor(JobTask::Info);
    first.update = true;
    BatchRun cut(setup(), {rig.hub().enumerate("")->back()}, first);
    cut.start();
    ASSERT_TRUE(rig.buttons().loop().advanceUntil([&] { return cut.finished(); }, kBatchHangLimitMs));
    left.plug();
    rig.buttons().loop().advance(1000);
    ASSERT_EQ(left.running(), sim::RunningImage::Updater);

    const std::vector<JobResult> results = rig.run(UpdatePlanWithBackup(true));
    ASSERT_EQ(results.size(), 4u);
    for (const JobResult& r : results) {
        SCOPED_TRACE(r.button.portName);
        EXPECT_EQ(r.outcome, Outcome::Done) << r.reason;
        EXPECT_EQ(r.softwareAfter, sim::kDefaultImageVersion);
        const bool wasLeft = r.button.portName == "/dev/ttyACM3";
        EXPECT_EQ(r.notRestored, wasLeft ? kNotRestoredInBootLoader : "");
        EXPECT_EQ(r.backupFile.empty(), wasLeft);
        EXPECT_FALSE(r.restored);  // none of the three was reset by its new software
    }
    EXPECT_EQ(backups.count("/dev/ttyACM3"), 0u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.buttons().button(i).settings().stored(), Own());
    // What the new software started with is left as it is: not overwritten with an empty record.
    EXPECT_EQ(left.settings().stored(), sim::defaultSettings());
}

TEST_F(ButtonUpdateTest, IfNewerLeavesAButtonWithTheImagesVersionAlone) {
    sim::SimOptions current;
    current.programVersion = sim::kDefaultImageVersion;
    rig.buttons().add(current);
    JobPlan plan = PlanFor(JobTask::Info);
    plan.update = true;
    BatchSetup batch = setup();
    batch.update.ifNewer = true;
    const std::vector<PresentDevice> present = *rig.hub().enumerate("");
    BatchRun run(batch, present, plan);
    run.start();
    ASSERT_TRUE(rig.buttons().loop().advanceUntil([&] { return run.finished(); }, kBatchHangLimitMs));
    for (const JobResult& r : run.results()) {
        EXPECT_EQ(r.outcome, Outcome::Done) << r.reason;
        EXPECT_EQ(r.softwareAfter, sim::kDefaultImageVersion);
        EXPECT_EQ(r.model, "OST-1");  // asked after the update, as nothing asked before
        EXPECT_EQ(r.upToDate, r.button.portName == "/dev/ttyACM3");
    }
    // The up-to-date button was given its main program back and got no image.
    EXPECT_TRUE(rig.buttons().button(3).imagesReceived().empty());
    EXPECT_EQ(rig.buttons().button(3).running(), sim::RunningImage::MainProgram);
}

TEST_F(ButtonUpdateTest, ABackupThatCannotBeStoredLeavesTheButtonUntouched) {
    JobPlan plan = UpdatePlanWithBackup(false);
    plan.backup = [](const PresentDevice&, const TDeviceSettings&, std::string& error) {
        error = "disk full";
        return std::string();
    };
    for (const JobResult& r : rig.run(plan)) {
        EXPECT_EQ(r.outcome, Outcome::Refused);
        EXPECT_NE(r.reason.find("disk full"), std::string::npos) << r.reason;
    }
    for (std::size_t i = 0; i < rig.buttons().size(); ++i)
        EXPECT_TRUE(rig.buttons().button(i).imagesReceived().empty());
}

// The reasons quote the updater's texts in the user's language, and an update still counts as done
// when its final text is a translated one.
TEST_F(ButtonUpdateTest, ReasonsComeInTheUpdatersLanguage) {
    sim::SimOptions otherHardware;
    otherHardware.hardwareVersion = "3.0";
    rig.buttons().add(otherHardware);
    BatchSetup batch = setup();
    batch.update.translate = [](const char* textId) { return std::string("EN: ") + textId; };
    JobPlan plan = PlanFor(JobTask::Info);
    plan.update = true;
    BatchRun run(batch, *rig.hub().enumerate(""), plan);
    run.start();
    ASSERT_TRUE(rig.buttons().loop().advanceUntil([&] { return run.finished(); }, kBatchHangLimitMs));
    for (const JobResult& r : run.results()) {
        SCOPED_TRACE(r.button.portName);
        if (r.button.portName == "/dev/ttyACM3") {
            EXPECT_EQ(r.outcome, Outcome::Refused);
            EXPECT_EQ(r.reason.rfind("EN: ", 0), 0u) << r.reason;
        } else {
            EXPECT_EQ(r.outcome, Outcome::Done) << r.reason;
            EXPECT_EQ(r.softwareAfter, sim::kDefaultImageVersion);
        }
    }
}

// Ctrl-C in the middle of the transfers: every update is cancelled the safe way and the buttons
// keep a program they can start.
TEST_F(ButtonUpdateTest, CancelStopsEveryTransferSafely) {
    sim::SimOptions lineRate;
    lineRate.baud = 9600;
    BatchRig paced({lineRate, lineRate});
    sim::writeImages(paced.setup().update.imagesDir, sim::ImageSet{});
    JobPlan plan = PlanFor(JobTask::Info);
    plan.update = true;
    BatchRun run(paced.setup(), *paced.hub().enumerate(""), plan);
    run.start();
    auto transferring = [&] {
        for (std::size_t i = 0; i < run.size(); ++i)
            if (paced.buttons().button(i).transferActive()) return true;
        return false;
    };
    ASSERT_TRUE(paced.buttons().loop().advanceUntil(transferring, kBatchHangLimitMs));
    run.cancel();
    ASSERT_TRUE(paced.buttons().loop().advanceUntil([&] { return run.finished(); }, kBatchHangLimitMs));
    for (std::size_t i = 0; i < run.size(); ++i) {
        const JobResult& r = run.job(i).result();
        EXPECT_EQ(r.outcome, Outcome::Refused) << r.reason;
        EXPECT_NE(r.reason.find("interrupted"), std::string::npos) << r.reason;
        EXPECT_EQ(ResultWord(r), "unfinished");  // in the table, the station's line and its report
        EXPECT_FALSE(paced.buttons().button(i).transferActive());
        EXPECT_EQ(paced.buttons().button(i).programVersion(), "2.1.5.7");
    }
}

}  // namespace
}  // namespace ostrel::production::testing
