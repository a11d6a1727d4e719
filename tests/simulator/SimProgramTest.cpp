// ostrel-sim as a separate process on its real pseudo-terminal: registry, signals, state file,
// make-images, the production serial port as the PC's, lrzsz's sx as an XMODEM-1K sender nobody here wrote,
// and ostrel against the faults it must survive.
#include <QCoreApplication>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <ostream>

#include <termios.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "cli/CliTimings.h"
#include "cli/ExitCodes.h"
#include "controller/ControllerTimings.h"
#include "platform/LinePacket.h"
#include "platform/qt/QtSerialPort.h"
#include "simulator/FirmwareImage.h"
#include "simulator/XmodemReceiver.h"

namespace ostrel::sim {
namespace {

namespace fs = std::filesystem;
using ostrel::testing::ChildProcess;

// Guards against hangs only; a healthy run takes a fraction of each.
constexpr int kStartGuardMs = 15000;
// The guard for a single answer on the raw line.
constexpr int kAnswerGuardMs = 5000;
// Covers whole sx transfers, up to the 1000003-byte image, and a complete ostrel info run.
constexpr int kTransferGuardMs = 180000;

// A missing file, such as sim.err before anything was written, reads as an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Only the ".device" files count as registry entries. A registry folder that was never created
// gives an empty list, the same as an empty one.
std::vector<fs::path> deviceFiles(const fs::path& dir) {
    std::vector<fs::path> files;
    if (!fs::exists(dir)) return files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ".device") files.push_back(entry.path());
    return files;
}

// The PC's end as a plain raw terminal, for reading bytes exactly as they come.
class RawLine {
public:
    // Opened without becoming the controlling terminal. cfmakeraw turns off echo and the line-end
    // translations, so bytes arrive exactly as sent. If open fails, fd_ stays negative and ok()
    // reports it.
    explicit RawLine(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        termios t{};
        if (fd_ >= 0 && ::tcgetattr(fd_, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(fd_, TCSANOW, &t);
        }
    }
    ~RawLine() {
        if (fd_ >= 0) ::close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Appends CR LF. The write result is ignored and a partial write is not retried.
    void send(const std::string& line) { [[maybe_unused]] auto n = ::write(fd_, (line + "\r\n").data(), line.size() + 2); }
    // Reads until the bytes read contain needle (or the guard expires); returns all bytes read.
    std::string readUntil(const std::string& needle, int guardMs = kAnswerGuardMs) {
        // Polls in 50 ms slices so the deadline is checked even when nothing arrives. On expiry it
        // returns whatever was read, and callers then find the needle missing.
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(guardMs);
        while (got.find(needle) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }
    std::string ask(const std::string& line, const std::string& needle) {
        send(line);
        return readUntil(needle);
    }

private:
    int fd_;
};

class SimProgramTest : public ::testing::Test {
protected:
    // Each test gets a folder named after itself, cleared first, so tests running side by side
    // never share a registry, state or stderr file.
    void SetUp() override {
        const char* base = std::getenv("OSTREL_TEST_TMP");
        dir_ = fs::path(base ? base : "/tmp") / ("program-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        registry_ = dir_ / "registry";
    }

    std::unique_ptr<ChildProcess> startSim(std::vector<std::string> args) {
        // Puts the simulator binary in front of the arguments. OSTREL_DEVICE_DIR points its
        // registry into the test folder, and its stderr goes to sim.err for the failure messages.
        args.insert(args.begin(), OSTREL_SIM_PATH);
        auto sim = std::make_unique<ChildProcess>(ChildProcess::Setup{
            args, {{"OSTREL_DEVICE_DIR", registry_.string()}}, "", (dir_ / "sim.err").string()});
        return sim;
    }
    // Starts the simulator and returns its port path (first word of its start-up line).
    std::string startAndGetPort(std::unique_ptr<ChildProcess>& sim, std::vector<std::string> args) {
        sim = startSim(std::move(args));
        // If no start-up line arrives within the guard, the port is returned empty, and callers
        // assert on that while printing the stderr text.
        const auto line = sim->readLine(kStartGuardMs);
        if (!line) return {};
        startLine_ = *line;
        return line->substr(0, line->find(' '));
    }
    std::string stderrText() const { return readFile(dir_ / "sim.err"); }

    fs::path dir_;
    fs::path registry_;
    std::string startLine_;
};

TEST_F(SimProgramTest, RegistersWhileRunningAndCleansUpOnSigterm) {
    std::unique_ptr<ChildProcess> sim;
    const std::string port = startAndGetPort(sim, {});
    ASSERT_FALSE(port.empty()) << stderrText();
    EXPECT_TRUE(fs::exists(port));
    const auto files = deviceFiles(registry_);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(startLine_.find(files[0].string()), std::string::npos) << startLine_;
    const std::string entry = readFile(files[0]);
    EXPECT_NE(entry.find("port=" + port + "\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("instance=USB\\Vid_ffff&Pid_0005\\OSTREL\n"), std::string::npos) << entry;

    sim->signal(SIGTERM);
    // SIGTERM must end the simulator with exit code 0 after it has removed its registry entry.
    EXPECT_EQ(sim->wait(kStartGuardMs), 0) << stderrText();
    EXPECT_TRUE(deviceFiles(registry_).empty());
}

TEST_F(SimProgramTest, NoRegisterPrintsOnlyThePortAndSigintEndsIt) {
    std::unique_ptr<ChildProcess> sim;
    const std::string port = startAndGetPort(sim, {"--no-register"});
    ASSERT_FALSE(port.empty()) << stderrText();
    // With --no-register the start-up line is the port path alone, since there is no registry file
    // to name.
    EXPECT_EQ(startLine_, port);
    EXPECT_TRUE(deviceFiles(registry_).empty());
    sim->signal(SIGINT);
    EXPECT_EQ(sim->wait(kStartGuardMs), 0);
}

TEST_F(SimProgramTest, BadCommandLineAndBadStateFileStopWithAReason) {
    auto sim = startSim({"--baud", "fast"});
    // A bad command line ends with exit code 2, while a bad state file below ends with exit code
    // 1. Both name the offending item on stderr.
    EXPECT_EQ(sim->wait(kStartGuardMs), 2);
    EXPECT_NE(stderrText().find("--baud"), std::string::npos);

    const fs::path state = dir_ / "state.txt";
    writeFile(state, "KEYTM=999\n");
    sim = startSim({"--no-register", "--state", state.string()});
    EXPECT_EQ(sim->wait(kStartGuardMs), 1);
    EXPECT_NE(stderrText().find("KEYTM"), std::string::npos) << stderrText();
    EXPECT_EQ(readFile(state), "KEYTM=999\n");  // the user's file is left as it was
}

TEST_F(SimProgramTest, SavedSettingsSurviveTheProgram) {
    const fs::path state = dir_ / "state.txt";
    {
        std::unique_ptr<ChildProcess> sim;
        const std::string port = startAndGetPort(sim, {"--no-register", "--state", state.string()});
        ASSERT_FALSE(port.empty()) << stderrText();
        RawLine line(port);
        EXPECT_NE(line.ask("ACKTM=45", "OK").find("\r\nOK\r\n"), std::string::npos);
        EXPECT_NE(line.ask("save", "OK").find("\r\nOK\r\n"), std::string::npos);
        sim->signal(SIGTERM);
        EXPECT_EQ(sim->wait(kStartGuardMs), 0);
    }
    EXPECT_NE(readFile(state).find("ACKTM=45\n"), std::string::npos);
    std::unique_ptr<ChildProcess> sim;
    const std::string port = startAndGetPort(sim, {"--no-register", "--state", state.string()});
    RawLine line(port);
    EXPECT_NE(line.ask("ACKTM?", "\r\nACKTM=45\r\n").find("ACKTM=45"), std::string::npos);
}

// The programs close and reopen the port on every rediscovery: the line must survive that.
TEST_F(SimProgramTest, TheProductionPortTalksAcrossCloseAndReopen) {
    std::unique_ptr<ChildProcess> sim;
    const std::string port = startAndGetPort(sim, {"--no-register"});
    ASSERT_FALSE(port.empty()) << stderrText();
    // Each call opens a fresh production port and closes it again. The loop stops once the reply
    // ends in CR LF and has at least 3 bytes, because the leading CR LF of an answer alone already
    // ends in CR LF.
    auto askOnce = [&](const std::string& line) {
        const auto serial = QtSerialPort::factory()();
        std::string got;
        serial->onData = [&](std::string_view bytes) { got.append(bytes); };
        if (!serial->open(port)) return "open failed: " + serial->errorString();
        serial->write(line + "\r\n");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerGuardMs);
        while (!got.ends_with("\r\n") || got.size() < 3) {
            if (std::chrono::steady_clock::now() > deadline) break;
            // The Qt port delivers data through events, so they must be pumped here for onData to
            // run.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        serial->close();
        return got;
    };
    EXPECT_EQ(askOnce("verhw?"), "\r\nVERHW=2.1\r\n");
    // "loader" in the main program gives ERROR. In the boot loader below it gives OK.
    EXPECT_EQ(askOnce("loader"), "\r\nERROR\r\n");
    EXPECT_EQ(askOnce("model?"), "\r\nMODEL=OST-1\r\n");
}

TEST_F(SimProgramTest, LeavingTheBusRemovesAndRestoresTheRegistryEntry) {
    std::unique_ptr<ChildProcess> sim;
    const std::string port = startAndGetPort(sim, {"--leave-bus-on-restart", "--restart-ms", "500"});
    ASSERT_FALSE(port.empty()) << stderrText();
    {
        RawLine line(port);
        EXPECT_NE(line.ask("boot", "BOOTLOADER").find("BOOTLOADER"), std::string::npos);
    }
    // The restart: gone, then back with a new start-up line.
    const auto back = sim->readLine(kStartGuardMs);
    ASSERT_TRUE(back) << stderrText();
    const std::string newPort = back->substr(0, back->find(' '));
    ASSERT_EQ(deviceFiles(registry_).size(), 1u);
    EXPECT_NE(readFile(deviceFiles(registry_)[0]).find("port=" + newPort), std::string::npos);
    RawLine line(newPort);
    EXPECT_NE(line.ask("loader", "\r\nOK\r\n").find("\r\nOK\r\n"), std::string::npos);

    sim->signal(SIGUSR1);  // the cable pulled
    // Waits up to 100 × 20 ms = 2 s for the registry entry to disappear after SIGUSR1.
    for (int i = 0; i < 100 && !deviceFiles(registry_).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(deviceFiles(registry_).empty());
    sim->signal(SIGUSR2);  // and plugged in again
    EXPECT_TRUE(sim->readLine(kStartGuardMs));
    EXPECT_EQ(deviceFiles(registry_).size(), 1u);
}

// A button that answers the probe, then nothing, but chatters every 10 s: ostrel info ends with
// "no answer" (exit 4) through the controller's own answer time-out, counted from the question.
// Chatter that restarted the count would leave it to the command line's watchdog, which ends the
// wait a margin later.
TEST_F(SimProgramTest, OstrelInfoAgainstAChatteringButtonEndsAtTheAnswerTimeOut) {
    std::unique_ptr<ChildProcess> sim;
    // The probe is answered, but "model?" never is, and a stray line arrives every 10 s.
    ASSERT_FALSE(startAndGetPort(sim, {"--chatter", "10", "--silent", "model?"}).empty()) << stderrText();

    // Timing starts before ostrel launches, so start-up time counts in elapsed. The lower bound
    // still holds, and the margin absorbs that time.
    const auto start = std::chrono::steady_clock::now();
    // Its state and logs stay in the test's folder too (tests run side by side).
    ChildProcess info(ChildProcess::Setup{{OSTREL_CLI_PATH, "info"},
                                          {{"OSTREL_DEVICE_DIR", registry_.string()},
                                           {"XDG_STATE_HOME", (dir_ / "state").string()},
                                           {"OSTREL_LOG_DIR", (dir_ / "logs").string()}},
                                          "",
                                          (dir_ / "ostrel.err").string()});
    const auto exitCode = info.wait(kTransferGuardMs);
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const std::string err = readFile(dir_ / "ostrel.err");
    ASSERT_TRUE(exitCode) << "ostrel info did not end";
    EXPECT_EQ(*exitCode, cli::kExitNoAnswer) << err;
    EXPECT_NE(err.find("no answer"), std::string::npos) << err;
    // The controller's time-out is given in ticks and converted to milliseconds here. Ending below
    // the time-out plus the watchdog margin shows that the controller's own time-out fired, not
    // the watchdog.
    const Millis answerTimeOutMs = LinePacket::ticksToMillis(kAnswerTimeOutTicks);
    EXPECT_GE(elapsed, answerTimeOutMs);
    EXPECT_LT(elapsed, answerTimeOutMs + cli::kWatchdogMarginMs);
}

TEST_F(SimProgramTest, MakeImagesWritesThreeImages) {
    auto maker = startSim({"make-images", (dir_ / "images").string(), "--version", "2.1.7.1"});
    EXPECT_EQ(maker->wait(kStartGuardMs), 0) << stderrText();
    EXPECT_EQ(versionInImage(readFile(dir_ / "images/Base.bin")), "2.1.7.1");
    // The updater image is recognised by kUpdaterMarker rather than by its version.
    EXPECT_NE(readFile(dir_ / "images/UBoot.bin").find(kUpdaterMarker), std::string::npos);
    EXPECT_FALSE(versionInImage(readFile(dir_ / "images/Boot.bin")).empty());
}

// lrzsz's sx sends an image after "wr_prog"; the button must end up with exactly the file.
struct SxCase {
    // The image length in bytes.
    std::size_t size;
    // The per-byte corruption rate passed as --corrupt. Zero leaves the option out.
    double corruptRate;
};
// Test names and failures show the case, not its bytes.
void PrintTo(const SxCase& c, std::ostream* os) { *os << c.size << " bytes, corrupt rate " << c.corruptRate; }

class SxTransferTest : public SimProgramTest, public ::testing::WithParamInterface<SxCase> {};

// The marker comes first so that versionInImage finds it. A size smaller than the marker gives
// bytes with no marker at all, which the button must refuse. A last byte equal to kPad is replaced
// so that padding stripping cannot shorten the image.
std::string imageOfSize(std::size_t size, const std::string& version) {
    std::string image = "VERSW=" + version + std::string(1, '\0');
    if (size < image.size()) return std::string(size, 'q');  // too small for a marker
    for (std::size_t i = image.size(); i < size; ++i) image += static_cast<char>((i * 131 + i / 7) & 0xFF);
    if (image.back() == kPad) image.back() = 'z';
    return image;
}

TEST_P(SxTransferTest, ImageArrivesExactly) {
    const SxCase c = GetParam();
    // The version comes from the size, so each case has its own, for example 1025 gives
    // "2.1.8.1025".
    const std::string version = "2.1.8." + std::to_string(c.size);
    const std::string image = imageOfSize(c.size, version);
    const bool acceptable = !versionInImage(image).empty();
    const fs::path file = dir_ / "image.bin";
    writeFile(file, image);
    fs::create_directories(dir_ / "kept");

    // Starting in the boot loader lets "wr_prog" take the image at once. The kept-images folder
    // keeps exactly what the button stored, for comparison.
    std::vector<std::string> args = {"--no-register", "--in-boot-loader", "--keep-images", (dir_ / "kept").string()};
    if (c.corruptRate > 0) {
        args.push_back("--corrupt");
        args.push_back(std::to_string(c.corruptRate));
    }
    std::unique_ptr<ChildProcess> sim;
    const std::string port = startAndGetPort(sim, args);
    ASSERT_FALSE(port.empty()) << stderrText();
    RawLine line(port);
    line.send("wr_prog");
    // sx talks XMODEM-1K over the simulator's port given in its Setup, and its messages go to
    // sx.err.
    ChildProcess sx({{"/usr/bin/sx", "--xmodem", "--1k", "-q", file.string()}, {}, port, (dir_ / "sx.err").string()});
    ASSERT_TRUE(sx.started());
    EXPECT_EQ(sx.wait(kTransferGuardMs), 0) << readFile(dir_ / "sx.err");
    const std::string verdict = acceptable ? "\r\nOK\r\n" : "\r\nERROR\r\n";
    EXPECT_NE(line.readUntil(verdict).find(verdict), std::string::npos);

    // The first stored image is named after its fate: "1-program.bin" if accepted,
    // "1-program-refused.bin" if refused.
    const fs::path kept = dir_ / "kept" / (acceptable ? "1-program.bin" : "1-program-refused.bin");
    ASSERT_TRUE(fs::exists(kept)) << stderrText();
    // EXPECT_TRUE on the comparison keeps a failure from printing up to a megabyte of bytes, and
    // prints the two sizes instead.
    EXPECT_TRUE(readFile(kept) == image) << "kept " << fs::file_size(kept) << " bytes of " << image.size();
    if (!acceptable) return;
    // "run" restarts into the new program. The versw? sent straight after must wait out the
    // restart and then report the new version.
    EXPECT_NE(line.ask("run", "\r\nOK\r\n").find("OK"), std::string::npos);
    // The restart holds the question until the new program runs.
    EXPECT_NE(line.ask("versw?", "VERSW=" + version + "\r\n").find("VERSW=" + version), std::string::npos);
}

// The sizes cover one byte with no marker, the 1023/1024/1025 block boundary, 64 KiB, a size just
// over 1000000 that is no multiple of 1024, and 64 KiB with corruption.
INSTANTIATE_TEST_SUITE_P(Sizes, SxTransferTest,
                         ::testing::Values(SxCase{1, 0}, SxCase{1023, 0}, SxCase{1024, 0}, SxCase{1025, 0},
                                           SxCase{65536, 0}, SxCase{1000003, 0}, SxCase{65536, 0.0002}),
                         [](const ::testing::TestParamInfo<SxCase>& info) {
                             // The suffix keeps the corrupted 65536 case from having the same name
                             // as the plain one.
                             return std::to_string(info.param.size) + (info.param.corruptRate > 0 ? "_corrupted" : "");
                         });

}  // namespace
}  // namespace ostrel::sim

int main(int argc, char** argv) {
    // The production serial port test pumps events with QCoreApplication::processEvents, which
    // needs an application object to exist before any test runs.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
