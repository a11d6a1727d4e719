// Batches over several in-process buttons: every button served side by side, and a button that
// fails, hangs or is pulled out ends only its own job.
#include <gtest/gtest.h>

#include <algorithm>

#include "BatchRig.h"
#include "production/ConversationTimings.h"
#include "simulator/ButtonSettings.h"

namespace ostrel::production::testing {
namespace {

const TParamRow& Row(const char* name) { return *FindParam(name); }

TDeviceSettings PlannedSettings() {
    TDeviceSettings settings = sim::defaultSettings();
    settings.setText(Row("APNN1"), "batch.apn");
    settings.setNumber(Row("PINGT"), 42);
    return settings;
}

TEST(BatchRunTest, WritesAndVerifiesEveryButtonSideBySide) {
    BatchRig rig(std::vector<sim::SimOptions>(4));
    const std::vector<JobResult> one = BatchRig({sim::SimOptions{}}).run(WritePlan(PlannedSettings(), true));
    const std::vector<JobResult> results = rig.run(WritePlan(PlannedSettings(), true));
    ASSERT_EQ(results.size(), 4u);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const JobResult& r = results[i];
        EXPECT_TRUE(r.finished);
        EXPECT_EQ(r.outcome, Outcome::Done) << r.reason;
        EXPECT_EQ(r.button.portName, rig.buttons().portName(i));
        EXPECT_EQ(r.model, "OST-1");
        EXPECT_EQ(r.hardVersion, "2.1");
        EXPECT_EQ(r.softwareBefore, "2.1.5.7");
        EXPECT_TRUE(r.differences.empty());
        EXPECT_EQ(rig.buttons().button(i).settings().stored(), PlannedSettings());
        // The lines run in parallel: four buttons take as long as one does alone (no port
        // opening waits on the loop they share).
        EXPECT_LE(r.elapsedMs, one.front().elapsedMs);
    }
}

TEST(BatchRunTest, ReadsEachButtonsOwnSettings) {
    BatchRig rig(std::vector<sim::SimOptions>(3));
    for (std::size_t i = 0; i < 3; ++i) {
        TDeviceSettings own = sim::defaultSettings();
        own.setText(Row("APNN1"), "apn" + std::to_string(i));
        rig.buttons().button(i).settings().load(own);
    }
    const std::vector<JobResult> results = rig.run(PlanFor(JobTask::Read));
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_EQ(results[i].outcome, Outcome::Done) << results[i].reason;
        EXPECT_EQ(results[i].settings, rig.buttons().button(i).settings().stored());
    }
}

TEST(BatchRunTest, SetWritesTheRowsAndSavesUnlessToldNot) {
    for (const bool save : {true, false}) {
        BatchRig rig(std::vector<sim::SimOptions>(2));
        JobPlan plan = PlanFor(JobTask::Set);
        plan.settings = PlannedSettings();
        plan.rows = {"APNN1", "PINGT"};
        plan.save = save;
        for (const JobResult& r : rig.run(plan)) EXPECT_EQ(r.outcome, Outcome::Done) << r.reason;
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(rig.buttons().button(i).settings().pending(), PlannedSettings());
            EXPECT_EQ(rig.buttons().button(i).settings().stored() == PlannedSettings(), save);
        }
    }
}

// Set with the whole configuration checked: each button's current settings with the rows; a
// refused check writes nothing, a refused row does not stop the others, and "save" follows.
TEST(BatchRunTest, SetChecksEachButtonsWholeConfigurationAndGoesOnPastARefusedRow) {
    sim::SimOptions refusing;
    refusing.refuse = {"PINGT"};
    BatchRig rig({{}, refusing});
    rig.buttons().button(0).settings().load(PlannedSettings());
    JobPlan plan = PlanFor(JobTask::Set);
    plan.rows = {"PINGT", "KEYTM"};
    std::vector<std::string> seenApn;
    plan.prepareSet = [&seenApn](TDeviceSettings& record, std::vector<std::string>&, std::vector<std::string>&) {
        seenApn.push_back(record.text(Row("APNN1")));
        record.setNumber(Row("PINGT"), 50);
        record.setNumber(Row("KEYTM"), 4);
        return std::string();
    };
    const std::vector<JobResult> results = rig.run(plan);
    EXPECT_EQ(seenApn, (std::vector<std::string>{"batch.apn", sim::defaultSettings().text(Row("APNN1"))}));
    EXPECT_EQ(results[0].outcome, Outcome::Done) << results[0].reason;
    EXPECT_EQ(rig.buttons().button(0).settings().stored().number(Row("PINGT")), 50u);
    EXPECT_EQ(results[1].outcome, Outcome::Refused);
    EXPECT_EQ(results[1].refusedRows, std::vector<std::string>{"PINGT"});
    EXPECT_EQ(rig.buttons().button(1).settings().stored().number(Row("KEYTM")), 4u);  // written and saved

    plan.prepareSet = [](TDeviceSettings&, std::vector<std::string>&, std::vector<std::string>&) { return std::string("MODE: no channel"); };
    for (const JobResult& r : rig.run(plan)) {
        EXPECT_TRUE(r.checksFailed);
        EXPECT_EQ(r.reason, "MODE: no channel");
    }
    EXPECT_EQ(std::count(rig.buttons().button(0).linesReceived().begin(), rig.buttons().button(0).linesReceived().end(),
                         "save"),
              1);  // only the first run's
}

// One button per fault among healthy ones: each faulty button ends with its own outcome and
// reason, and the healthy ones finish as if alone.
TEST(BatchRunTest, AFaultyButtonEndsOnlyItsOwnJob) {
    sim::SimOptions silent;
    silent.silent = {"APNN1"};  // answers the probe and the versions, then nothing
    sim::SimOptions pulled;
    pulled.unplugAfter = {"PINGT"};  // leaves the bus in the middle of the write chain
    sim::SimOptions refusing;
    refusing.refuse = {"save"};
    BatchRig rig({{}, silent, {}, pulled, refusing, {}});
    const std::vector<JobResult> results = rig.run(WritePlan(PlannedSettings(), true));

    struct Expected {
        Outcome outcome;
        const char* reasonPart;
    };
    const std::vector<Expected> expected = {
        {Outcome::Done, ""}, {Outcome::NoAnswer, "no answer"}, {Outcome::Done, ""},
        {Outcome::Gone, "went away"}, {Outcome::Refused, "save"}, {Outcome::Done, ""},
    };
    Millis healthyMs = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        SCOPED_TRACE(results[i].button.portName);
        EXPECT_TRUE(results[i].finished);
        EXPECT_EQ(results[i].outcome, expected[i].outcome) << results[i].reason;
        EXPECT_NE(results[i].reason.find(expected[i].reasonPart), std::string::npos) << results[i].reason;
        if (expected[i].outcome == Outcome::Done) healthyMs = std::max(healthyMs, results[i].elapsedMs);
    }
    // The silent button waits out its answer time-out; the others did not wait for it.
    EXPECT_LT(healthyMs, LinePacket::ticksToMillis(kAnswerTimeOutTicks));
    EXPECT_GE(results[1].elapsedMs, LinePacket::ticksToMillis(kAnswerTimeOutTicks));
}

TEST(BatchRunTest, VerifyNamesTheRowsTheButtonHoldsOtherwise) {
    TDeviceSettings a = PlannedSettings();
    TDeviceSettings b = a;
    EXPECT_TRUE(DifferingRows(a, b).empty());
    b.setNumber(Row("PINGT"), 7);
    b.setText(Row("APNN1"), "other");
    EXPECT_EQ(DifferingRows(a, b), (std::vector<std::string>{"APNN1", "PINGT"}));
    // The unnamed bytes are nobody's row.
    b = a;
    b.bytes[kUnnamedGapOffset] ^= 0xFF;
    EXPECT_TRUE(DifferingRows(a, b).empty());
}

}  // namespace
}  // namespace ostrel::production::testing
