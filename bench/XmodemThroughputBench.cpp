// Throughput of our XMODEM-1K sender against lrzsz's `sx --xmodem --1k`, both sending the same file
// into lrzsz's `rx --xmodem --with-crc` behind socat over a fresh pseudo-terminal, in one run.
//
// rx waits about a second after EOT before its last ACK, and starting the processes costs time too;
// both costs are the same for either sender and are measured with a 1-byte file. The data phase of a
// sender is then time(large file) - time(1 byte), and
//   ratio = sx data-phase time / our data-phase time     (1.0: as fast as sx; more is faster)
// Run: build with -DOSTREL_BENCH=ON -DCMAKE_BUILD_TYPE=Release, then
//   build/<dir>/bin/bench_xmodem_throughput
// The counters ours_MBps, sx_MBps, ratio and whole_ratio (whole transfers, fixed costs included)
// are the figures to read.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "PtyPeer.h"
#include "platform/Xmodem1kSender.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"

using namespace ostrel;
using namespace ostrel::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kHandshakeWaitMs = 20000;
constexpr int kRunLimitMs = 300000;
constexpr std::int64_t kLargeFileBytes = 8 * 1024 * 1024;
constexpr int kRounds = 5;

struct Run {
    bool ok = false;
    double seconds = 0;       // from starting the receiver until it has exited
    double dataSeconds = 0;   // ours only: from the first block until the last one was acknowledged
};

void startReceiver(QProcess& socat, const PeerPtyPair& pty, const fs::path& dir) {
    std::error_code ec;
    fs::remove(dir / "out.bin", ec);
    socat.setWorkingDirectory(QString::fromStdString(dir.string()));
    socat.start("socat", {QString::fromStdString("FD:" + std::to_string(pty.master())),
                          "EXEC:rx --xmodem --with-crc -q out.bin"});
}

bool receivedWhole(const fs::path& dir, const fs::path& input) {
    std::error_code ec;
    return fs::file_size(dir / "out.bin", ec) >= fs::file_size(input, ec) && !ec;
}

Run runOurs(const fs::path& dir, const fs::path& input) {
    Run run;
    PeerPtyPair pty;
    QtEventLoop loop;
    QtSerialPort port;
    if (!pty.ok() || !port.open(pty.slavePath())) return run;
    Xmodem1kSender sender(loop);
    sender.setPort(&port);
    sender.setFileMask(input.string());
    std::string before;
    std::optional<std::int32_t> finish;
    QElapsedTimer dataClock;
    sender.OnProtocolStatus = [&](std::uint16_t) {
        if (sender.ProtocolStatus() == Xmodem1kSender::psOk && sender.BytesTransferred() == sender.FileSize() &&
            run.dataSeconds == 0)
            run.dataSeconds = static_cast<double>(dataClock.nsecsElapsed()) / 1e9;
    };
    sender.OnProtocolFinish = [&](std::int32_t code) { finish = code; };
    port.onData = [&](std::string_view bytes) {
        if (sender.inProgress()) sender.feed(bytes);
        else before.append(bytes);
    };

    QProcess socat;
    QElapsedTimer clock;
    clock.start();
    startReceiver(socat, pty, dir);
    if (!waitUntil([&] { return before.find('C') != std::string::npos; }, kHandshakeWaitMs)) return run;
    dataClock.start();
    sender.StartTransmit();
    const bool ended = waitUntil([&] { return finish.has_value(); }, kRunLimitMs) &&
                       waitUntil([&] { return socat.state() == QProcess::NotRunning; }, kRunLimitMs);
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.ok = ended && finish == Xmodem1kSender::ecNone && socat.exitCode() == 0 && receivedWhole(dir, input);
    if (socat.state() != QProcess::NotRunning) socat.kill(), socat.waitForFinished();
    return run;
}

Run runSx(const fs::path& dir, const fs::path& input) {
    Run run;
    PeerPtyPair pty;
    if (!pty.ok()) return run;
    QProcess socat;
    QProcess sx;
    QElapsedTimer clock;
    clock.start();
    startReceiver(socat, pty, dir);
    sx.setStandardInputFile(QString::fromStdString(pty.slavePath()));
    sx.setStandardOutputFile(QString::fromStdString(pty.slavePath()));
    sx.start("sx", {"--xmodem", "--1k", "-q", QString::fromStdString(input.string())});
    const bool ended = waitUntil([&] { return socat.state() == QProcess::NotRunning; }, kRunLimitMs) &&
                       waitUntil([&] { return sx.state() == QProcess::NotRunning; }, kRunLimitMs);
    run.seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    run.ok = ended && socat.exitCode() == 0 && sx.exitCode() == 0 && receivedWhole(dir, input);
    for (QProcess* p : {&socat, &sx})
        if (p->state() != QProcess::NotRunning) p->kill(), p->waitForFinished();
    return run;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_SenderAgainstSx(benchmark::State& state) {
    ScratchDir scratch;
    const fs::path dir = scratch.path();
    const fs::path small = dir / "small.bin";
    const fs::path large = dir / "large.bin";
    writePatternFile(small, 1);
    writePatternFile(large, static_cast<std::size_t>(state.range(0)));

    std::vector<double> oursData, oursDirect, sxData, oursWhole, sxWhole;
    for (auto _ : state) {
        // Alternate the senders within each round so that machine load hits both alike.
        const Run oursSmall = runOurs(dir, small);
        const Run sxSmall = runSx(dir, small);
        const Run oursLarge = runOurs(dir, large);
        const Run sxLarge = runSx(dir, large);
        if (!oursSmall.ok || !oursLarge.ok || !sxSmall.ok || !sxLarge.ok) {
            state.SkipWithError("a transfer failed (are socat and lrzsz installed?)");
            return;
        }
        state.SetIterationTime(oursLarge.seconds);
        oursData.push_back(oursLarge.seconds - oursSmall.seconds);
        sxData.push_back(sxLarge.seconds - sxSmall.seconds);
        oursDirect.push_back(oursLarge.dataSeconds);
        oursWhole.push_back(oursLarge.seconds);
        sxWhole.push_back(sxLarge.seconds);
    }
    // Medians: one round disturbed by another process on the machine does not decide the figure.
    const double bytes = static_cast<double>(state.range(0));
    state.counters["ours_MBps"] = bytes / median(oursData) / 1e6;
    state.counters["ours_direct_MBps"] = bytes / median(oursDirect) / 1e6;
    state.counters["sx_MBps"] = bytes / median(sxData) / 1e6;
    state.counters["ratio"] = median(sxData) / median(oursData);
    state.counters["whole_ratio"] = median(sxWhole) / median(oursWhole);
}

}  // namespace

BENCHMARK(BM_SenderAgainstSx)
    ->Arg(kLargeFileBytes)
    ->Iterations(kRounds)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
