// Our XMODEM-1K sender against a receiver no one here wrote: lrzsz's rx, behind socat, on a real
// pseudo-terminal. As in the programs, the sender writes to the production serial port (PosixSerialPort
// on the terminal's device node) and runs on Qt's event loop; the peer holds the master side, as
// the simulated button does.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "platform/Xmodem1kSender.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/PosixSerialPort.h"
#include "platform/qt/QtTestSupport.h"
#include "platform/testing/PeerPtyPair.h"

using namespace ostrel;
namespace fs = std::filesystem;

namespace {

constexpr int kHandshakeWaitMs = 20000;  // rx's first "C"; sanitizers slow the start of everything
constexpr int kTransferLimitMs = 120000;
constexpr int kPeerExitWaitMs = 20000;   // rx waits about a second after EOT before it answers

std::string patternBytes(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 0xC0FFEE;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One run of rx behind socat on a fresh pseudo-terminal, with our sender on the other side.
class RxPeerFixture {
public:
    RxPeerFixture() {
        const char* base = std::getenv("OSTREL_TEST_TMP");
        fs::path root = base != nullptr ? fs::path(base) : fs::temp_directory_path();
        fs::create_directories(root);
        std::string templ = (root / "xmodem-rx-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) dir = templ;

        portOpen = port.open(pty.slavePath());
        port.onData = [this](std::string_view bytes) {
            if (sender.inProgress()) afterTransfer += sender.feed(bytes);
            else beforeTransfer.append(bytes);
        };
        sender.setPort(&port);
        sender.OnProtocolFinish = [this](std::int32_t code) { finishCode = code; };
    }
    ~RxPeerFixture() {
        if (socat.state() != QProcess::NotRunning) {
            socat.kill();
            socat.waitForFinished(kPeerExitWaitMs);
        }
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    bool startReceiver() {
        if (!pty.ok() || dir.empty() || !portOpen) return false;
        socat.setWorkingDirectory(QString::fromStdString(dir.string()));
        // rx runs restricted: a relative output name, in its working folder.
        socat.start("socat", {QString::fromStdString("FD:" + std::to_string(pty.master())),
                              "EXEC:rx --xmodem --with-crc -q out.bin"});
        return socat.waitForStarted();
    }
    // Starts the transfer of `path` once the receiver has asked with "C".
    bool sendWhenAsked(const std::string& path) {
        if (!ostrel::testing::processEventsUntil([this] { return beforeTransfer.find('C') != std::string::npos; },
                                         kHandshakeWaitMs))
            return false;
        sender.setFileMask(path);
        sender.StartTransmit();
        return true;
    }
    bool waitForFinish() {
        return ostrel::testing::processEventsUntil([this] { return finishCode.has_value(); }, kTransferLimitMs);
    }
    bool waitForPeerExit() {
        return ostrel::testing::processEventsUntil([this] { return socat.state() == QProcess::NotRunning; }, kPeerExitWaitMs);
    }

    fs::path dir;
    PeerPtyPair pty;
    QtEventLoop loop;
    PosixSerialPort port;
    bool portOpen = false;
    Xmodem1kSender sender{loop};
    QProcess socat;
    std::string beforeTransfer;
    std::string afterTransfer;
    std::optional<std::int32_t> finishCode;
};

class Xmodem1kSenderInteropTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(Xmodem1kSenderInteropTest, LrzszReceiverGetsTheFileFollowedOnlyByPadding) {
    RxPeerFixture peer;
    const std::string data = patternBytes(GetParam());
    const fs::path input = peer.dir / "in.bin";
    std::ofstream(input, std::ios::binary) << data;

    ASSERT_TRUE(peer.startReceiver());
    ASSERT_TRUE(peer.sendWhenAsked(input.string())) << "rx never asked for the file";
    ASSERT_TRUE(peer.waitForFinish()) << "transfer did not end";
    EXPECT_EQ(*peer.finishCode, Xmodem1kSender::ecNone);
    EXPECT_EQ(peer.sender.BytesTransferred(), static_cast<std::int64_t>(data.size()));
    ASSERT_TRUE(peer.waitForPeerExit());
    EXPECT_EQ(peer.socat.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.socat.exitCode(), 0);

    const std::string received = readFile(peer.dir / "out.bin");
    ASSERT_GE(received.size(), data.size());
    EXPECT_LT(received.size() - data.size(), Xmodem1kSender::kBlockSize);
    EXPECT_TRUE(received.compare(0, data.size(), data) == 0) << "payload differs";
    EXPECT_EQ(received.substr(data.size()), std::string(received.size() - data.size(), Xmodem1kSender::kPadByte));
}

INSTANTIATE_TEST_SUITE_P(FileSizes, Xmodem1kSenderInteropTest,
                         ::testing::Values(std::size_t{1}, std::size_t{1023}, std::size_t{1024}, std::size_t{1025},
                                           std::size_t{65536}, std::size_t{1000003}));

TEST(Xmodem1kSenderInterop, CancelStopsTheLrzszReceiver) {
    RxPeerFixture peer;
    const fs::path input = peer.dir / "in.bin";
    std::ofstream(input, std::ios::binary) << patternBytes(1000000);
    peer.sender.OnProtocolStatus = [&](std::uint16_t) {
        if (peer.sender.ProtocolStatus() == Xmodem1kSender::psOk && peer.sender.BytesTransferred() >= 4096)
            peer.sender.cancel();
    };

    ASSERT_TRUE(peer.startReceiver());
    ASSERT_TRUE(peer.sendWhenAsked(input.string()));
    ASSERT_TRUE(peer.waitForFinish());
    EXPECT_EQ(*peer.finishCode, Xmodem1kSender::ecCancelled);
    ASSERT_TRUE(peer.waitForPeerExit()) << "rx kept waiting after CAN CAN";
    EXPECT_NE(peer.socat.exitCode(), 0);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
