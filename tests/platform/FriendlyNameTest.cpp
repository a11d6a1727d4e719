/*
 * Tests how a port name is taken from a device's friendly name and a port number from a device
 * node path. In every case shown, the port name is the text from the first COM up to, but not
 * including, the last character, which is expected to be the closing bracket.
 * comPortFromFriendlyName further requires a positive number after COM that fits an int, and
 * portNumberFromDeviceNode reads the node's trailing digits.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/FriendlyName.h"

using namespace ostrel;

TEST(FriendlyName, PortFromAFriendlyNameEndingInItsComPort) {
    struct Case {
        std::string friendly;
        std::optional<std::string> portName;  // nullopt: the whole rule fails
        int portNumber;
    };
    const Case cases[] = {
        {"Ostrel alarm button (COM7)", "COM7", 7},
        {"Ostrel alarm button (COM12)", "COM12", 12},
        {"USB Serial (COM3) on hub (COM256)", "COM3) on hub (COM256", 0},  // first "COM" counts: no number
        {"COM5)", "COM5", 5},
        {"Ostrel alarm button", std::nullopt, 0},         // no "COM" at all
        {"", std::nullopt, 0},
        {"Ostrel (com7)", std::nullopt, 0},               // the test is case-sensitive
        {"Ostrel (COM)", "COM", 0},                       // no number
        {"Ostrel (COMx)", "COMx", 0},
        {"Ostrel (COM7", "COM", 0},                       // no closing bracket: the 7 is cut off
        {"Ostrel (COM99999999999)", "COM99999999999", 0},  // does not fit
        {"Ostrel (COM-3)", "COM-3", 0},
    };
    for (const Case& c : cases) {
        // Cutting off the last character is what turns (COM7 into COM and keeps everything between
        // the first COM and the final bracket.
        EXPECT_EQ(portNameFromFriendlyName(c.friendly), c.portName) << c.friendly;
        const auto port = comPortFromFriendlyName(c.friendly);
        // An expected number of 0 marks the cases in which comPortFromFriendlyName must give
        // nothing, even where a port name was found.
        if (c.portNumber > 0) {
            ASSERT_TRUE(port) << c.friendly;
            EXPECT_EQ(port->portName, *c.portName);
            EXPECT_EQ(port->portNumber, c.portNumber);
        } else {
            EXPECT_FALSE(port) << c.friendly;
        }
    }
}

TEST(FriendlyName, PortNumberOfADeviceNodeIsItsTrailingDigits) {
    struct Case {
        std::string node;
        int number;
    };
    for (const Case& c : {Case{"/dev/ttyACM3", 3}, Case{"/dev/pts/12", 12}, Case{"/dev/ttyUSB0", 0},
                          Case{"/dev/serial/by-id/usb-x", 0}, Case{"", 0}, Case{"/dev/tty99999999999", 0},
                          Case{"/dev/ttyS007", 7}})
        EXPECT_EQ(portNumberFromDeviceNode(c.node), c.number) << c.node;
}
