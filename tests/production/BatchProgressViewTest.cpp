#include "production/BatchProgressView.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "BatchRig.h"
#include "simulator/ImageMaker.h"

namespace ostrel::production::testing {
namespace {

// The progress of a real two-button read, shown both ways.
struct Shown {
    std::string plain;
    std::string terminal;
};

Shown ShowTwoButtons(const JobPlan& plan) {
    BatchRig rig(std::vector<sim::SimOptions>(2));
    if (plan.update) sim::writeImages(rig.setup().update.imagesDir, sim::ImageSet{});
    DeviceSourceHub& hub = rig.hub();
    std::ostringstream plain;
    std::ostringstream terminal;
    BatchProgressView plainView(plain, false, false, 2);
    BatchProgressView terminalView(terminal, true, false, 2);
    BatchRun batch(rig.setup(), *hub.enumerate(""), plan);
    batch.onChange = [&](std::size_t index, const ButtonJob& job) {
        plainView.show(index, job);
        terminalView.show(index, job);
    };
    batch.start();
    EXPECT_TRUE(rig.buttons().loop().advanceUntil([&] { return batch.finished(); }, kBatchHangLimitMs));
    return {plain.str(), terminal.str()};
}

Shown ShowTwoButtonRead() { return ShowTwoButtons(PlanFor(JobTask::Read)); }

TEST(BatchProgressViewTest, PlainLinesNameEachStageOnceAndTheEnd) {
    const std::string plain = ShowTwoButtonRead().plain;
    for (const char* port : {"/dev/ttyACM0", "/dev/ttyACM1"}) {
        const std::string p = port;
        EXPECT_NE(plain.find(p + ": connecting\n"), std::string::npos) << plain;
        EXPECT_NE(plain.find(p + ": reading settings"), std::string::npos) << plain;
        EXPECT_NE(plain.find(p + ": ok ("), std::string::npos) << plain;
        // No line per row: a stage is named once.
        std::size_t count = 0;
        for (auto at = plain.find(p + ": reading settings"); at != std::string::npos;
             at = plain.find(p + ": reading settings", at + 1))
            ++count;
        EXPECT_EQ(count, 1u) << plain;
    }
    EXPECT_EQ(plain.find('\x1b'), std::string::npos);
}

TEST(BatchProgressViewTest, TerminalRedrawsOneLinePerButtonInPlace) {
    const std::string terminal = ShowTwoButtonRead().terminal;
    // Every redraw after the first goes back up over both lines; the last drawing ends both ok.
    EXPECT_NE(terminal.find("\x1b[2A"), std::string::npos);
    const std::string last = terminal.substr(terminal.rfind("\x1b[2A"));
    EXPECT_NE(last.find("/dev/ttyACM0: ok ("), std::string::npos) << last;
    EXPECT_NE(last.find("/dev/ttyACM1: ok ("), std::string::npos) << last;
    EXPECT_NE(terminal.find("reading settings 39/39"), std::string::npos);
}

TEST(BatchProgressViewTest, MoreButtonsThanTheTerminalHasLinesShowASummaryAndTheFailures) {
    // Four buttons on a terminal of four lines: one of them refuses to tell its model.
    std::vector<sim::SimOptions> options(4);
    options[2].refuse = {"model?"};
    BatchRig rig(options);
    std::ostringstream terminal;
    BatchProgressView view(terminal, true, false, 4, 80, 4);
    BatchRun batch(rig.setup(), *rig.hub().enumerate(""), PlanFor(JobTask::Info));
    batch.onChange = [&](std::size_t index, const ButtonJob& job) { view.show(index, job); };
    batch.start();
    ASSERT_TRUE(rig.buttons().loop().advanceUntil([&] { return batch.finished(); }, kBatchHangLimitMs));

    EXPECT_EQ(view.summary(), "4 buttons: 3 ok, 1 failed");
    const std::string shown = terminal.str();
    EXPECT_NE(shown.find("4 buttons: 0 ok, 0 failed; 4 in progress: connecting 4"), std::string::npos) << shown;
    // The last drawing: the summary and the one failure, never the buttons that went well.
    const std::string last = shown.substr(shown.rfind("\x1b[K4 buttons:"));
    EXPECT_NE(last.find("4 buttons: 3 ok, 1 failed\n"), std::string::npos) << last;
    EXPECT_NE(last.find(": refused"), std::string::npos) << last;
    EXPECT_EQ(shown.find(": ok ("), std::string::npos) << shown;
    // Never more lines than the terminal has.
    std::size_t lines = 0;
    for (std::size_t at = last.find('\n'); at != std::string::npos; at = last.find('\n', at + 1)) ++lines;
    EXPECT_LT(lines, 4u) << last;
}

TEST(BatchProgressViewTest, ATerminalIsRedrawnOnlyWhenWhatItShowsChanges) {
    JobPlan plan = PlanFor(JobTask::Info);
    plan.update = true;
    BatchRig rig(std::vector<sim::SimOptions>(3));
    sim::writeImages(rig.setup().update.imagesDir, sim::ImageSet{});
    std::ostringstream lines;
    std::ostringstream summary;
    BatchProgressView lineView(lines, true, false, 3, 80, 24);
    BatchProgressView summaryView(summary, true, false, 3, 80, 3);
    std::size_t changes = 0;
    BatchRun batch(rig.setup(), *rig.hub().enumerate(""), plan);
    batch.onChange = [&](std::size_t index, const ButtonJob& job) {
        ++changes;
        lineView.show(index, job);
        summaryView.show(index, job);
    };
    batch.start();
    ASSERT_TRUE(rig.buttons().loop().advanceUntil([&] { return batch.finished(); }, kBatchHangLimitMs));
    const auto drawings = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find("\x1b[3A"); at != std::string::npos; at = text.find("\x1b[3A", at + 1)) ++count;
        for (std::size_t at = text.find("\x1b[1A"); at != std::string::npos; at = text.find("\x1b[1A", at + 1)) ++count;
        return count + 1;
    };
    // Every block of a transfer is a change; the lines move with the percentages, the summary
    // only with the stages.
    EXPECT_LE(drawings(lines.str()), changes);
    EXPECT_LT(drawings(summary.str()) * 5, drawings(lines.str())) << drawings(summary.str()) << " of " << changes;
}

TEST(BatchProgressViewTest, AnUpdateShowsHowMuchOfTheImageHasGone) {
    JobPlan plan = PlanFor(JobTask::Info);
    plan.update = true;
    const Shown shown = ShowTwoButtons(plan);
    for (const std::string port : {"/dev/ttyACM0", "/dev/ttyACM1"}) {
        // A percentage between the ends, while the image goes.
        EXPECT_TRUE(std::regex_search(shown.terminal, std::regex(port + ": updating, step 2 of 6 \\([1-9][0-9]?%\\)")))
            << shown.terminal;
        EXPECT_NE(shown.terminal.find(port + ": updating, step 6 of 6 (100%)"), std::string::npos) << shown.terminal;
        EXPECT_NE(shown.plain.find(port + ": updating, step 6 of 6\n"), std::string::npos) << shown.plain;
    }
    // Plain lines name a step once, not every percent.
    EXPECT_EQ(shown.plain.find("%)"), std::string::npos) << shown.plain;
}

}  // namespace
}  // namespace ostrel::production::testing
