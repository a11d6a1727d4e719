/*
 * Drives the boot loader's XMODEM receiver through PcSide. "wr_prog", or "wr_boot" after
 * "uloader", answers with the CRC request byte. Each block is then acknowledged or refused, and
 * after EOT the image is checked for a version and answered with OK or ERROR. The tests cover
 * damaged, repeated, misnumbered and wrapping blocks, stray bytes, silence, cancellation and the
 * limit on C retries, then the whole boot-loader rewrite through the updater image. Time passes
 * only when the simulated loop is advanced, so each wait is built from the named constants for the
 * check, settle, timeout and retry periods.
 */
#include "simulator/XmodemReceiver.h"

#include <gtest/gtest.h>

#include "PcSide.h"

namespace ostrel::sim::testing {
namespace {

// Forces the boot-loader start, since the main program answers wr_prog with ERROR.
PcSide inBootLoader(SimOptions options = {}) {
    options.startInBootLoader = true;
    return PcSide(options);
}

const std::string kC(1, kCrcRequest);
const std::string kAckByte(1, kAck);
const std::string kNakByte(1, kNak);

TEST(XmodemReceiverTest, AcceptedProgramImageIsStoredExactlyAndRunsWithItsVersion) {
    PcSide pc = inBootLoader();
    const std::string image = imageWithVersion("2.1.6.0", 2500);  // 1024 + 1024 + 452
    EXPECT_EQ(pc.ask("wr_prog"), kC);
    EXPECT_EQ(sendImage(pc, image), answerLine("OK"));
    ASSERT_EQ(pc.rig.button().imagesReceived().size(), 1u);
    EXPECT_EQ(pc.rig.button().imagesReceived()[0].bytes, image);
    EXPECT_TRUE(pc.rig.button().imagesReceived()[0].accepted);
    // The accepted image waits in the program slot; versw? still reports the running boot loader
    // until run restarts into the new program.
    EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.1.0"));  // still the boot loader's

    EXPECT_EQ(pc.ask("run"), answerLine("OK"));
    pc.rig.loop().advance(kRestartMs);
    EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.6.0"));
    EXPECT_EQ(pc.rig.button().programSlot().bytes, image);
}

TEST(XmodemReceiverTest, ImageWithoutVersionIsRefusedAndTheOldProgramStays) {
    PcSide pc = inBootLoader();
    pc.ask("wr_prog");
    EXPECT_EQ(sendImage(pc, std::string(2000, 'x')), answerLine("ERROR"));
    EXPECT_FALSE(pc.rig.button().imagesReceived().at(0).accepted);
    pc.ask("run");
    pc.rig.loop().advance(kRestartMs);
    EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.5.7"));
}

TEST(XmodemReceiverTest, DamagedRepeatedAndMisnumberedBlocks) {
    PcSide pc = inBootLoader();
    const std::string image = imageWithVersion("3.0.0.1", 2048);
    pc.ask("wr_prog");
    std::string bad = xmodemBlock(1, image.substr(0, 1024));
    // Flipping a bit in the data at byte 100 leaves the header intact but breaks the CRC.
    bad[100] ^= 0x10;
    EXPECT_EQ(pc.exchange(bad), kNakByte);                                   // bad CRC
    std::string badComplement = xmodemBlock(1, image.substr(0, 1024));
    // Byte 2 must be the complement of the block number in byte 1, which for block 1 is 0xFE, so
    // zero disagrees.
    badComplement[2] = 0;
    EXPECT_EQ(pc.exchange(badComplement), kNakByte);                         // number and complement disagree
    EXPECT_EQ(pc.exchange(xmodemBlock(2, image.substr(1024))), kNakByte);    // out of order
    EXPECT_EQ(pc.exchange(xmodemBlock(1, image.substr(0, 1024))), kAckByte);
    // A block carrying the number just accepted is acknowledged but not appended, which is why the
    // stored image matches exactly.
    EXPECT_EQ(pc.exchange(xmodemBlock(1, image.substr(0, 1024))), kAckByte); // repeat: acknowledged, dropped
    EXPECT_EQ(pc.exchange(xmodemBlock(2, image.substr(1024))), kAckByte);
    // The EOT is acknowledged at once; OK follows only after the image check and settle time, so
    // the exchange waits that long.
    EXPECT_EQ(pc.exchange(std::string(1, kEot), kImageCheckMs + kSettleMs), kAckByte + answerLine("OK"));
    EXPECT_EQ(pc.rig.button().programSlot().bytes, image);
}

TEST(XmodemReceiverTest, StrayBytesInsideATransferAreAnsweredWithNakAfterTheLineIsQuiet) {
    PcSide pc = inBootLoader();
    const std::string image = imageWithVersion("3.0.0.1", 1024);
    pc.ask("wr_prog");
    EXPECT_EQ(pc.exchange(xmodemBlock(1, image)), kAckByte);
    // While bytes are still arriving the receiver stays silent; the NAK comes only after
    // kPurgeQuietMs of quiet on the line.
    EXPECT_EQ(pc.exchange("\x7f\x33garbage", 1), "");
    pc.rig.loop().advance(kPurgeQuietMs);
    EXPECT_EQ(pc.received, kNakByte);
    EXPECT_EQ(pc.exchange(std::string(1, kEot), kImageCheckMs + kSettleMs), kAckByte + answerLine("OK"));
}

TEST(XmodemReceiverTest, BlockNumbersWrapAfter255AndPaddingIsCut) {
    PcSide pc = inBootLoader();
    // 38405 bytes in 128-byte blocks make 301 blocks, numbered 1 to 255 and then 0 to 45. The last
    // block carries 5 bytes plus padding, and the stored image must keep the original length.
    const std::string image = imageWithVersion("2.1.9.9", 300 * 128 + 5);
    pc.ask("wr_prog");
    EXPECT_EQ(sendImage(pc, image, 128), answerLine("OK"));
    EXPECT_EQ(pc.rig.button().imagesReceived().at(0).bytes, image);
}

TEST(XmodemReceiverTest, TenNaksInARowOrCanCanEndTheTransferWithError) {
    {
        PcSide pc = inBootLoader();
        pc.ask("wr_prog");
        std::string bad = xmodemBlock(1, "x");
        // Flipping the low bit of the last byte breaks the CRC.
        bad.back() ^= 1;
        // The first kMaxNaksInRow - 1 bad blocks get a NAK each. The next one gets two CANs, then
        // ERROR after the check time, and commands are served again.
        for (int i = 1; i < kMaxNaksInRow; ++i) ASSERT_EQ(pc.exchange(bad), kNakByte) << i;
        EXPECT_EQ(pc.exchange(bad, kImageCheckMs + kSettleMs), std::string(2, kCan) + answerLine("ERROR"));
        EXPECT_FALSE(pc.rig.button().transferActive());
        EXPECT_EQ(pc.ask("loader"), answerLine("OK"));
    }
    {
        PcSide pc = inBootLoader();
        pc.ask("wr_prog");
        EXPECT_EQ(pc.exchange(xmodemBlock(1, imageWithVersion("1.1.1.1", 100))), kAckByte);
        // Two CANs from the sender end the transfer; the partial image is recorded and marked not
        // accepted.
        EXPECT_EQ(pc.exchange(std::string(2, kCan), kImageCheckMs + kSettleMs), answerLine("ERROR"));
        EXPECT_EQ(pc.rig.button().imagesReceived().size(), 1u);
        EXPECT_FALSE(pc.rig.button().imagesReceived()[0].accepted);
    }
}

TEST(XmodemReceiverTest, AsksWithCEverySecondForAtMostAMinute) {
    PcSide pc = inBootLoader();
    EXPECT_EQ(pc.ask("wr_prog"), kC);
    pc.received.clear();
    // One C is sent every kCRetryMs, so three periods bring three more.
    pc.rig.loop().advance(kCRetryMs * 3);
    EXPECT_EQ(pc.received, "CCC");
    pc.received.clear();
    // With no block within kCWaitLimitMs the receiver gives up. ERROR comes after the check time,
    // and every byte before it is a C.
    pc.rig.loop().advance(kCWaitLimitMs + kImageCheckMs);
    ASSERT_GE(pc.received.size(), answerLine("ERROR").size());
    EXPECT_EQ(pc.received.substr(pc.received.size() - answerLine("ERROR").size()), answerLine("ERROR"));
    EXPECT_EQ(pc.received.find_first_not_of('C'), pc.received.size() - answerLine("ERROR").size());
    EXPECT_FALSE(pc.rig.button().transferActive());
}

TEST(XmodemReceiverTest, ACommandInsteadOfTheFirstBlockIsServedAsACommand) {
    PcSide pc = inBootLoader();
    pc.ask("wr_prog");
    // A text line in place of the first block ends the transfer and is answered as an ordinary
    // command.
    EXPECT_EQ(pc.ask("loader"), answerLine("OK"));
    EXPECT_FALSE(pc.rig.button().transferActive());
}

TEST(XmodemReceiverTest, SilenceInsideATransferIsCountedAsAnError) {
    PcSide pc = inBootLoader();
    pc.ask("wr_prog");
    pc.exchange(xmodemBlock(1, "abc"));
    pc.received.clear();
    // One block timeout with no data counts as an error and brings a NAK; kMaxNaksInRow more
    // timeouts pass the limit and end the transfer.
    pc.rig.loop().advance(kBlockTimeoutMs);
    EXPECT_EQ(pc.received, kNakByte);
    pc.rig.loop().advance(kBlockTimeoutMs * kMaxNaksInRow);
    EXPECT_FALSE(pc.rig.button().transferActive());
}

// The whole boot-loader rewrite: the updater image, "uloader", the boot image, "boot", then the
// main program with the new boot loader in place.
TEST(XmodemReceiverTest, BootLoaderUpdaterRewritesTheBootLoader) {
    PcSide pc = inBootLoader();
    pc.ask("wr_prog");
    EXPECT_EQ(sendImage(pc, imageWithVersion("2.1.1.5", 4000, "OSTREL-UBOOT")), answerLine("OK"));
    EXPECT_EQ(pc.ask("run"), answerLine("OK"));
    pc.rig.loop().advance(kRestartMs);
    EXPECT_EQ(pc.rig.button().running(), RunningImage::Updater);
    EXPECT_EQ(pc.ask("loader"), answerLine("OK"));
    EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.1.0"));
    EXPECT_EQ(pc.ask("wr_boot"), answerLine("ERROR"));  // not before uloader
    EXPECT_EQ(pc.ask("wr_prog"), answerLine("ERROR"));
    EXPECT_EQ(pc.ask("verhw?"), answerLine("VERHW=2.1"));
    for (const char* refused : {"run", "model?", "APNN1?", "save"}) EXPECT_EQ(pc.ask(refused), answerLine("ERROR")) << refused;
    EXPECT_EQ(pc.ask("uloader"), answerLine("OK"));
    // Once uloader is accepted, wr_boot opens a transfer. Its accepted image becomes the boot
    // loader at once, as bootVersion shows before any restart.
    EXPECT_EQ(pc.ask("wr_boot"), kC);
    EXPECT_EQ(sendImage(pc, imageWithVersion("2.1.2.0", 5000)), answerLine("OK"));
    EXPECT_EQ(pc.rig.button().bootVersion(), "2.1.2.0");
    EXPECT_EQ(pc.ask("boot"), answerLine("BOOTLOADER"));
    pc.rig.loop().advance(kRestartMs);
    EXPECT_EQ(pc.rig.button().running(), RunningImage::BootLoader);
    EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.2.0"));
    pc.ask("wr_prog");
    EXPECT_EQ(sendImage(pc, imageWithVersion("2.1.6.0")), answerLine("OK"));
    pc.ask("run");
    pc.rig.loop().advance(kRestartMs);
    // loader answers ERROR only in the main program, so this confirms the restart left the boot
    // loader.
    EXPECT_EQ(pc.ask("loader"), answerLine("ERROR"));
    EXPECT_EQ(pc.ask("versw?"), answerLine("VERSW=2.1.6.0"));
}

TEST(XmodemReceiverTest, ARepeatedEotAfterTheTransferIsAcknowledgedAgain) {
    PcSide pc = inBootLoader();
    pc.ask("wr_prog");
    sendImage(pc, imageWithVersion("2.1.6.0", 100));
    // An EOT after the transfer has ended is acknowledged again with no second verdict, and
    // commands are served as before.
    EXPECT_EQ(pc.exchange(std::string(1, kEot), kImageCheckMs + kSettleMs), kAckByte);
    EXPECT_EQ(pc.ask("loader"), answerLine("OK"));
}

}  // namespace
}  // namespace ostrel::sim::testing
