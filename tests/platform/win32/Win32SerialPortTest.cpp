// The COM port: names, a port that cannot be opened, and (ComPair*, run by with-com-pair.sh) two
// ports joined by a real line: two pseudo-terminals that socat connects, mapped to COM ports in the
// Wine prefix.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32SerialPort.h"

using namespace ostrel;
using namespace ostrel::win32;

namespace {

constexpr Millis kWatchdogMs = 10000;

}  // namespace

TEST(Win32SerialPort, PortNamesBecomeDevicePaths) {
    EXPECT_EQ(Win32SerialPort::DevicePath("COM5"), "\\\\.\\COM5");
    EXPECT_EQ(Win32SerialPort::DevicePath("COM12"), "\\\\.\\COM12");  // above COM9 only this form works
    EXPECT_EQ(Win32SerialPort::DevicePath("\\\\.\\COM3"), "\\\\.\\COM3");
}

TEST(Win32SerialPort, APortThatCannotBeOpenedSaysWhichAndWhy) {
    Win32EventLoop loop;
    Win32SerialPort port(loop);
    EXPECT_FALSE(port.open("COM231"));
    EXPECT_FALSE(port.isOpen());
    EXPECT_NE(port.errorString().find("cannot open COM231: "), std::string::npos) << port.errorString();
    EXPECT_NE(port.errorString().find("(error "), std::string::npos) << port.errorString();
    // A closed port takes every call without effect.
    port.setDtr(true);
    port.setRts(true);
    port.write("verhw?\r\n");
    port.flushInput();
    port.flushOutput();
    port.close();
}

namespace {

// The two COM ports with-com-pair.sh joined, from OSTREL_TEST_COM_PAIR ("COM20,COM21").
class ComPair : public ::testing::Test {
protected:
    void SetUp() override {
        const char* pair = std::getenv("OSTREL_TEST_COM_PAIR");
        if (pair == nullptr)
            GTEST_SKIP() << "no COM pair given (run through with-com-pair.sh)";
        const std::string names = pair;
        const auto comma = names.find(',');
        ASSERT_NE(comma, std::string::npos);
        nameA = names.substr(0, comma);
        nameB = names.substr(comma + 1);
        ASSERT_TRUE(a.open(nameA)) << a.errorString();
        ASSERT_TRUE(b.open(nameB)) << b.errorString();
        a.onData = [this](std::string_view bytes) { atA.append(bytes); };
        b.onData = [this](std::string_view bytes) { atB.append(bytes); };
    }

    void RunUntil(const std::function<bool()>& done) {
        bool expired = false;
        const auto watchdog = loop.startTimer(kWatchdogMs, [&] { expired = true; });
        loop.runUntil([&] { return done() || expired; });
        loop.cancelTimer(watchdog);
        ASSERT_FALSE(expired) << "nothing came in " << kWatchdogMs << " ms; A has " << atA.size()
                              << " bytes, B " << atB.size();
    }

    Win32EventLoop loop;
    std::string nameA;
    std::string nameB;
    Win32SerialPort a{loop};
    Win32SerialPort b{loop};
    std::string atA;
    std::string atB;
};

std::string Block(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xff);  // every byte value, NUL and 0x1A included
    return bytes;
}

}  // namespace

TEST_F(ComPair, LinesAndWholeBlocksCrossBothWaysUnchanged) {
    a.setDtr(true);  // a pseudo-terminal has no modem lines: refused, and the line still works
    a.setRts(false);
    a.write("verhw?\r\n");
    RunUntil([&] { return atB.size() >= 8; });
    EXPECT_EQ(atB, "verhw?\r\n");

    const std::string block = Block(1029);  // an XMODEM-1K block with its header and CRC
    b.write(block);
    b.write(block);
    RunUntil([&] { return atA.size() >= 2 * block.size(); });
    EXPECT_TRUE(atA == block + block) << "A got " << atA.size() << " bytes, not the two blocks";
}

TEST_F(ComPair, FlushInputDropsWhatCameButWasNotDeliveredYet) {
    a.write("stale\r\n");
    Sleep(1000);  // A has sent it and it waits at B (driver or reader); the loop has not delivered it
    b.flushInput();
    a.write("fresh\r\n");
    RunUntil([&] { return atB.find("fresh\r\n") != std::string::npos; });
    EXPECT_EQ(atB, "fresh\r\n");
}

TEST_F(ComPair, CloseLetsWrittenBytesLeaveFirst) {
    const std::string block = Block(1029);
    a.write(block);
    a.close();
    EXPECT_FALSE(a.isOpen());
    RunUntil([&] { return atB.size() >= block.size(); });
    EXPECT_TRUE(atB == block) << "B got " << atB.size() << " bytes, not the block";
}

TEST_F(ComPair, AReopenedPortTalksAgainAndEventsOfTheOldOpeningAreDropped) {
    a.write("one\r\n");
    Sleep(200);
    b.close();  // "one" may be read, but is never delivered
    ASSERT_TRUE(b.open(nameB)) << b.errorString();
    a.write("two\r\n");
    RunUntil([&] { return atB.find("two\r\n") != std::string::npos; });
    EXPECT_EQ(atB.find("one"), std::string::npos);
}
