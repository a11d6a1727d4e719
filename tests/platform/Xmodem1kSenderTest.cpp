// The XMODEM-1K sender against a small receiver on the device end of an in-memory link, on
// virtual time.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/UniqueFolder.h"
#include "platform/Crc16.h"
#include "platform/Xmodem1kSender.h"
#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

constexpr char kStx = 0x02;
constexpr char kEot = 0x04;
const std::string kAck = "\x06";
const std::string kNak = "\x15";
const std::string kCanCan = "\x18\x18";
constexpr std::size_t kFrameSize = 3 + 1024 + 2;

// What the receiver saw: a whole block or an EOT. 'seq' counts everything received so far.
struct Arrival {
    bool eot = false;
    unsigned number = 0;
    bool headerOk = false;  // STX, number and its complement
    bool crcOk = false;
    std::string data;
    int seq = 0;
};

// Receives frames on the device port and answers each with what `answer` returns (empty: silence).
// Bytes that are neither a frame nor EOT (CAN) are kept in `other`.
class TestReceiver {
public:
    explicit TestReceiver(SerialPort& port) : port_(port) {
        port_.onData = [this](std::string_view bytes) { onBytes(bytes); };
    }

    std::function<std::string(const Arrival&)> answer = [](const Arrival&) { return kAck; };
    std::vector<Arrival> arrivals;
    std::string other;

    void send(const std::string& bytes) { port_.write(bytes); }

    // The accepted file: every block with a good CRC, repeats of the previous block dropped.
    std::string received() const {
        std::string data;
        int expected = 1;
        for (const auto& a : arrivals) {
            if (a.eot || !a.crcOk) continue;
            if (static_cast<int>(a.number) == (expected & 0xFF)) {
                data += a.data;
                ++expected;
            }
        }
        return data;
    }
    int count(unsigned number) const {
        int n = 0;
        for (const auto& a : arrivals) n += (!a.eot && a.number == number);
        return n;
    }
    int eots() const {
        int n = 0;
        for (const auto& a : arrivals) n += a.eot;
        return n;
    }

private:
    void onBytes(std::string_view bytes) {
        buffer_.append(bytes);
        for (;;) {
            if (buffer_.empty()) return;
            Arrival a;
            a.seq = static_cast<int>(arrivals.size());
            if (buffer_[0] == kEot) {
                a.eot = true;
                buffer_.erase(0, 1);
            } else if (buffer_[0] == kStx) {
                if (buffer_.size() < kFrameSize) return;
                const std::string frame = buffer_.substr(0, kFrameSize);
                buffer_.erase(0, kFrameSize);
                a.number = static_cast<unsigned char>(frame[1]);
                a.headerOk = (a.number ^ static_cast<unsigned char>(frame[2])) == 0xFF;
                a.data = frame.substr(3, 1024);
                const unsigned crc = (static_cast<unsigned char>(frame[1027]) << 8) | static_cast<unsigned char>(frame[1028]);
                a.crcOk = crc16Xmodem(a.data) == crc;
            } else {
                other.push_back(buffer_[0]);
                buffer_.erase(0, 1);
                continue;
            }
            arrivals.push_back(a);
            const std::string reply = answer(arrivals.back());
            if (!reply.empty()) port_.write(reply);
        }
    }

    SerialPort& port_;
    std::string buffer_;
};

std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 12345;
    for (auto& b : bytes) {
        x = x * 1103515245u + 12345u;
        b = static_cast<char>(x >> 16);
    }
    return bytes;
}

class Xmodem1kSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* base = std::getenv("OSTREL_TEST_TMP");
        fs::path root = base != nullptr ? fs::path(base) : fs::temp_directory_path();
        dir_ = ostrel::testing::MakeUniqueFolder(root, "xmodem-");

        pc_ = link_.pcPortFactory()();
        ASSERT_TRUE(pc_->open("ttyTEST"));
        pc_->onData = [this](std::string_view bytes) {
            if (sender_ && sender_->inProgress()) afterTransfer += sender_->feed(bytes);
            else afterTransfer.append(bytes);
        };
        sender_ = std::make_unique<Xmodem1kSender>(loop_);
        sender_->setPort(pc_.get());
        sender_->OnProtocolStatus = [this](std::uint16_t options) {
            statuses.push_back({sender_->ProtocolStatus(), sender_->BytesTransferred(), options});
        };
        sender_->OnProtocolError = [this](std::int32_t code) { errors.push_back(code); };
        sender_->OnProtocolFinish = [this](std::int32_t code) { finishes.push_back(code); };
    }
    void TearDown() override {
        sender_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string writeFile(const std::string& bytes, const std::string& name = "image.bin") {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    void start(const std::string& path) {
        sender_->setFileMask(path);
        sender_->StartTransmit();
    }
    // Runs virtual time until the transfer has ended and its events have come.
    bool runToEnd(Millis limitMs = 1000 * 1000) {
        return loop_.advanceUntil([this] { return !finishes.empty(); }, limitMs);
    }
    static std::string padded(const std::string& data) {
        std::string p = data;
        p.append((1024 - data.size() % 1024) % 1024, '\x1A');
        return p;
    }

    struct Status {
        std::uint16_t status;
        std::int64_t bytes;
        std::uint16_t options;
    };

    ManualEventLoop loop_;
    MemorySerialLink link_{loop_, "ttyTEST"};
    std::unique_ptr<SerialPort> pc_;
    std::unique_ptr<Xmodem1kSender> sender_;
    TestReceiver receiver_{link_.devicePort()};
    fs::path dir_;
    std::vector<Status> statuses;
    std::vector<std::int32_t> errors;
    std::vector<std::int32_t> finishes;
    std::string afterTransfer;
};

// The block checks above use the same CRC function as the sender; this pins that function to
// the CRC-16/XMODEM every receiver computes (its published check value and a padding block).
TEST(Crc16Xmodem, MatchesTheStandardCheckValues) {
    EXPECT_EQ(crc16Xmodem("123456789"), 0x31C3);
    EXPECT_EQ(crc16Xmodem(""), 0x0000);
    EXPECT_EQ(crc16Xmodem(std::string(1, '\0')), 0x0000);
    EXPECT_EQ(crc16Xmodem("A"), 0x58E5);
    // Computed in two pieces it is the same as in one.
    EXPECT_EQ(crc16Xmodem("6789", crc16Xmodem("12345")), 0x31C3);
}

// The CRC takes eight bytes a step; the bit-by-bit definition must give the same for every length
// around the step's edges, any starting value and any split of the data.
TEST(Crc16Xmodem, EightBytesAStepMatchTheBitByBitDefinition) {
    const auto bitByBit = [](std::string_view bytes, std::uint16_t crc) {
        for (unsigned char b : bytes) {
            crc = static_cast<std::uint16_t>(crc ^ (b << 8));
            for (int bit = 0; bit < 8; ++bit)
                crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
        return crc;
    };
    std::mt19937 random(20);
    std::string data(1029, '\0');
    for (char& c : data) c = static_cast<char>(random());
    for (std::size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 1023, 1024, 1029}) {
        SCOPED_TRACE(length);
        const std::string_view bytes(data.data(), length);
        for (std::uint16_t start : {0x0000, 0xFFFF, 0x1D0F, 0x8001}) {
            EXPECT_EQ(crc16Xmodem(bytes, start), bitByBit(bytes, start));
            for (std::size_t split : {std::size_t{3}, std::size_t{8}, length / 2})
                if (split <= length) {
                    EXPECT_EQ(crc16Xmodem(bytes.substr(split), crc16Xmodem(bytes.substr(0, split), start)),
                              bitByBit(bytes, start));
                }
        }
    }
}

TEST_F(Xmodem1kSenderTest, BlocksCarryNumberComplementCrcAndPaddedData) {
    for (std::size_t size : {std::size_t{1}, std::size_t{1023}, std::size_t{1024}, std::size_t{1025}, std::size_t{3000}}) {
        SCOPED_TRACE(size);
        receiver_.arrivals.clear();
        finishes.clear();
        const std::string data = patternBytes(size);
        start(writeFile(data));
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
        EXPECT_TRUE(errors.empty());
        const std::size_t blocks = (size + 1023) / 1024;
        ASSERT_EQ(receiver_.arrivals.size(), blocks + 1);
        for (std::size_t i = 0; i < blocks; ++i) {
            EXPECT_EQ(receiver_.arrivals[i].number, i + 1);
            EXPECT_TRUE(receiver_.arrivals[i].headerOk);
            EXPECT_TRUE(receiver_.arrivals[i].crcOk);
        }
        EXPECT_TRUE(receiver_.arrivals.back().eot);
        EXPECT_EQ(receiver_.received(), padded(data));
        EXPECT_EQ(sender_->BytesTransferred(), static_cast<std::int64_t>(size));
        EXPECT_EQ(sender_->ProtocolStatus(), Xmodem1kSender::psOk);
        EXPECT_FALSE(sender_->inProgress());
    }
}

TEST_F(Xmodem1kSenderTest, BlockNumbersWrapFrom255ToZero) {
    const std::string data = patternBytes(257 * 1024 + 5);  // 258 blocks
    start(writeFile(data));
    ASSERT_TRUE(runToEnd());
    ASSERT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    ASSERT_EQ(receiver_.arrivals.size(), 259u);
    EXPECT_EQ(receiver_.arrivals[254].number, 255u);
    EXPECT_EQ(receiver_.arrivals[255].number, 0u);
    EXPECT_EQ(receiver_.arrivals[256].number, 1u);
    EXPECT_EQ(receiver_.arrivals[257].number, 2u);
    for (const auto& a : receiver_.arrivals) {
        if (!a.eot) {
            EXPECT_TRUE(a.headerOk && a.crcOk);
        }
    }
    EXPECT_EQ(receiver_.received(), padded(data));
}

TEST_F(Xmodem1kSenderTest, ReportsStatusWithBytesAfterEveryAcknowledgedBlock) {
    start(writeFile(patternBytes(2500)));
    ASSERT_TRUE(runToEnd());
    std::vector<std::int64_t> okBytes;
    for (const auto& s : statuses)
        if (s.status == Xmodem1kSender::psOk && s.options == Xmodem1kSender::kStatusOptionNone) okBytes.push_back(s.bytes);
    EXPECT_EQ(okBytes, (std::vector<std::int64_t>{1024, 2048, 2500}));
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back().options, Xmodem1kSender::kStatusOptionFinal);
    EXPECT_EQ(statuses.back().status, Xmodem1kSender::psOk);
}

TEST_F(Xmodem1kSenderTest, NakResendsTheBlockUpToTenTries) {
    struct Case {
        int naks;
        std::int32_t finish;
    };
    for (Case c : {Case{9, Xmodem1kSender::ecNone}, Case{10, Xmodem1kSender::ecTooManyErrors}}) {
        SCOPED_TRACE(c.naks);
        receiver_.arrivals.clear();
        receiver_.other.clear();
        finishes.clear();
        errors.clear();
        statuses.clear();
        int naksLeft = c.naks;
        // Block 2 is refused naks times, everything else accepted.
        receiver_.answer = [&](const Arrival& a) {
            if (!a.eot && a.number == 2 && naksLeft > 0) {
                --naksLeft;
                return kNak;
            }
            return kAck;
        };
        const std::string data = patternBytes(3 * 1024);
        start(writeFile(data));
        ASSERT_TRUE(runToEnd());
        loop_.runPending();
        EXPECT_EQ(finishes, std::vector<std::int32_t>{c.finish});
        EXPECT_EQ(receiver_.count(2), std::min(c.naks + 1, Xmodem1kSender::kMaxTriesPerBlock));
        int nakStatuses = 0;
        for (const auto& s : statuses) nakStatuses += s.status == Xmodem1kSender::psBlockCheckError;
        if (c.finish == Xmodem1kSender::ecNone) {
            EXPECT_EQ(nakStatuses, c.naks);
            EXPECT_EQ(receiver_.received(), data);
            EXPECT_TRUE(errors.empty());
        } else {
            EXPECT_EQ(errors, std::vector<std::int32_t>{c.finish});
            EXPECT_EQ(receiver_.count(3), 0);  // nothing after the block that failed
            EXPECT_EQ(receiver_.eots(), 0);
            EXPECT_EQ(receiver_.other, kCanCan);  // the receiver is told to stop waiting
            EXPECT_EQ(sender_->ProtocolStatus(), Xmodem1kSender::psTooManyErrors);
            EXPECT_EQ(sender_->BytesTransferred(), 1024);
        }
    }
}

TEST_F(Xmodem1kSenderTest, UnansweredBlockIsResentAfterTheTimeOut) {
    int ignored = 0;
    receiver_.answer = [&](const Arrival& a) {
        if (!a.eot && a.number == 2 && ignored < 2) {
            ++ignored;
            return std::string();
        }
        return kAck;
    };
    const std::string data = patternBytes(2 * 1024 + 1);
    start(writeFile(data));
    loop_.advance(Xmodem1kSender::kBlockAckTimeoutMs - 1);
    EXPECT_EQ(receiver_.count(2), 1);  // not before the time-out
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    EXPECT_EQ(receiver_.count(2), 3);
    EXPECT_EQ(receiver_.received(), padded(data));
    int timeouts = 0;
    for (const auto& s : statuses) timeouts += s.status == Xmodem1kSender::psTimeout;
    EXPECT_EQ(timeouts, 2);
}

TEST_F(Xmodem1kSenderTest, ReceiverNakAfterSilenceCausesASingleResend) {
    // The receiver missed block 2 and, like most receivers, answers NAK after 10 s of silence. Only
    // that NAK may resend the block: a time-out of ours firing at the same moment would send it a
    // second time, the receiver would acknowledge both copies, and the sender would fall one
    // answer out of step.
    constexpr Millis kReceiverSilenceMs = 10000;
    bool missed = false;
    receiver_.answer = [&](const Arrival& a) {
        if (!a.eot && a.number == 2 && !missed) {
            missed = true;
            loop_.startTimer(kReceiverSilenceMs, [&] { receiver_.send(kNak); });
            return std::string();
        }
        return kAck;
    };
    const std::string data = patternBytes(3 * 1024);
    start(writeFile(data));
    ASSERT_TRUE(runToEnd());
    loop_.advance(2 * Xmodem1kSender::kBlockAckTimeoutMs);
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    EXPECT_EQ(receiver_.count(2), 2);
    EXPECT_EQ(receiver_.eots(), 1);
    EXPECT_EQ(afterTransfer, "");  // no answer left over for the framer
    EXPECT_EQ(receiver_.received(), data);
}

TEST_F(Xmodem1kSenderTest, SilentReceiverEndsTheTransferAfterTenTries) {
    receiver_.answer = [](const Arrival&) { return std::string(); };
    start(writeFile(patternBytes(100)));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecTooManyErrors});
    EXPECT_EQ(errors, std::vector<std::int32_t>{Xmodem1kSender::ecTooManyErrors});
    EXPECT_EQ(receiver_.count(1), Xmodem1kSender::kMaxTriesPerBlock);
    EXPECT_EQ(loop_.now(), Xmodem1kSender::kMaxTriesPerBlock * Xmodem1kSender::kBlockAckTimeoutMs);
    EXPECT_FALSE(sender_->inProgress());
}

TEST_F(Xmodem1kSenderTest, UnansweredOrRefusedEotIsSentAgain) {
    int eots = 0;
    receiver_.answer = [&](const Arrival& a) {
        if (!a.eot) return kAck;
        ++eots;
        if (eots == 1) return kNak;           // some receivers refuse the first EOT
        if (eots == 2) return std::string();  // and this one goes unanswered
        return kAck;
    };
    start(writeFile(patternBytes(10)));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    EXPECT_EQ(receiver_.eots(), 3);
    EXPECT_EQ(loop_.now(), Xmodem1kSender::kEotAckTimeoutMs);

    finishes.clear();
    receiver_.arrivals.clear();
    receiver_.answer = [](const Arrival& a) { return a.eot ? kNak : kAck; };
    start(writeFile(patternBytes(10)));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecTooManyErrors});
    EXPECT_EQ(receiver_.eots(), Xmodem1kSender::kMaxTriesPerBlock);
}

TEST_F(Xmodem1kSenderTest, ReceiverCancelEndsTheTransferAndItsLineReachesTheCaller) {
    // A lone CAN is noise; CAN CAN (here split across two deliveries) cancels.
    int blockTwoSeen = 0;
    receiver_.answer = [&](const Arrival& a) {
        if (a.number == 1) return std::string("\x18") + kAck;
        ++blockTwoSeen;
        receiver_.send("\x18");
        receiver_.send("\x18\r\nERROR\r\n");
        return std::string();
    };
    start(writeFile(patternBytes(5000)));
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(blockTwoSeen, 1);
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecCancelledByReceiver});
    EXPECT_EQ(errors, std::vector<std::int32_t>{Xmodem1kSender::ecCancelledByReceiver});
    EXPECT_EQ(sender_->ProtocolStatus(), Xmodem1kSender::psCancelRequested);
    EXPECT_EQ(afterTransfer, "\r\nERROR\r\n");
    loop_.advance(10 * Xmodem1kSender::kBlockAckTimeoutMs);
    EXPECT_EQ(receiver_.count(3), 0);
    EXPECT_EQ(receiver_.count(2), 1);  // no time-out fires after the end
}

TEST_F(Xmodem1kSenderTest, BytesAfterTheLastAcknowledgementGoBackToTheCaller) {
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}, std::size_t{3}}) {
        SCOPED_TRACE(chunk);
        link_.setChunkSize(chunk);
        finishes.clear();
        afterTransfer.clear();
        receiver_.answer = [](const Arrival& a) { return a.eot ? std::string("\x06\r\nOK\r\n") : kAck; };
        start(writeFile(patternBytes(1500)));
        ASSERT_TRUE(runToEnd());
        loop_.runPending();
        EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
        EXPECT_EQ(afterTransfer, "\r\nOK\r\n");
    }
}

TEST_F(Xmodem1kSenderTest, ALineThatComesWhileTheEndWaitsForItsAnswerReachesTheCaller) {
    // The receiver's ACK to EOT is lost; it has finished and its line follows. The sender repeats
    // EOT, the receiver acknowledges the repeat, and the line must not have been swallowed.
    int eots = 0;
    receiver_.answer = [&](const Arrival& a) {
        if (!a.eot) return kAck;
        return ++eots == 1 ? std::string("\r\nOK\r\n") : kAck;
    };
    start(writeFile(patternBytes(1500)));
    ASSERT_TRUE(runToEnd());
    loop_.runPending();
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    EXPECT_EQ(receiver_.eots(), 2);
    EXPECT_EQ(afterTransfer, "\r\nOK\r\n");
}

TEST_F(Xmodem1kSenderTest, TextWhileTheEndWaitsIsDroppedWhenTheReceiverCancelsInstead) {
    // Text after EOT, then CAN CAN rather than an ACK: the transfer was cancelled, the text is not
    // the button's line on a finished transfer, and only what follows the cancel goes on.
    for (std::size_t chunk : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE(chunk);
        link_.setChunkSize(chunk);
        finishes.clear();
        afterTransfer.clear();
        receiver_.answer = [](const Arrival& a) {
            static const std::string kTextCancelThenLine("\x00\x02\x18\x18\r\nERROR\r\n", 13);
            return a.eot ? kTextCancelThenLine : kAck;
        };
        start(writeFile(patternBytes(1025)));
        ASSERT_TRUE(runToEnd());
        loop_.runPending();
        EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecCancelledByReceiver});
        EXPECT_EQ(afterTransfer, "\r\nERROR\r\n");
    }
}

TEST_F(Xmodem1kSenderTest, StrayHandshakeRepeatsDoNotDuplicateTheFirstBlock) {
    // The receiver's "C"s cross the first block on the line; resending on them would make the
    // receiver acknowledge block 1 twice and the sender skip block 2.
    receiver_.answer = [&](const Arrival&) { return kAck; };
    sender_->setFileMask(writeFile(patternBytes(3000)));
    receiver_.send("C");
    sender_->StartTransmit();
    receiver_.send("CC");
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    EXPECT_EQ(receiver_.count(1), 1);
    EXPECT_EQ(receiver_.received(), padded(patternBytes(3000)));
}

TEST_F(Xmodem1kSenderTest, HandshakeAfterAnUnansweredFirstBlockResendsIt) {
    // The receiver was not listening for the first two copies of block 1 and keeps asking with "C".
    int lost = 0;
    receiver_.answer = [&](const Arrival& a) {
        if (!a.eot && a.number == 1 && lost < 2) {
            ++lost;
            return std::string("C");  // crosses the block: ignored
        }
        return kAck;
    };
    start(writeFile(patternBytes(2000)));
    loop_.advance(Xmodem1kSender::kBlockAckTimeoutMs);  // the time-out resends block 1
    EXPECT_EQ(receiver_.count(1), 2);
    loop_.advance(Xmodem1kSender::kHandshakeRepeatGuardMs);
    receiver_.send("C");  // still waiting: resend at once, not after another time-out
    loop_.advance(1);
    EXPECT_EQ(receiver_.count(1), 3);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    EXPECT_EQ(receiver_.count(1), 3);
    EXPECT_EQ(receiver_.received(), padded(patternBytes(2000)));
}

TEST_F(Xmodem1kSenderTest, CancelSendsCanCanAndLaterBytesPassThrough) {
    receiver_.answer = [](const Arrival&) { return std::string(); };
    start(writeFile(patternBytes(5000)));
    loop_.runPending();
    sender_->cancel();
    loop_.runPending();
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecCancelled});
    EXPECT_EQ(receiver_.other, kCanCan);
    EXPECT_EQ(sender_->ProtocolStatus(), Xmodem1kSender::psAbort);
    EXPECT_EQ(sender_->feed("\x06\r\nERROR\r\n"), "\x06\r\nERROR\r\n");
    loop_.advance(10 * Xmodem1kSender::kBlockAckTimeoutMs);
    EXPECT_EQ(receiver_.count(1), 1);
}

TEST_F(Xmodem1kSenderTest, UnusableFileOrPortEndsWithAnErrorAndSendsNothing) {
    struct Case {
        const char* what;
        std::string path;
        bool openPort;
        std::int32_t code;
    };
    const std::vector<Case> cases = {
        {"missing file", (dir_ / "no-such.bin").string(), true, Xmodem1kSender::ecFileNotFound},
        {"empty path", "", true, Xmodem1kSender::ecFileNotFound},
        {"a folder", dir_.string(), true, Xmodem1kSender::ecFileNotFound},
        {"empty file", writeFile("", "empty.bin"), true, Xmodem1kSender::ecFileEmpty},
        {"port closed", writeFile("data", "ok.bin"), false, Xmodem1kSender::ecPortNotOpen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        finishes.clear();
        errors.clear();
        if (!c.openPort) pc_->close();
        start(c.path);
        EXPECT_FALSE(sender_->inProgress());
        EXPECT_TRUE(finishes.empty());  // raised from the loop, not from inside StartTransmit
        loop_.runPending();
        EXPECT_EQ(errors, std::vector<std::int32_t>{c.code});
        EXPECT_EQ(finishes, std::vector<std::int32_t>{c.code});
    }
    EXPECT_EQ(link_.bytesFromPc(), "");
}

TEST_F(Xmodem1kSenderTest, OversizedFileIsRefusedBeforeReadingIt) {
    const fs::path path = dir_ / "huge.bin";
    std::ofstream(path, std::ios::binary).put('x');
    fs::resize_file(path, Xmodem1kSender::kMaxFileBytes + 1);  // sparse: costs no disk
    start(path.string());
    loop_.runPending();
    EXPECT_EQ(errors, std::vector<std::int32_t>{Xmodem1kSender::ecFileTooLarge});
    EXPECT_EQ(link_.bytesFromPc(), "");
}

TEST_F(Xmodem1kSenderTest, PortClosingDuringTheTransferEndsIt) {
    receiver_.answer = [](const Arrival&) { return std::string(); };
    start(writeFile(patternBytes(5000)));
    loop_.runPending();
    pc_->close();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecPortNotOpen});
    EXPECT_EQ(receiver_.count(1), 1);
}

TEST_F(Xmodem1kSenderTest, HandlerMayDestroyTheSender) {
    // The owner may drop its components from an event (the button vanished); nothing may touch
    // the dead sender afterwards.
    sender_->OnProtocolStatus = [this](std::uint16_t) { sender_.reset(); };
    start(writeFile(patternBytes(3000)));
    loop_.advance(10 * Xmodem1kSender::kBlockAckTimeoutMs);
    EXPECT_EQ(sender_, nullptr);
    EXPECT_EQ(receiver_.count(2), 0);
}

TEST_F(Xmodem1kSenderTest, ASecondStartDuringATransferIsIgnored) {
    start(writeFile(patternBytes(3000)));
    sender_->StartTransmit();
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(finishes, std::vector<std::int32_t>{Xmodem1kSender::ecNone});
    EXPECT_EQ(receiver_.count(1), 1);
    EXPECT_EQ(receiver_.received(), padded(patternBytes(3000)));
}

}  // namespace
