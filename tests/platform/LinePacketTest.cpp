/*
 * Tests LinePacket, a framer that, once armed with setEnabled(true), collects bytes from the first
 * byte after arming up to and including an end string, which is \r by default as these tests show.
 * Each packet goes to OnStringPacket, after which the framer disarms unless AutoEnable is on.
 * Arming also starts a time-out given in ticks; if no packet ends the wait in time, OnTimeout
 * fires and the partial line is dropped. The Framer helper runs it on a ManualEventLoop, so
 * time-outs are checked to the millisecond, and several tests cover handlers that re-arm, change
 * settings or destroy the framer in the middle of a chunk.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/LinePacket.h"
#include "platform/testing/ManualEventLoop.h"

using namespace ostrel;

namespace {

// A framer on virtual time that records what it hands over.
struct Framer {
    ManualEventLoop loop;
    // The LinePacket is built on loop, so loop has to be declared before it to be constructed
    // first.
    LinePacket packet{loop};
    std::vector<std::string> packets;
    int timeouts = 0;

    // 550 ticks, the default here, is 30220 ms.
    explicit Framer(int timeOutTicks = 550) {
        packet.setTimeOut(timeOutTicks);
        packet.OnStringPacket = [this](const std::string& data) { packets.push_back(data); };
        packet.OnTimeout = [this] { ++timeouts; };
    }
};

}  // namespace

TEST(LinePacket, TicksConvertToMilliseconds) {
    struct Case {
        int ticks;
        Millis ms;
    };
    // The pairs fit about 54.945 ms per tick rounded to the nearest millisecond: 500 ticks give
    // 27472.5, shown as 27473, and zero or negative ticks give 0.
    for (const Case& c : {Case{550, 30220}, Case{825, 45330}, Case{500, 27473}, Case{1, 55}, Case{0, 0},
                          Case{-3, 0}})
        EXPECT_EQ(LinePacket::ticksToMillis(c.ticks), c.ms) << c.ticks << " ticks";
}

TEST(LinePacket, CollectsFromTheFirstByteAfterArmingUpToTheEndStringThenDisarms) {
    Framer f;
    f.packet.feed("dropped while disarmed\r\n");
    f.packet.setEnabled(true);
    f.packet.feed("\nERR");
    f.packet.feed("OR\r\nlater\r");
    // The packet starts at the \n fed just after arming and ends at the first \r, joined across
    // the two feeds.
    EXPECT_EQ(f.packets, (std::vector<std::string>{"\nERROR\r"}));
    EXPECT_FALSE(f.packet.enabled());  // delivery disarms; without AutoEnable the rest is dropped
    f.packet.setEnabled(true);
    f.packet.feed("OK\r");
    EXPECT_EQ(f.packets.back(), "OK\r");  // nothing of the dropped rest came along
}

TEST(LinePacket, AutoEnableDeliversEveryPacketOfAChunkInOrder) {
    Framer f;
    f.packet.setAutoEnable(true);
    f.packet.setEnabled(true);
    // One chunk holds two whole packets and the start of a third; each is delivered as it is
    // found, and C carries over into the next feed.
    f.packet.feed("\nA=1\r\nB=2\r\nC");
    f.packet.feed("=3\r\n");
    EXPECT_EQ(f.packets, (std::vector<std::string>{"\nA=1\r", "\nB=2\r", "\nC=3\r"}));
    EXPECT_TRUE(f.packet.enabled());
}

TEST(LinePacket, WhatTheHandlerDoesDecidesWhetherTheRestOfTheChunkIsFramed) {
    struct Case {
        const char* name;
        bool autoEnable;
        std::function<void(LinePacket&)> firstHandler;
        std::vector<std::string> packets;
        bool enabledAfter;
    };
    const std::vector<std::string> all = {"\nOK\r", "\nnext\r", "\ntail\r"};
    const std::vector<std::string> firstOnly = {"\nOK\r"};
    const std::vector<std::string> firstTwo = {"\nOK\r", "\nnext\r"};
    // The handler runs on the first packet of a chunk holding two, and a third arrives in a later
    // feed. An explicit setEnabled(false) wins over AutoEnable, but a later setAutoEnable(true) in
    // the same handler re-arms the framer; arming by hand without AutoEnable yields only the
    // second packet.
    const std::vector<Case> cases = {
        {"does nothing, AutoEnable on", true, [](LinePacket&) {}, all, true},
        {"does nothing, AutoEnable off", false, [](LinePacket&) {}, firstOnly, false},
        {"sets Enabled and AutoEnable false", true,
         [](LinePacket& p) {
             p.setEnabled(false);
             p.setAutoEnable(false);
         },
         firstOnly, false},
        {"sets Enabled false, AutoEnable stays on", true, [](LinePacket& p) { p.setEnabled(false); }, firstOnly,
         false},
        {"disarms, then turns AutoEnable on", false,
         [](LinePacket& p) {
             p.setEnabled(false);
             p.setAutoEnable(false);
             p.setAutoEnable(true);
         },
         all, true},
        {"arms again, AutoEnable off", false, [](LinePacket& p) { p.setEnabled(true); }, firstTwo, false},
        {"disarms and arms again, AutoEnable off", false,
         [](LinePacket& p) {
             p.setEnabled(false);
             p.setEnabled(true);
         },
         firstTwo, false},
    };
    for (const Case& c : cases) {
        Framer f;
        f.packet.setAutoEnable(c.autoEnable);
        f.packet.OnStringPacket = [&](const std::string& data) {
            f.packets.push_back(data);
            // Only the first delivery runs the case's handler; later packets are just recorded.
            if (f.packets.size() == 1) c.firstHandler(f.packet);
        };
        f.packet.setEnabled(true);
        f.packet.feed("\nOK\r\nnext\r");
        f.packet.feed("\ntail\r");
        EXPECT_EQ(f.packets, c.packets) << c.name;
        EXPECT_EQ(f.packet.enabled(), c.enabledAfter) << c.name;
    }
}

TEST(LinePacket, ArmingAnArmedFramerKeepsItsLineAndCountsAfresh) {
    Framer f(100);  // 5495 ms
    f.packet.setEnabled(true);
    f.loop.advance(5000);
    f.packet.feed("\nhal");
    // Arming again in mid-line keeps the half line already collected.
    f.packet.setEnabled(true);
    f.packet.feed("f\r");
    EXPECT_EQ(f.packets, (std::vector<std::string>{"\nhalf\r"}));

    f.packet.setEnabled(true);
    f.packet.feed("\npartial");
    f.loop.advance(4000);
    f.packet.setEnabled(true);  // a new line sent: its own whole time-out
    f.loop.advance(5494);
    // The count restarted at 9000, so 5494 ms later, at 14494, it is one millisecond short of the
    // 5495 ms time-out.
    EXPECT_EQ(f.timeouts, 0);
    f.loop.advance(1);
    EXPECT_EQ(f.timeouts, 1);
    // The time-out disarms the framer.
    EXPECT_FALSE(f.packet.enabled());
    f.packet.setEnabled(true);
    f.packet.feed("\r");  // the partial line went with the time-out
    EXPECT_EQ(f.packets.back(), "\r");
}

TEST(LinePacket, PacketsThatDoNotEndTheWaitDoNotExtendItsTimeOut) {
    Framer f;  // 550 ticks = 30220 ms
    f.packet.setAutoEnable(true);
    f.packet.setEnabled(true);
    for (int i = 0; i < 3; ++i) {
        f.loop.advance(10000);
        f.packet.feed("\nDEBUG :: chatter\r");  // re-armed after the delivery, same count
    }
    EXPECT_EQ(f.packets.size(), 3u);
    // Armed at 0, the 30220 ms wait stands at 30000 after three advances; 219 more makes 30219,
    // one short, so the three deliveries did not restart it.
    f.loop.advance(219);
    EXPECT_EQ(f.timeouts, 0);
    // A partial line arriving at the last moment does not extend the wait either.
    f.packet.feed("\nno end yet");
    f.loop.advance(1);
    EXPECT_EQ(f.timeouts, 1);
    EXPECT_FALSE(f.packet.enabled());  // AutoEnable does not re-arm after a time-out
    f.loop.advance(100000);
    EXPECT_EQ(f.timeouts, 1);
    f.packet.feed("\r");
    // A \r after the time-out is ignored, because nothing re-armed the framer.
    EXPECT_EQ(f.packets.size(), 3u);
}

TEST(LinePacket, AHandlerThatArmsOrSetsATimeOutStartsANewCount) {
    struct Case {
        const char* name;
        std::function<void(LinePacket&)> handler;
        Millis timeOutAfterPacketMs;  // from the packet on
    };
    // With the packet at 10000 ms: without re-arming, the first count ends at 30220, 20220 after
    // it; arming restarts the full 30220; a new time-out of 500 ticks runs 27473 ms from the
    // packet.
    const Case cases[] = {
        {"does nothing: the count goes on", [](LinePacket&) {}, 20220},
        {"arms: a line sent from the handler", [](LinePacket& p) { p.setEnabled(true); }, 30220},
        {"new time-out", [](LinePacket& p) { p.setTimeOut(500); }, 27473},
    };
    for (const Case& c : cases) {
        Framer f;
        f.packet.OnStringPacket = [&](const std::string&) { c.handler(f.packet); };
        f.packet.setAutoEnable(true);
        f.packet.setEnabled(true);
        f.loop.advance(10000);
        f.packet.feed("\nline\r");
        f.loop.advance(c.timeOutAfterPacketMs - 1);
        EXPECT_EQ(f.timeouts, 0) << c.name;
        f.loop.advance(1);
        EXPECT_EQ(f.timeouts, 1) << c.name;
    }
}

TEST(LinePacket, ResetForgetsTheLineAndTheWait) {
    Framer f;
    f.packet.setAutoEnable(true);
    f.packet.setEnabled(true);
    f.packet.feed("\r\nO");  // a packet, then the start of the next
    // The first packet is just \r, since it starts and ends at the first byte; reset then drops
    // the buffered \nO and the pending time-out.
    f.packet.reset();
    EXPECT_FALSE(f.packet.enabled());
    EXPECT_FALSE(f.packet.autoEnable());
    f.loop.advance(100000);
    EXPECT_EQ(f.timeouts, 0);
    f.packet.setEnabled(true);
    f.packet.feed("K\r");
    // Nothing of the O fed before reset reaches the K packet.
    EXPECT_EQ(f.packets, (std::vector<std::string>{"\r", "K\r"}));
}

TEST(LinePacket, TimeOutHandlerMayArmAgainAndZeroTicksMeansNoTimeOut) {
    Framer f(10);  // 549 ms
    f.packet.OnTimeout = [&] {
        ++f.timeouts;
        // Re-arming from the time-out handler starts a full new count, so the second time-out
        // comes at 1098 ms.
        if (f.timeouts == 1) f.packet.setEnabled(true);
    };
    f.packet.setEnabled(true);
    f.loop.advance(549);
    EXPECT_EQ(f.timeouts, 1);
    EXPECT_TRUE(f.packet.enabled());
    f.loop.advance(549);
    EXPECT_EQ(f.timeouts, 2);
    EXPECT_FALSE(f.packet.enabled());

    // With 0 ticks, arming starts no count and the framer stays armed however long time runs.
    f.packet.setTimeOut(0);
    f.packet.setEnabled(true);
    f.loop.advance(10'000'000);
    EXPECT_EQ(f.timeouts, 2);
    EXPECT_TRUE(f.packet.enabled());
}

TEST(LinePacket, NewTimeOutOnAnArmedFramerStartsTheCountAgain) {
    Framer f(825);
    f.packet.setEnabled(true);
    f.loop.advance(40000);
    f.packet.setTimeOut(500);  // 27473 ms from now
    // 40000 of the 45330 ms had passed; setTimeOut starts a full new count instead of keeping the
    // 5330 ms that were left.
    f.loop.advance(27472);
    EXPECT_EQ(f.timeouts, 0);
    f.loop.advance(1);
    EXPECT_EQ(f.timeouts, 1);
}

TEST(LinePacket, MultiByteEndStringFoundAcrossChunksAndAfterPartialMatches) {
    Framer f;
    f.packet.setEndString("CCC");
    f.packet.setEnabled(true);
    // The first packet needs all three C bytes, arriving over two feeds.
    f.packet.feed("CC");
    f.packet.feed("C");
    f.packet.setEnabled(true);
    // CCx is a partial match broken by x; the packet then ends after the first three C in a row,
    // and the one C left over is dropped because delivery disarmed the framer.
    f.packet.feed("\nERROR\r\nCCxCC");
    f.packet.feed("CC");
    EXPECT_EQ(f.packets, (std::vector<std::string>{"CCC", "\nERROR\r\nCCxCCC"}));
}

TEST(LinePacket, OverlongPacketIsDroppedWithItsTailAndFramingGoesOn) {
    Framer f;
    f.packet.setAutoEnable(true);
    f.packet.setEnabled(true);
    // kMaxPacketBytes bytes, the \r included, is the largest packet still delivered.
    const std::string exact = std::string(LinePacket::kMaxPacketBytes - 1, 'x') + "\r";
    f.packet.feed(exact);
    ASSERT_EQ(f.packets.size(), 1u);
    EXPECT_EQ(f.packets[0].size(), LinePacket::kMaxPacketBytes);

    // One byte more, carrying an "OK" near its end: neither it nor its tail counts as an answer.
    f.packet.feed(std::string(LinePacket::kMaxPacketBytes, 'y'));
    f.packet.feed("yy OK\r\nERROR\r");
    // The overlong run is dropped up to and including its next \r, so the OK line goes with it and
    // ERROR is delivered as the next packet.
    EXPECT_EQ(f.packets.size(), 2u);
    EXPECT_EQ(f.packets.back(), "\nERROR\r");
    EXPECT_TRUE(f.packet.enabled());
}

TEST(LinePacket, OverlongPacketWithMultiByteEndStringEndsWhereTheEndStringSpansTheLimit) {
    Framer f;
    f.packet.setEndString("CCC");
    f.packet.setAutoEnable(true);
    f.packet.setEnabled(true);
    f.packet.feed(std::string(LinePacket::kMaxPacketBytes - 1, 'z') + "CC");  // 4097 bytes, no end yet
    f.packet.feed("C" "CCC");
    // The end string completed by the next C spans the limit, so that overlong packet is dropped;
    // framing resumes right after it and the remaining CCC is delivered on its own.
    EXPECT_EQ(f.packets, (std::vector<std::string>{"CCC"}));
}

TEST(LinePacket, OwnerMayDestroyTheFramerFromEitherHandler) {
    ManualEventLoop loop;
    auto packet = std::make_unique<LinePacket>(loop);
    int delivered = 0;
    packet->setAutoEnable(true);
    packet->OnStringPacket = [&](const std::string&) {
        ++delivered;
        // After the framer is destroyed inside the handler, the second packet of the same chunk is
        // not delivered.
        packet.reset();
    };
    packet->setEnabled(true);
    packet->feed("\nA\r\nB\r");
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(packet, nullptr);

    packet = std::make_unique<LinePacket>(loop);
    packet->setTimeOut(1);
    // Destroying the framer from the time-out handler must leave no timer in the loop either.
    packet->OnTimeout = [&] { packet.reset(); };
    packet->setEnabled(true);
    loop.advance(1000);
    EXPECT_EQ(packet, nullptr);
    EXPECT_EQ(loop.pendingCount(), 0u);
}

TEST(LinePacket, DestroyedWhileArmedLeavesNoTimerBehind) {
    ManualEventLoop loop;
    {
        LinePacket packet(loop);
        packet.setTimeOut(550);
        packet.setEnabled(true);
        // Arming with a time-out queues exactly one timer in the loop.
        EXPECT_EQ(loop.pendingCount(), 1u);
    }
    EXPECT_EQ(loop.pendingCount(), 0u);
    // Advancing past the time-out after the destruction must run nothing.
    loop.advance(100000);
}

TEST(LinePacket, HandlerMayFreeTheBufferTheBytesCameFrom) {
    Framer f;
    auto received = std::make_unique<std::string>("\nA\r\nB\r\nC\r");
    f.packet.setAutoEnable(true);
    f.packet.OnStringPacket = [&](const std::string& data) {
        f.packets.push_back(data);
        received.reset();  // e.g. the port that owned the bytes goes away
    };
    f.packet.setEnabled(true);
    f.packet.feed(*received);
    // All three packets still arrive, though the handler freed the string the chunk came from
    // during the first delivery.
    EXPECT_EQ(f.packets, (std::vector<std::string>{"\nA\r", "\nB\r", "\nC\r"}));
}
