// Throughput of our XMODEM-1K sender against lrzsz's `sx --xmodem --1k`: both send the same file
// into lrzsz's `rx --xmodem --with-crc` behind socat, each over a fresh pseudo-terminal of the same
// kind, in one run, in pairs whose order alternates (ours first in even pairs, sx first in odd
// ones), so that machine load falls on both alike.
//
// rx waits about a second after EOT before its last ACK, and starting the processes costs time too;
// both costs are the same for either sender and are measured in every pair with a one-block file.
// A sender's data phase is then time(large file) - time(one block), and per pair
//   ratio = sx data-phase time / our data-phase time     (1.0: as fast as sx; more is faster)
// The product path is measured beside it: the controller in boot-loader mode finds the port, probes
// the button, sends "wr_prog" and drives the same sender, as an update does. Its peer is a small
// script that answers the probe and the write request as the boot loader would, then becomes rx.
// Every transfer's output is compared with the file byte for byte (rx keeps the padding: the file,
// then fewer than 1024 bytes of 0x1A). CPU seconds are those of the sending process during the
// large transfer: sx's own (from wait4, its start included), ours the benchmark process's from
// the first block to the end of the transfer (it does nothing else then).
//
// Run (Release build with -DOSTREL_BENCH=ON):
//   build/<dir>/bin/bench_xmodem_throughput [pairs] [bytes]      (default 10 pairs of 8 MiB)
// It prints min / median / max of every figure and how many pairs reached ratio >= 1.0.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "BenchStats.h"
#include "PtyPeer.h"
#include "controller/AlarmButtonController.h"
#include "platform/DeviceRegistry.h"
#include "platform/Xmodem1kSender.h"
#include "platform/testing/ScriptedDeviceSource.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"

extern char** environ;

using namespace ostrel;
using namespace ostrel::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kHandshakeWaitMs = 20000;
constexpr int kRunLimitMs = 300000;
constexpr std::int64_t kDefaultFileBytes = 8 * 1024 * 1024;
constexpr int kDefaultPairs = 10;
constexpr std::size_t kOneBlockBytes = 1;
constexpr char kPadByte = 0x1A;
constexpr std::size_t kBlockBytes = 1024;

struct Run {
    bool ok = false;
    std::string failure;
    double seconds = 0;     // from starting the receiver until it has exited
    double cpuSeconds = 0;  // of the sending process, user + system
};

double seconds(const timeval& tv) { return static_cast<double>(tv.tv_sec) + static_cast<double>(tv.tv_usec) / 1e6; }
double cpuOf(const rusage& ru) { return seconds(ru.ru_utime) + seconds(ru.ru_stime); }

// rx writes the file, then at most one block's worth of padding.
bool receivedExactly(const fs::path& out, const std::string& input) {
    std::ifstream in(out, std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got.size() < input.size() || got.size() - input.size() >= kBlockBytes) return false;
    if (got.compare(0, input.size(), input) != 0) return false;
    return std::all_of(got.begin() + static_cast<std::ptrdiff_t>(input.size()), got.end(),
                       [](char c) { return c == kPadByte; });
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// The boot loader's side of an update up to the transfer: "OK" to the probe, the receiver's "CCC"
// to "wr_prog" (rx sends its own "C" only every few seconds), then rx itself. Written into the
// scratch folder and run by socat from there.
constexpr const char* kBootLoaderPeerScript = R"(while read -r line; do
  case "$line" in
    loader*) printf '\r\nOK\r\n' ;;
    wr_prog*) printf CCC; exec rx --xmodem --with-crc -q out.bin ;;
    *) printf '\r\nERROR\r\n' ;;
  esac
done
)";
constexpr const char* kBootLoaderPeerFile = "boot-loader-peer.sh";
constexpr const char* kBootLoaderPeer = "EXEC:sh boot-loader-peer.sh";
constexpr const char* kPlainReceiver = "EXEC:rx --xmodem --with-crc -q out.bin";

// The receiver: socat on the master side running rx in the scratch folder. Records when it exits.
class Receiver {
public:
    Receiver(const PeerPtyPair& pty, const fs::path& dir, const char* peer = kPlainReceiver) : dir_(dir) {
        std::error_code ec;
        fs::remove(dir / "out.bin", ec);
        QObject::connect(&socat_, &QProcess::finished, [this] { endedAt_ = clock_.nsecsElapsed(); });
        socat_.setWorkingDirectory(QString::fromStdString(dir.string()));
        clock_.start();
        socat_.start("socat", {QString::fromStdString("FD:" + std::to_string(pty.master())), peer});
    }
    ~Receiver() {
        if (socat_.state() != QProcess::NotRunning) socat_.kill(), socat_.waitForFinished();
    }
    bool waitEnd() {
        return waitUntil([&] { return endedAt_ >= 0; }, kRunLimitMs) && socat_.exitStatus() == QProcess::NormalExit &&
               socat_.exitCode() == 0;
    }
    double seconds() const { return static_cast<double>(endedAt_) / 1e9; }
    fs::path output() const { return dir_ / "out.bin"; }

private:
    fs::path dir_;
    QProcess socat_;
    QElapsedTimer clock_;
    qint64 endedAt_ = -1;
};

Run runOurs(const fs::path& dir, const fs::path& input, const std::string& bytes) {
    Run run;
    PeerPtyPair pty;
    QtEventLoop loop;
    QtSerialPort port;
    if (!pty.ok() || !port.open(pty.slavePath())) return {false, "no pseudo-terminal"};
    Xmodem1kSender sender(loop);
    sender.setPort(&port);
    sender.setFileMask(input.string());
    std::optional<std::int32_t> finish;
    bool started = false;
    rusage before{}, after{};
    // The first block leaves as soon as the receiver's "C" is read, as the controller does it. CPU
    // is counted from there to the end of the transfer (starting socat is not the sender's work).
    port.onData = [&](std::string_view data) {
        if (sender.inProgress()) {
            sender.feed(data);
        } else if (!started && data.find('C') != std::string_view::npos) {
            started = true;
            getrusage(RUSAGE_SELF, &before);
            sender.StartTransmit();
        }
    };
    sender.OnProtocolFinish = [&](std::int32_t code) {
        getrusage(RUSAGE_SELF, &after);
        finish = code;
    };
    Receiver receiver(pty, dir);
    if (!waitUntil([&] { return started; }, kHandshakeWaitMs)) return {false, "no handshake from rx"};
    const bool ended = receiver.waitEnd();
    run.seconds = receiver.seconds();
    run.cpuSeconds = cpuOf(after) - cpuOf(before);
    if (!ended || finish != Xmodem1kSender::ecNone) return {false, "our transfer failed"};
    if (!receivedExactly(receiver.output(), bytes)) return {false, "rx received other bytes than ours sent"};
    run.ok = true;
    return run;
}

// The controller drives the transfer, from finding the port to the end of the transfer.
Run runProduct(const fs::path& dir, const fs::path& input, const std::string& bytes) {
    Run run;
    PeerPtyPair pty;
    if (!pty.ok()) return {false, "no pseudo-terminal"};
    QtEventLoop loop;
    ScriptedDeviceSource source;
    source.setDevices({PresentDevice{"Ostrel button (" + pty.slavePath() + ")", pty.slavePath(), "bench"}});
    rusage before{}, after{};
    Receiver receiver(pty, dir, kBootLoaderPeer);
    TAlarmButtonController controller(loop, QtSerialPort::factory(), source, "Ostrel", kOstrelInstancePath);
    std::optional<std::int32_t> finish;
    controller.OnProtocolFinish = [&](std::int32_t code) {
        getrusage(RUSAGE_SELF, &after);
        finish = code;
    };
    controller.SetControllerMode(cmBootLoader);
    controller.SetProtocolFileMask(input.string());
    controller.SetActive(true);
    if (!waitUntil([&] { return controller.IsDeviceReady(); }, kHandshakeWaitMs)) return {false, "no probe answer"};
    getrusage(RUSAGE_SELF, &before);  // from the write request to the end of the transfer
    controller.StartLoadProgBin();
    const bool ended = waitUntil([&] { return finish.has_value(); }, kRunLimitMs) && receiver.waitEnd();
    run.seconds = receiver.seconds();
    run.cpuSeconds = cpuOf(after) - cpuOf(before);
    if (!ended || finish != Xmodem1kSender::ecNone) return {false, "the controller's transfer failed"};
    if (!receivedExactly(receiver.output(), bytes)) return {false, "rx received other bytes than the controller sent"};
    run.ok = true;
    return run;
}

Run runSx(const fs::path& dir, const fs::path& input, const std::string& bytes) {
    Run run;
    PeerPtyPair pty;
    if (!pty.ok()) return {false, "no pseudo-terminal"};
    Receiver receiver(pty, dir);
    // Started by hand, so that wait4 gives sx's own CPU time.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, pty.slavePath().c_str(), O_RDWR, 0);
    posix_spawn_file_actions_addopen(&files, 1, pty.slavePath().c_str(), O_RDWR, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);  // its prompt
    std::string path = input.string();
    char arg0[] = "sx", arg1[] = "--xmodem", arg2[] = "--1k", arg3[] = "-q";
    char* argv[] = {arg0, arg1, arg2, arg3, path.data(), nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "sx", &files, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return {false, "cannot start sx"};
    const bool ended = receiver.waitEnd();
    int status = 0;
    rusage usage{};
    if (!ended) ::kill(pid, SIGKILL);
    wait4(pid, &status, 0, &usage);
    run.seconds = receiver.seconds();
    run.cpuSeconds = cpuOf(usage);
    if (!ended || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {false, "sx's transfer failed"};
    if (!receivedExactly(receiver.output(), bytes)) return {false, "rx received other bytes than sx sent"};
    run.ok = true;
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPairs;
    const std::int64_t fileBytes = argc > 2 ? std::max<std::int64_t>(kBlockBytes, std::atoll(argv[2])) : kDefaultFileBytes;

    ScratchDir scratch;
    const fs::path dir = scratch.path();
    const fs::path small = dir / "small.bin";
    const fs::path large = dir / "large.bin";
    std::ofstream(dir / kBootLoaderPeerFile) << kBootLoaderPeerScript;
    writePatternFile(small, kOneBlockBytes);
    writePatternFile(large, static_cast<std::size_t>(fileBytes));
    const std::string smallBytes = readFile(small);
    const std::string largeBytes = readFile(large);

    Series ratio, wholeRatio, oursMBps, sxMBps, oursCpu, sxCpu, productRatio, productMBps, productCpu;
    int pairsAtLeastEven = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        Run oursSmall, sxSmall, oursLarge, sxLarge, productSmall, productLarge;
        if (pair % 2 == 0) {
            oursSmall = runOurs(dir, small, smallBytes);
            sxSmall = runSx(dir, small, smallBytes);
            productSmall = runProduct(dir, small, smallBytes);
            oursLarge = runOurs(dir, large, largeBytes);
            sxLarge = runSx(dir, large, largeBytes);
            productLarge = runProduct(dir, large, largeBytes);
        } else {
            productSmall = runProduct(dir, small, smallBytes);
            sxSmall = runSx(dir, small, smallBytes);
            oursSmall = runOurs(dir, small, smallBytes);
            productLarge = runProduct(dir, large, largeBytes);
            sxLarge = runSx(dir, large, largeBytes);
            oursLarge = runOurs(dir, large, largeBytes);
        }
        for (const Run* r : {&oursSmall, &sxSmall, &oursLarge, &sxLarge, &productSmall, &productLarge}) {
            if (!r->ok) {
                std::fprintf(stderr, "pair %d: %s (are socat and lrzsz installed?)\n", pair + 1, r->failure.c_str());
                return 1;
            }
        }
        const double oursData = oursLarge.seconds - oursSmall.seconds;
        const double sxData = sxLarge.seconds - sxSmall.seconds;
        const double mb = static_cast<double>(fileBytes) / 1e6;
        ratio.add(sxData / oursData);
        wholeRatio.add(sxLarge.seconds / oursLarge.seconds);
        oursMBps.add(mb / oursData);
        sxMBps.add(mb / sxData);
        oursCpu.add(oursLarge.cpuSeconds);
        sxCpu.add(sxLarge.cpuSeconds);
        const double productData = productLarge.seconds - productSmall.seconds;
        productRatio.add(sxData / productData);
        productMBps.add(mb / productData);
        productCpu.add(productLarge.cpuSeconds);
        if (sxData / oursData >= 1.0) ++pairsAtLeastEven;
        std::printf("pair %2d (%s first): ours %.3f s data, %.3f s CPU; sx %.3f s data, %.3f s CPU; ratio %.2f; "
                    "controller %.3f s data, ratio %.2f\n",
                    pair + 1, pair % 2 == 0 ? "ours" : "sx", oursData, oursLarge.cpuSeconds, sxData,
                    sxLarge.cpuSeconds, sxData / oursData, productData, sxData / productData);
        std::fflush(stdout);
    }
    std::printf("\n%d pairs of %lld bytes, every output compared with the file byte for byte\n", pairs,
                static_cast<long long>(fileBytes));
    printHeader();
    printRow("ratio (sx data time / ours)", ratio);
    printRow("whole-transfer ratio", wholeRatio);
    printRow("ours MB/s (data phase)", oursMBps);
    printRow("sx MB/s (data phase)", sxMBps);
    printRow("ours CPU s (large file)", oursCpu);
    printRow("sx CPU s (large file)", sxCpu);
    printRow("controller path: sx time / its time", productRatio);
    printRow("controller path MB/s (data phase)", productMBps);
    printRow("controller path CPU s (large file)", productCpu);
    std::printf("pairs with ratio >= 1.0: %d of %d\n", pairsAtLeastEven, pairs);
    return 0;
}
