#include "production/BatchProgressView.h"

#include <gtest/gtest.h>

#include <sstream>

#include "BatchRig.h"

namespace ostrel::production::testing {
namespace {

// The progress of a real two-button read, shown both ways.
struct Shown {
    std::string plain;
    std::string terminal;
};

Shown ShowTwoButtonRead() {
    BatchRig rig(std::vector<sim::SimOptions>(2));
    DeviceSourceHub& hub = rig.hub();
    std::ostringstream plain;
    std::ostringstream terminal;
    BatchProgressView plainView(plain, false, false, 2);
    BatchProgressView terminalView(terminal, true, false, 2);
    BatchRun batch(rig.setup(),
                   *hub.enumerate(""), PlanFor(JobTask::Read));
    batch.onChange = [&](std::size_t index, const ButtonJob& job) {
        plainView.show(index, job);
        terminalView.show(index, job);
    };
    batch.start();
    EXPECT_TRUE(rig.buttons().loop().advanceUntil([&] { return batch.finished(); }, kBatchHangLimitMs));
    return {plain.str(), terminal.str()};
}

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

}  // namespace
}  // namespace ostrel::production::testing
