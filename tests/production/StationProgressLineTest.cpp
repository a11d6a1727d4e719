// The station's status line: drawn in place under the served lines, gone when nothing is in
// progress, never wrapping, and silent off a terminal.
#include <gtest/gtest.h>

#include <sstream>

#include "production/StationProgressLine.h"

namespace ostrel::production {
namespace {

constexpr const char* kClear = "\r\x1b[K";

// What the terminal shows now: the text after the last clearing of the line.
std::string Shown(const std::ostringstream& out) {
    const std::string text = out.str();
    const std::size_t at = text.rfind(kClear);
    return at == std::string::npos ? text : text.substr(at + std::char_traits<char>::length(kClear));
}

TEST(StationProgressLine, NamesTheButtonsInProgressAndClearsAroundOtherLines) {
    std::ostringstream out;
    StationProgressLine status(out, true);
    status.show("/dev/pts/4", "/dev/pts/4: updating");
    status.show("/dev/pts/3", "/dev/pts/3: writing 12/39");
    EXPECT_EQ(Shown(out), "in progress: /dev/pts/3: writing 12/39; /dev/pts/4: updating");

    status.clear();  // a served line follows on the terminal
    EXPECT_EQ(Shown(out), "");
    const std::size_t cleared = out.str().size();
    status.clear();  // nothing drawn: nothing written
    EXPECT_EQ(out.str().size(), cleared);

    status.forget("/dev/pts/3");
    EXPECT_EQ(Shown(out), "in progress: /dev/pts/4: updating");
    status.forget("/dev/pts/4");
    EXPECT_EQ(Shown(out), "");
}

TEST(StationProgressLine, WritesNothingOffATerminal) {
    std::ostringstream out;
    StationProgressLine status(out, false);
    status.show("COM3", "COM3: reading 1/39");
    status.clear();
    status.redraw();
    status.forget("COM3");
    EXPECT_EQ(out.str(), "");
}

TEST(StationProgressLine, IsCutToTheTerminal) {
    std::ostringstream out;
    StationProgressLine status(out, true, 40);
    for (int i = 0; i < 4; ++i) {
        const std::string port = "/dev/pts/" + std::to_string(i);
        status.show(port, port + ": writing settings 12/39");
    }
    EXPECT_EQ(Shown(out), "in progress: /dev/pts/0: writing set...");
}

}  // namespace
}  // namespace ostrel::production
