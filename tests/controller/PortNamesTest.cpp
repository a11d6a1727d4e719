/*
 * Checks two port-name helpers. One takes the port name from the device node, or else from the
 * parenthesised tail of the friendly name. The other turns the trailing digits of a port name into
 * its number.
 */
#include "controller/PortNames.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

TEST(PortNames, TheDeviceNodeIsThePortNameElseTheFriendlyNameGivesIt) {
    struct Case {
        const char* node;
        const char* friendly;
        const char* name;
    };
    const Case cases[] = {
        {"/dev/ttyACM3", "Ostrel alarm button (/dev/ttyACM3)", "/dev/ttyACM3"},
        {"", "Ostrel USB port (COM7)", "COM7"},
        {"", "Ostrel USB port (COM12)", "COM12"},
        {"", "Ostrel USB port", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PortNameOf(c.node, c.friendly), c.name) << c.friendly;
}

TEST(PortNames, ThePortNumberIsTheNumberAtTheEnd) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> number;
    };
    const Case cases[] = {
        {"COM7", 7}, {"COM12", 12}, {"COMx", std::nullopt}, {"COM", std::nullopt},
        {"/dev/ttyACM3", 3}, {"/dev/pts/12", 12}, {"/dev/ttyS", 0}, {"", 0}, {"/dev/tty99999999999999", 0},
    };
    // Only the COM cases give no number; a name with no trailing digits otherwise gives 0, and so
    // does a trailing number too large for int32.
    for (const auto& c : cases) EXPECT_EQ(PortNumberOf(c.name), c.number) << c.name;
}

}  // namespace
}  // namespace ostrel
