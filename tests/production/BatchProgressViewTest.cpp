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
