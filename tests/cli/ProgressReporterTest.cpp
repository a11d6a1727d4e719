#include "cli/ProgressReporter.h"
#include "cli/TerminalUpdaterView.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ostrel::cli;

namespace {

int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

TEST(ProgressReporter, PlainLinesEveryQuarterWithoutATerminal) {
    std::ostringstream err;
    {
        ProgressReporter progress(err, false, false);
        progress.start("reading settings", 39, "settings");
        for (long row = 1; row <= 39; ++row) progress.update(row);
    }
    EXPECT_EQ(Lines(err.str()), 5) << err.str();  // 0, 25, 50, 75 and 100 %
    EXPECT_NE(err.str().find("reading settings: 39/39 settings\n"), std::string::npos);
    EXPECT_EQ(err.str().find('\r'), std::string::npos);
}

TEST(ProgressReporter, ABarRedrawnInPlaceOnATerminal) {
    std::ostringstream err;
    {
        ProgressReporter progress(err, true, false);
        progress.start("sending", 2048, "bytes");
        progress.update(1024);
        progress.note("step 2 of 6");
        progress.update(2048);
    }
    const std::string text = err.str();
    EXPECT_NE(text.find("\rsending [###############...............] 1024/2048 bytes"), std::string::npos) << text;
    EXPECT_NE(text.find("\nstep 2 of 6\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');  // the bar's line is closed
}

TEST(ProgressReporter, QuietShowsNothing) {
    std::ostringstream err;
    {
        ProgressReporter progress(err, true, true);
        progress.start("x", 10, "y");
        progress.update(5);
        progress.note("step");
    }
    EXPECT_EQ(err.str(), "");
}

// The updater's wait counts its seconds down: the terminal view prints a step's text once, not
// again at every tick, and prints the next step.
TEST(TerminalUpdaterViewTest, ACountdownTickIsNotPrintedAgain) {
    std::ostringstream err;
    {
        ProgressReporter progress(err, false, false);
        ostrel::cli::TerminalUpdaterView view(progress, nullptr);
        view.setReporting(true);
        view.SetInfo("Step 2 of 6\rWaiting: up to 20 s", ostrel::iiOk);
        view.SetInfo("Step 2 of 6\rWaiting: up to 19 s", ostrel::iiOk);
        view.SetInfo("Step 2 of 6\rWaiting: up to 18 s", ostrel::iiOk);
        view.SetInfo("Step 3 of 6\rWaiting: up to 18 s", ostrel::iiOk);
        // The step's number on the last line goes up: a new step, printed.
        view.SetInfo("Sending the image\rStep 4 of 6", ostrel::iiOk);
        view.SetInfo("Sending the image\rStep 5 of 6", ostrel::iiOk);
    }
    EXPECT_EQ(err.str(), "Step 2 of 6\nWaiting: up to 20 s\nStep 3 of 6\nWaiting: up to 18 s\n"
                         "Sending the image\nStep 4 of 6\nSending the image\nStep 5 of 6\n")
        << err.str();
}

// Without a terminal each image's count starts from 0 of its own size: the count the image before
// ended with is never shown against the next one's size.
TEST(TerminalUpdaterViewTest, EachImageCountsItsOwnBytes) {
    std::ostringstream err;
    {
        ProgressReporter progress(err, false, false);
        ostrel::cli::TerminalUpdaterView view(progress, nullptr);
        view.setReporting(true);
        view.SetProgress(true, 0, 1000);
        view.SetProgress(true, 1000, 1000);
        view.SetProgress(true, 1000, 3000);  // the next image's size, the count not yet back at 0
        view.SetProgress(true, 0, 3000);
        view.SetProgress(true, 3000, 3000);
    }
    EXPECT_EQ(err.str(), "sending image: 0/1000 bytes\nsending image: 1000/1000 bytes\n"
                         "sending image: 0/3000 bytes\nsending image: 3000/3000 bytes\n")
        << err.str();
}

}  // namespace
