/*
 * Tests an in-memory serial link run on a manual event loop: bytes written at either end arrive
 * only after the set delay, split into chunks of the set size. A PC-side port from the factory
 * opens only the link's own name, one port at a time. Unplugging raises onLost and refuses opens
 * until the link is plugged again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"

using namespace ostrel;

TEST(MemorySerialLink, CarriesBytesBothWaysInChunksAfterTheDelay) {
    ManualEventLoop loop;
    MemorySerialLink link(loop, "mem0");
    link.setChunkSize(3);
    link.setDelay(5);
    auto pc = link.pcPortFactory()();
    std::vector<std::string> atPc, atDevice;
    pc->onData = [&](std::string_view b) { atPc.emplace_back(b); };
    link.devicePort().onData = [&](std::string_view b) { atDevice.emplace_back(b); };

    ASSERT_TRUE(pc->open("mem0"));
    pc->write("loader\r\n");
    link.devicePort().write("\r\nOK\r\n");
    // With a 5 ms delay, 4 ms of virtual time delivers nothing.
    loop.advance(4);
    EXPECT_TRUE(atPc.empty());
    loop.advance(1);
    // A chunk size of 3 splits the 8 bytes "loader\r\n" into 3+3+2, and the device's 6-byte reply
    // into 3+3.
    EXPECT_EQ(atDevice, (std::vector<std::string>{"loa", "der", "\r\n"}));
    EXPECT_EQ(atPc, (std::vector<std::string>{"\r\nO", "K\r\n"}));
    EXPECT_EQ(link.bytesFromPc(), "loader\r\n");
}

TEST(MemorySerialLink, OpensOnlyItsOwnNameOnceWhilePlugged) {
    ManualEventLoop loop;
    MemorySerialLink link(loop, "mem0");
    auto a = link.pcPortFactory()();
    auto b = link.pcPortFactory()();
    EXPECT_FALSE(a->open("mem1"));
    EXPECT_FALSE(a->errorString().empty());
    ASSERT_TRUE(a->open("mem0"));
    // The second port is refused while the first holds the line.
    EXPECT_FALSE(b->open("mem0"));  // busy
    a->setDtr(true);
    EXPECT_TRUE(link.dtr());
    a.reset();  // destroying the port frees the line
    EXPECT_TRUE(b->open("mem0"));
}

TEST(MemorySerialLink, UnplugRaisesPortLostAndRefusesOpenUntilPlugged) {
    ManualEventLoop loop;
    MemorySerialLink link(loop, "mem0");
    auto pc = link.pcPortFactory()();
    int lost = 0;
    std::string received;
    pc->onLost = [&] { ++lost; };
    pc->onData = [&](std::string_view b) { received.append(b); };
    ASSERT_TRUE(pc->open("mem0"));
    link.devicePort().write("sent");  // in flight when the cable goes: still arrives
    link.unplug();
    link.devicePort().write("late");  // written after: never arrives
    // Running the pending events delivers "sent" and raises onLost once.
    loop.runPending();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(pc->isOpen());
    EXPECT_EQ(received, "sent");
    EXPECT_FALSE(pc->open("mem0"));
    link.plug();
    EXPECT_TRUE(pc->open("mem0"));
}
