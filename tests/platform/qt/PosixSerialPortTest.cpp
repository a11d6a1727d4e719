#include <gtest/gtest.h>

#include <sys/ioctl.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/qt/TestPseudoTerminal.h"
#include "platform/qt/PosixSerialPort.h"
#include "platform/qt/QtSerialPort.h"
#include "common/OtherUser.h"
#include "platform/qt/QtTestSupport.h"

using namespace ostrel;
using ostrel::testing::processEventsFor;
using ostrel::testing::processEventsUntil;

using ostrel::testing::PseudoTerminal;

TEST(PosixSerialPort, ExchangesLinesBothWaysOnAPseudoTerminal) {
    PseudoTerminal pty;
    ASSERT_FALSE(pty.slaveName.empty());
    PosixSerialPort port;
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

TEST(PosixSerialPort, OpeningAMissingPortFailsWithAReason) {
    PosixSerialPort port;
    EXPECT_FALSE(port.open("/dev/ostrel-no-such-port"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.errorString().find("/dev/ostrel-no-such-port"), std::string::npos) << port.errorString();
}

TEST(PosixSerialPort, VanishingPeerClosesThePortAndRaisesOnLostOnce) {
    PseudoTerminal pty;
    PosixSerialPort port;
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

TEST(PosixSerialPort, OwnerMayDestroyThePortFromItsDataHandler) {
    PseudoTerminal pty;
    auto port = std::make_unique<PosixSerialPort>();
    port->onData = [&](std::string_view) { port.reset(); };
    ASSERT_TRUE(port->open(pty.slaveName));
    pty.send("\r\nOK\r\n");
    ASSERT_TRUE(processEventsUntil([&] { return port == nullptr; }));
    processEventsFor(50);  // the deferred deletion of Qt's port object runs here
}

// The simulator keeps its own handle on its pseudo-terminal, so the terminal outlives our port:
// an exclusive-use mark left behind would stop any later open by a user without privileges.
TEST(PosixSerialPort, ClosingLeavesThePortFreeForTheNextOpen) {
    PseudoTerminal pty;
    PosixSerialPort port;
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

TEST(PosixSerialPort, LineWrittenJustBeforeCloseStillGoesOut) {
    PseudoTerminal pty;
    PosixSerialPort port;
    ASSERT_TRUE(port.open(pty.slaveName)) << port.errorString();
    port.write("save\r\n");
    port.close();  // no event loop turn in between
    EXPECT_EQ(pty.receiveUntil("\r\n"), "save\r\n");
}

// The open port is the lock: a second opening, under the same name or another (a link), is told
// the port is busy, and it is free again once the first closes.
TEST(PosixSerialPort, ASecondOpeningOfAnOpenPortIsBusy) {
    PseudoTerminal pty;
    PosixSerialPort first, second;
    ASSERT_TRUE(first.open(pty.slaveName)) << first.errorString();
    const std::string link = (std::filesystem::temp_directory_path() / ("ostrel-port-link-" + std::to_string(::getpid()))).string();
    std::filesystem::remove(link);
    std::filesystem::create_symlink(pty.slaveName, link);
    for (const std::string& name : {pty.slaveName, link}) {
        EXPECT_FALSE(second.open(name)) << name;
        EXPECT_EQ(second.errorString(), "cannot open " + name + ": " + PosixSerialPort::kBusyText);
        EXPECT_TRUE(second.portInUse()) << name;
        EXPECT_FALSE(second.isOpen());
    }
    first.close();
    EXPECT_TRUE(second.open(link)) << second.errorString();
    EXPECT_FALSE(second.portInUse());
    std::filesystem::remove(link);
}

TEST(PosixSerialPort, IsThePortTheProgramsMakeOnLinux) {
    const auto port = QtSerialPort::factory()();
    EXPECT_NE(dynamic_cast<PosixSerialPort*>(port.get()), nullptr);
}

// A lock file that another user leaves where serial layers look for them (LCK..pts_N in the lock
// folder) plays no part. Skipped where the lock folder does not take his file.
TEST(PosixSerialPort, ALockFilePlantedByAnotherUserChangesNothing) {
    if (!ostrel::testing::CanPlayOtherUser()) GTEST_SKIP() << ostrel::testing::kOtherUserSkipText;
    PseudoTerminal pty;
    std::string deviceName = pty.slaveName.substr(std::string("/dev/").size());
    for (char& c : deviceName)
        if (c == '/') c = '_';
    const std::string lockFile = "/var/lock/LCK.." + deviceName;
    if (std::filesystem::exists(lockFile) ||
        !ostrel::testing::RunAsOtherUser("echo \"     1\" > " + lockFile + " 2>/dev/null"))
        GTEST_SKIP() << "the lock folder takes no file of the other user here";
    PosixSerialPort port;
    const bool opened = port.open(pty.slaveName);
    const std::string error = port.errorString();
    port.close();
    std::filesystem::remove(lockFile);  // the pseudo-terminal's number is ours while it lives
    EXPECT_TRUE(opened) << error;
}
