// Each fault of the simulated button, played against the PC side on virtual time.
#include <gtest/gtest.h>

#include <functional>

#include "PcSide.h"
#include "simulator/ButtonSettings.h"

namespace ostrel::sim::testing {
namespace {

// One fault scenario. The name becomes the test's name, configure edits the options before the
// button exists, and check plays the PC side against it.
struct FaultCase {
    const char* name;
    std::function<void(SimOptions&)> configure;
    std::function<void(PcSide&)> check;
};

// Lets gtest print a case by its name instead of dumping the std::function bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class SimFaultsTest : public ::testing::TestWithParam<FaultCase> {};

// The order matters: PcSide hands the options to its rig when it is constructed, so any change
// made after construction would never reach the button.
TEST_P(SimFaultsTest, Plays) {
    SimOptions options;
    GetParam().configure(options);
    PcSide pc(options);
    GetParam().check(pc);
}

const std::string kAckByte(1, kAck);

// "boot" restarts the button into the boot loader. Advancing kRestartMs lets that restart finish,
// so "wr_prog" reaches the boot loader and not a button that is still restarting. Afterwards the
// button is waiting for an XMODEM image.
void enterWriteRequest(PcSide& pc) {
    pc.ask("boot");
    pc.rig.loop().advance(kRestartMs);
    pc.ask("wr_prog");
}

INSTANTIATE_TEST_SUITE_P(Faults, SimFaultsTest, ::testing::Values(
    FaultCase{"silent",
        [](SimOptions& o) { o.silent = {"verhw?", "APNN1"}; },
        [](PcSide& pc) {
            // A full 60 s wait shows that the button is silent, not merely slow. The "APNN1" entry
            // silences both the query and the assignment, while commands that are not listed still
            // answer.
            EXPECT_EQ(pc.ask("verhw?", 60000), "");
            EXPECT_EQ(pc.ask("APNN1?"), "");
            EXPECT_EQ(pc.ask("APNN1=x"), "");
            EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.5.7"));
        }},
    FaultCase{"refuse",
        [](SimOptions& o) { o.refuse = {"save", "PINGT"}; },
        [](PcSide& pc) {
            EXPECT_EQ(pc.ask("save"), answerLine("ERROR"));
            EXPECT_EQ(pc.ask("PINGT?"), answerLine("ERROR"));
            EXPECT_EQ(pc.ask("PINGT=20"), answerLine("ERROR"));
            // PINGTX is not in the refused list, but it is answered with ERROR anyway because it
            // is unknown. ACKTM, which is neither refused nor unknown, answers normally.
            EXPECT_EQ(pc.ask("PINGTX?"), answerLine("ERROR"));  // unknown anyway
            EXPECT_EQ(pc.ask("ACKTM?"), answerLine("ACKTM=30"));
        }},
    FaultCase{"garbage",
        [](SimOptions& o) { o.garbage = true; },
        [](PcSide& pc) {
            const std::string reply = pc.ask("verhw?");
            const std::string expected = answerLine("VERHW=2.1");
            // The noise must come before a complete, correct answer, and it must hold none of the
            // tokens a PC-side parser would act on.
            ASSERT_GT(reply.size(), expected.size());
            EXPECT_EQ(reply.substr(reply.size() - expected.size()), expected);
            const std::string noise = reply.substr(0, reply.size() - expected.size());
            for (const char* text : {"OK", "ERROR", "=", "C", "BOOTLOADER", "TESTPROGRAM"})
                EXPECT_EQ(noise.find(text), std::string::npos) << noise;
        }},
    FaultCase{"echo",
        [](SimOptions& o) { o.echo = true; },
        [](PcSide& pc) { EXPECT_EQ(pc.ask("model?"), "model?\r\n" + answerLine("MODEL=OST-1")); }},
    FaultCase{"debug-lines",
        [](SimOptions& o) { o.debugLines = true; },
        [](PcSide& pc) {
            const std::string reply = pc.ask("loader");
            EXPECT_EQ(reply.rfind("\r\nDEBUG :: ", 0), 0u) << reply;
            // 9 is the length of answerLine("ERROR"): 2 + 5 + 2 bytes. The reply must begin with a
            // debug line and end with the real answer.
            EXPECT_EQ(reply.substr(reply.size() - 9), answerLine("ERROR"));
        }},
    FaultCase{"chatter",
        [](SimOptions& o) {
            // chatterMs is set here in milliseconds directly, and the silenced verhw? keeps a
            // command waiting while the chatter comes.
            o.chatterMs = 10000;
            o.silent = {"verhw?"};
        },
        [](PcSide& pc) {
            // A stray line every 10 s, also while a command waits for an answer that never comes.
            EXPECT_EQ(pc.ask("verhw?", 9990), "");
            const std::string first = pc.exchange("", 10 + kSettleMs);
            EXPECT_EQ(first.rfind("\r\nDEBUG :: ", 0), 0u) << first;
            // The next "\r\n" after the leading one is the last two bytes, so exactly one line
            // arrived.
            EXPECT_EQ(first.find("\r\n", 2), first.size() - 2) << first;  // one line
            // Another 20 s brings the lines due at the 20 s and 30 s marks, so exactly two.
            const std::string more = pc.exchange("", 20000);
            std::size_t lines = 0;
            for (std::size_t at = more.find("DEBUG :: "); at != std::string::npos; at = more.find("DEBUG :: ", at + 1)) ++lines;
            EXPECT_EQ(lines, 2u) << more;
            EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.5.7"));  // the rest answers as usual
        }},
    FaultCase{"unplug-after",
        [](SimOptions& o) { o.unplugAfter = {"save"}; },
        [](PcSide& pc) {
            std::vector<std::uint32_t> events;
            pc.rig.deviceSource().onDeviceChange = [&](const DeviceChangeMessage& m) { events.push_back(m.event); };
            EXPECT_EQ(pc.ask("verhw?"), answerLine("VERHW=2.1"));
            // The OK is delivered before the port is lost, and exactly one removal event is
            // reported.
            EXPECT_EQ(pc.ask("save"), answerLine("OK"));  // answered, then gone
            EXPECT_EQ(pc.lostCount, 1);
            EXPECT_EQ(events, std::vector<std::uint32_t>{DBT_DEVICEREMOVECOMPLETE});
            // Plugging back in posts the arrival, runPending delivers it, and reopen is needed
            // because the old port was lost.
            pc.rig.plug();
            pc.rig.loop().runPending();
            pc.reopen();
            // A second save does not unplug again, so the fault fires only once.
            EXPECT_EQ(pc.ask("save"), answerLine("OK"));  // once only
            EXPECT_EQ(pc.lostCount, 1);
            EXPECT_EQ(events.back(), DBT_DEVICEARRIVAL);
        }},
    FaultCase{"unplug-after-nth",
        [](SimOptions& o) { o.unplugAfter = {"verhw?#2"}; },
        [](PcSide& pc) {
            EXPECT_EQ(pc.ask("verhw?"), answerLine("VERHW=2.1"));
            EXPECT_EQ(pc.lostCount, 0);
            EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.5.7"));
            EXPECT_EQ(pc.ask("verhw?"), answerLine("VERHW=2.1"));  // the second: answered, then gone
            EXPECT_EQ(pc.lostCount, 1);
        }},
    FaultCase{"no-c",
        [](SimOptions& o) { o.noC = true; },
        [](PcSide& pc) {
            enterWriteRequest(pc);
            EXPECT_EQ(pc.received, "");
            // The button sends no 'C' at all. The ERROR line comes only after the C wait limit and
            // the image check time have both passed.
            pc.rig.loop().advance(kCWaitLimitMs + kImageCheckMs);
            EXPECT_EQ(pc.received, answerLine("ERROR"));
        }},
    FaultCase{"drop-ack",
        [](SimOptions& o) { o.dropAck = 2; },
        [](PcSide& pc) {
            enterWriteRequest(pc);
            const std::string image = imageWithVersion("2.1.6.0", 3000);
            EXPECT_EQ(pc.exchange(xmodemBlock(1, image.substr(0, 1024))), kAckByte);
            // With dropAck = 2, the second block's ACK is swallowed. Resending the same block
            // number is acknowledged, and the block is not stored twice.
            EXPECT_EQ(pc.exchange(xmodemBlock(2, image.substr(1024, 1024))), "");  // swallowed
            EXPECT_EQ(pc.exchange(xmodemBlock(2, image.substr(1024, 1024))), kAckByte);  // resent
            // The last block holds 3000 - 2048 = 952 bytes and is padded by xmodemBlock. The slot
            // must still equal the image, so the padding is stripped.
            EXPECT_EQ(pc.exchange(xmodemBlock(3, image.substr(2048))), kAckByte);
            EXPECT_EQ(pc.exchange(std::string(1, kEot), kImageCheckMs + kSettleMs), kAckByte + answerLine("OK"));
            EXPECT_EQ(pc.rig.button().programSlot().bytes, image);
        }},
    FaultCase{"corrupt",
        [](SimOptions& o) { o.corruptRate = 0.0002; /* about one 1K block in five is hit */ },
        [](PcSide& pc) {
            // A sender that repeats each block until it is acknowledged still delivers the exact image.
            enterWriteRequest(pc);
            const std::string image = imageWithVersion("2.1.6.0", 40000);
            int naks = 0;
            std::uint8_t number = 1;
            for (std::size_t at = 0; at < image.size(); at += 1024, ++number) {
                std::string reply;
                for (int attempt = 0; attempt < 20 && reply != kAckByte; ++attempt) {
                    // Any reply other than a single ACK, including no reply at all, counts as a
                    // NAK, and the same block is sent again up to 20 times. The wait includes
                    // kPurgeQuietMs so that a reply to a damaged block has arrived before the next
                    // attempt.
                    reply = pc.exchange(xmodemBlock(number, image.substr(at, 1024)), kPurgeQuietMs + kSettleMs);
                    if (reply != kAckByte) ++naks;
                }
                ASSERT_EQ(reply, kAckByte) << "block " << int(number);
            }
            std::string last;
            // The EOT can be hit by corruption too, so it is repeated until something comes back.
            for (int attempt = 0; attempt < 20 && last.empty(); ++attempt)
                last = pc.exchange(std::string(1, kEot), kImageCheckMs + kPurgeQuietMs + kSettleMs);
            EXPECT_EQ(last, kAckByte + answerLine("OK"));
            // With 40 blocks of 1029 bytes at 0.0002 per byte, about 0.2 hits per block are
            // expected, so at least one NAK is practically certain.
            EXPECT_GT(naks, 0);  // the fault did something
            EXPECT_EQ(pc.rig.button().programSlot().bytes, image);
        }},
    FaultCase{"reset-settings-on-update",
        [](SimOptions& o) { o.resetSettingsOnUpdate = true; },
        [](PcSide& pc) {
            // The factory answer is taken from a fresh ButtonSettings before this button's
            // settings change.
            const std::string factory = answerLine(*ButtonSettings().query("APNN1"));
            int saves = 0;
            pc.rig.button().onSave = [&](const TDeviceSettings&) { ++saves; };
            EXPECT_EQ(pc.ask("APNN1=kept"), answerLine("OK"));
            EXPECT_EQ(pc.ask("save"), answerLine("OK"));
            // A restart through the boot loader without a new program keeps the settings.
            pc.ask("boot");
            pc.rig.loop().advance(kRestartMs);
            // The wait includes kRestartMs because "run" restarts the button before it answers OK.
            EXPECT_EQ(pc.ask("run", kRestartMs + kSettleMs), answerLine("OK"));
            EXPECT_EQ(pc.ask("APNN1?"), answerLine("APNN1=kept"));
            // A new main program starts with the factory settings, stored as such.
            enterWriteRequest(pc);
            EXPECT_EQ(sendImage(pc, imageWithVersion("2.1.6.0")), answerLine("OK"));
            EXPECT_EQ(pc.ask("run", kRestartMs + kSettleMs), answerLine("OK"));
            EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.6.0"));
            EXPECT_EQ(pc.ask("APNN1?"), factory);
            // Two saves happened: the explicit "save", and the storing of the factory settings
            // after the new program.
            EXPECT_EQ(saves, 2);
        }},
    FaultCase{"baud",
        [](SimOptions& o) { o.baud = 9600; },
        [](PcSide& pc) {
            // "\r\nVERHW=2.1\r\n" is 13 bytes: about 14 ms at 960 bytes/s, after the 8-byte line arrived.
            pc.port->write("verhw?\r\n");
            // At 9600 baud a byte takes about 1.04 ms, so the 8-byte line has barely arrived after
            // 8 ms and fewer than 3 answer bytes can be out.
            pc.rig.loop().advance(8);
            EXPECT_LT(pc.received.size(), 3u);
            // The 13 answer bytes need about 13.5 ms, so after 30 ms more the answer is complete.
            pc.rig.loop().advance(30);
            EXPECT_EQ(pc.received, answerLine("VERHW=2.1"));
            // A 1K block is acknowledged only once it would have arrived: 1029 bytes take about 1072 ms.
            pc.received.clear();
            enterWriteRequest(pc);
            // Lets the answers to boot and wr_prog, and anything else already queued, leave the
            // line so that clearing removes them.
            pc.rig.loop().advance(50);
            pc.received.clear();
            // Header, 1024 data bytes and the CRC make 1029 bytes, about 1072 ms on the line. No
            // ACK is sent after 1000 ms, but one is sent by 1100 ms.
            pc.port->write(xmodemBlock(1, imageWithVersion("2.1.6.0", 1024)));
            pc.rig.loop().advance(1000);
            EXPECT_EQ(pc.received, "");
            pc.rig.loop().advance(100);
            EXPECT_EQ(pc.received, kAckByte);
        }}),
    [](const ::testing::TestParamInfo<FaultCase>& info) {
        // gtest parameter names allow only letters, digits and underscores, so "unplug-after"
        // becomes "unplug_after".
        std::string name = info.param.name;
        for (char& c : name) if (c == '-') c = '_';
        return name;
    });

}  // namespace
}  // namespace ostrel::sim::testing
