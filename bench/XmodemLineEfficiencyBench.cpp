// How close a firmware transfer to the simulated button comes to the line rate. The button
// (`ostrel-sim --baud 9600`) paces its answers as a 9600-baud line would and acknowledges a block
// only when it would have arrived at that rate, so the transfer's time is compared with the bound
// of 10 bits per file byte:
//   efficiency  = (file bytes * 10 / 9600 baud) / time from the first block to the EOT's ACK
//   line_usage  = the same with every byte put on the line (block headers, CRCs, padding, EOT)
// efficiency can reach about 0.995 (5 header and CRC bytes per 1024); line_usage shows the time
// lost between blocks. Run in a Release build: build/<dir>/bin/bench_xmodem_line_efficiency

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <optional>
#include <string>

#include "PtyPeer.h"
#include "platform/Xmodem1kSender.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"

using namespace ostrel;
using namespace ostrel::bench;
namespace fs = std::filesystem;

namespace {

constexpr int kLineBaud = 9600;
constexpr double kBitsPerByte = 10.0;
constexpr int kStartWaitMs = 20000;
constexpr int kAnswerWaitMs = 20000;
constexpr int kTransferLimitMs = 600000;
constexpr std::int64_t kImageBytes = 32 * 1024;  // about 35 s on the line
constexpr std::size_t kFrameOverheadBytes = 5;   // STX, number, its complement, two CRC bytes

// A program image the simulated boot loader accepts: random bytes with a version marker.
void writeImage(const fs::path& path, std::size_t size) {
    writePatternFile(path, size);
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(size / 2));
    f << "VERSW=2.1.5.9";
}

class SimulatedButton {
public:
    ~SimulatedButton() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(kStartWaitMs)) process_.kill(), process_.waitForFinished();
        }
    }
    // Starts the program and returns the path of its pseudo-terminal (empty when it failed).
    std::string start(const fs::path& registryDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("OSTREL_DEVICE_DIR", QString::fromStdString(registryDir.string()));
        process_.setProcessEnvironment(env);
        process_.start(OSTREL_SIM_PATH, {"--baud", QString::number(kLineBaud), "--no-register"});
        if (!process_.waitForStarted(kStartWaitMs)) return {};
        if (!waitUntil([&] { return process_.canReadLine(); }, kStartWaitMs)) return {};
        std::string line = process_.readLine().trimmed().toStdString();
        // The line names the port path, possibly after other words: take the /dev/ path.
        const auto at = line.find("/dev/");
        if (at == std::string::npos) return {};
        line = line.substr(at);
        return line.substr(0, line.find_first_of(" \t"));
    }

private:
    QProcess process_;
};

void BM_TransferToButtonAt9600(benchmark::State& state) {
    ScratchDir scratch;
    const fs::path image = scratch.path() / "Base.bin";
    const auto imageBytes = static_cast<std::size_t>(state.range(0));
    writeImage(image, imageBytes);

    double seconds = 0;
    int rounds = 0;
    for (auto _ : state) {
        SimulatedButton button;
        const std::string portPath = button.start(scratch.path());
        QtEventLoop loop;
        QtSerialPort port;
        if (portPath.empty() || !port.open(portPath)) {
            state.SkipWithError("the simulated button did not start");
            return;
        }
        Xmodem1kSender sender(loop);
        sender.setPort(&port);
        sender.setFileMask(image.string());
        std::string lines;  // everything outside the transfer
        std::optional<std::int32_t> finish;
        sender.OnProtocolFinish = [&](std::int32_t code) { finish = code; };
        port.onData = [&](std::string_view bytes) {
            if (sender.inProgress()) lines += sender.feed(bytes);
            else lines.append(bytes);
        };
        const auto answered = [&](const std::string& text) {
            return waitUntil([&] { return lines.find(text) != std::string::npos; }, kAnswerWaitMs);
        };

        // Into the boot loader, then the write request; its "C" starts the transfer.
        port.write("boot\r\n");
        if (!answered("BOOTLOADER")) {
            state.SkipWithError("no BOOTLOADER answer");
            return;
        }
        lines.clear();
        port.write("wr_prog\r\n");
        if (!answered("C")) {
            state.SkipWithError("no C after wr_prog");
            return;
        }
        lines.clear();
        QElapsedTimer clock;
        clock.start();
        sender.StartTransmit();
        const bool ended = waitUntil([&] { return finish.has_value(); }, kTransferLimitMs);
        const double elapsed = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        if (!ended || *finish != Xmodem1kSender::ecNone || !answered("OK")) {
            state.SkipWithError("the transfer failed or the image was refused");
            return;
        }
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        ++rounds;
    }
    const double perRound = seconds / rounds;
    const std::size_t blocks = (imageBytes + Xmodem1kSender::kBlockSize - 1) / Xmodem1kSender::kBlockSize;
    const double lineBytes = static_cast<double>(blocks * (Xmodem1kSender::kBlockSize + kFrameOverheadBytes) + 1);
    state.counters["efficiency"] = static_cast<double>(imageBytes) * kBitsPerByte / kLineBaud / perRound;
    state.counters["line_usage"] = lineBytes * kBitsPerByte / kLineBaud / perRound;
    state.counters["bound_s"] = static_cast<double>(imageBytes) * kBitsPerByte / kLineBaud;
}

}  // namespace

BENCHMARK(BM_TransferToButtonAt9600)->Arg(kImageBytes)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
