#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <memory>
#include <string>

#include "platform/qt/TestPseudoTerminal.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/QtTestSupport.h"

using namespace ostrel;
using ostrel::testing::processEventsFor;
using ostrel::testing::processEventsUntil;

using ostrel::testing::PseudoTerminal;

TEST(QtSerialPort, ExchangesLinesBothWaysOnAPseudoTerminal) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slaveName.empty());
    QtSerialPort port;
    std::string received;
    port.onData = [&](std::string_view bytes) { received.append(bytes); };
    port.setRts(true);  // set before open: kept and applied when the port opens
    port.setDtr(false);
    ASSERT_TRUE(port.open(pty.slaveName)) << port.errorString();
    EXPECT_TRUE(port.isOpen());
    port.setDtr(true);  // no modem lines on a pseudo-terminal: not an error, the port stays usable

    port.write("loader\r\n");
    EXPECT_EQ(pty.receiveUntil("\r\n"), "loader\r\n");
    pty.send("\r\nERROR\r\n");
    ASSERT_TRUE(processEventsUntil([&] { return received.size() >= 9; }));
    EXPECT_EQ(received, "\r\nERROR\r\n");

    // All 256 byte values pass unchanged: the line is raw.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte.push_back(static_cast<char>(b));
    port.write(everyByte);
    EXPECT_EQ(pty.receiveUntil(everyByte), everyByte);
    received.clear();
    pty.send(everyByte);
    ASSERT_TRUE(processEventsUntil([&] { return received.size() >= 256; }));
    EXPECT_EQ(received, everyByte);

    port.close();
    EXPECT_FALSE(port.isOpen());
    port.write("ignored while closed");
}

TEST(QtSerialPort, OpeningAMissingPortFailsWithAReason) {
    QtSerialPort port;
    EXPECT_FALSE(port.open("/dev/ostrel-no-such-port"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.errorString().find("/dev/ostrel-no-such-port"), std::string::npos) << port.errorString();
}

TEST(QtSerialPort, VanishingPeerClosesThePortAndRaisesOnLostOnce) {
    PseudoTerminal pty;
    QtSerialPort port;
    int lost = 0;
    port.onLost = [&] {
        ++lost;
        EXPECT_FALSE(port.isOpen());
    };
    ASSERT_TRUE(port.open(pty.slaveName)) << port.errorString();
    pty.closeAll();  // only the port's handle remains on the slave side
    ASSERT_TRUE(processEventsUntil([&] { return lost > 0; }));
    processEventsFor(200);
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(port.isOpen());
}

TEST(QtSerialPort, OwnerMayDestroyThePortFromItsDataHandler) {
    PseudoTerminal pty;
    auto port = std::make_unique<QtSerialPort>();
    port->onData = [&](std::string_view) { port.reset(); };
    ASSERT_TRUE(port->open(pty.slaveName));
    pty.send("\r\nOK\r\n");
    ASSERT_TRUE(processEventsUntil([&] { return port == nullptr; }));
    processEventsFor(50);  // the deferred deletion of Qt's port object runs here
}

// The simulator keeps its own handle on its pseudo-terminal, so the terminal outlives our port:
// an exclusive-use mark left behind would stop any later open by a user without privileges.
TEST(QtSerialPort, ClosingLeavesThePortFreeForTheNextOpen) {
    PseudoTerminal pty;
    QtSerialPort port;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(port.open(pty.slaveName)) << port.errorString();
        int exclusive = -1;
        ASSERT_EQ(::ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 1) << "others are kept out while the port is open";
        port.close();
        ASSERT_EQ(::ioctl(pty.slave, TIOCGEXCL, &exclusive), 0);
        EXPECT_EQ(exclusive, 0) << "round " << round;
    }
}

TEST(QtSerialPort, LineWrittenJustBeforeCloseStillGoesOut) {
    PseudoTerminal pty;
    QtSerialPort port;
    ASSERT_TRUE(port.open(pty.slaveName)) << port.errorString();
    port.write("save\r\n");
    port.close();  // no event loop turn in between
    EXPECT_EQ(pty.receiveUntil("\r\n"), "save\r\n");
}
