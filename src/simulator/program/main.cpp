// ostrel-sim: the simulated button as a program (see SimCommandLine.cpp for the usage).

#include <QCoreApplication>

#include <signal.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/CommandLineConventions.h"
#include "common/CommonUtils.h"
#include "common/ReplaceFile.h"
#include "firmware/ReleaseMaking.h"
#include "platform/DeviceRegistry.h"
#include "platform/qt/SignalPipe.h"
#include "platform/qt/PseudoTerminalPort.h"
#include "platform/qt/QtEventLoop.h"
#include "simulator/ImageMaker.h"
#include "simulator/SimCommandLine.h"
#include "simulator/SimulatedButton.h"
#include "simulator/StateFile.h"

namespace {

using namespace ostrel;
using namespace ostrel::sim;

// Exit status for any failure to make images or to start serving.
constexpr int kExitFailure = 1;

// Prints the path of each image written, one per line. With a manifest it describes the directory
// as a release for the hardware named by the program version and prints the manifest's path. Any
// exception or problem text goes to stderr and gives exit status 1.
int makeImages(const SimCommandLine& cl) {
    try {
        for (const std::string& path : writeImages(cl.imagesDir, cl.images)) std::printf("%s\n", path.c_str());
        if (!cl.withManifest) return 0;
        // The images as a release for the hardware their versions name, as the firmware team makes one.
        const firmware::DescribedRelease release = firmware::DescribeRelease(
            cl.imagesDir, {firmware::HardwareOf(cl.images.programVersion)}, {}, firmware::ReleaseDateToday());
        std::string problem = release.error;
        // An error from describing the release takes precedence over writing the manifest.
        if (problem.empty()) problem = firmware::WriteReleaseManifest(cl.imagesDir, release.manifest);
        if (!problem.empty()) throw std::runtime_error(problem);
        std::printf("%s\n", (WithTrailingSeparator(cl.imagesDir) + firmware::kManifestFileName).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ostrel-sim: %s\n", e.what());
        return kExitFailure;
    }
}

// The button on its pseudo-terminal, in the registry while it is on the bus.
class Server {
public:
    // Members are built in declaration order, so loop_ and port_ exist before the button that
    // holds references to them.
    explicit Server(const SimCommandLine& cl) : cl_(cl), button_(loop_, port_, cl.options) {}

    // Leaving the registry here keeps an entry from outliving the process.
    ~Server() { leaveRegistry(); }

    // The state file is read before the port opens, so a bad file fails start-up without touching
    // the line. onSave is installed only when a state file was given.
    bool start() {
        if (!cl_.stateFile.empty()) {
            const StateLoad state = loadState(cl_.stateFile);
            if (!state.error.empty()) return complain(state.error);
            button_.settings().load(state.settings);
            button_.onSave = [this](const TDeviceSettings& s) {
                if (const std::string error = saveState(cl_.stateFile, s); !error.empty())
                    std::fprintf(stderr, "ostrel-sim: %s\n", error.c_str());
            };
        }
        if (!cl_.keepImagesDir.empty()) {
            button_.onImageReceived = [this](const ReceivedImage& image) { keepImage(image); };
        }
        if (!port_.open()) return complain(port_.errorString());
        // The registry entry goes before the line closes.
        button_.onUnplug = [this] {
            leaveRegistry();
            port_.closeAfterDrain();  // the last answer reaches the PC before the line ends
        };
        // If reopening fails, the button stays out of the registry. On success it prints a fresh
        // line in the start-up format so the caller learns the path again.
        button_.onPlug = [this] {
            if (!port_.open()) {
                std::fprintf(stderr, "ostrel-sim: %s\n", port_.errorString().c_str());
                return;
            }
            joinRegistry();
            std::printf("%s %s\n", port_.slavePath().c_str(), registryFile_.c_str());
            std::fflush(stdout);
        };
        // A registry failure is reported by joinRegistry and ends start-up before anything is
        // printed to stdout.
        if (!joinRegistry()) return false;
        // The one start-up line: the port, and the registry file when there is one.
        if (cl_.registerButton) {
            std::printf("%s %s\n", port_.slavePath().c_str(), registryFile_.c_str());
        } else {
            std::printf("%s\n", port_.slavePath().c_str());
        }
        std::fflush(stdout);
        return true;
    }

    void unplug() { button_.unplug(); }
    void plug() { button_.plug(); }

private:
    bool complain(const std::string& why) {
        std::fprintf(stderr, "ostrel-sim: %s\n", why.c_str());
        return false;
    }
    // Files are numbered by arrival: a third transfer that ends in a refused boot image becomes
    // "3-boot-refused.bin". Unlike the state file, they follow the umask.
    void keepImage(const ReceivedImage& image) {
        const std::string path = cl_.keepImagesDir + "/" + std::to_string(++imagesKept_) +
                                 (image.slot == ImageSlot::Program ? "-program" : "-boot") +
                                 (image.accepted ? "" : "-refused") + ".bin";
        if (const std::string error = ReplaceFileContents(path, image.bytes, NewFileAccess::AsUmask); !error.empty())
            complain(error);
    }
    // Without registration this succeeds and registryFile_ stays empty.
    bool joinRegistry() {
        if (!cl_.registerButton) return true;
        try {
            registryFile_ = writeEntry(port_.slavePath(), cl_.location);
            return true;
        } catch (const std::exception& e) {
            return complain(e.what());
        }
    }
    // An empty registryFile_ means no entry, and clearing it makes a second call do nothing.
    void leaveRegistry() {
        if (registryFile_.empty()) return;
        if (!removeEntry(registryFile_)) std::fprintf(stderr, "ostrel-sim: cannot remove %s\n", registryFile_.c_str());
        registryFile_.clear();
    }

    const SimCommandLine& cl_;
    QtEventLoop loop_;
    PseudoTerminalPort port_;
    SimulatedButton button_;
    std::string registryFile_;
    int imagesKept_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    // argv[0] is skipped when present; the rest are the options.
    const SimCommandLine cl = parseSimCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    // A parse result that needs only an answer, and no running, returns its exit code here.
    if (const std::optional<int> code = AnswerInsteadOfRunning(kSimProgramName, cl.parsing)) return *code;
    if (cl.action == SimCommandLine::Action::MakeImages) return makeImages(cl);

    QCoreApplication app(argc, argv);
    Server server(cl);
    // SIGUSR1 pulls the cable and SIGUSR2 puts it back. Every other listed signal ends the event
    // loop, and the Server's destructor then leaves the registry.
    SignalPipe signalPipe({SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2}, [&](int number) {
        if (number == SIGUSR1) return server.unplug();
        if (number == SIGUSR2) return server.plug();
        QCoreApplication::quit();
    });
    // A failed start returns before the event loop ever runs.
    if (!server.start()) return kExitFailure;
    return QCoreApplication::exec();
}
