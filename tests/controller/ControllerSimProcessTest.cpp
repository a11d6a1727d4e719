// The controller end to end, as the programs run it: on Qt's loop, with the production serial
// port and the registry of simulated buttons, against the simulator program running as a process
// of its own on a real pseudo-terminal.

#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "controller/AlarmButtonController.h"
#include "controller/ControllerRig.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/QtTestSupport.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/TestRegistry.h"

namespace ostrel::testing {
namespace {

// Bounds each wait on the simulator program: its start, its entry in the registry, its exit after
// a signal, and, as ReachesState's default, any state the controller must reach.
constexpr int kSimStartLimitMs = 10000;
// Discovery after an arrival waits kArrivalDelayMs; leave room for slow sanitizer builds.
constexpr int kArrivalLimitMs = 15000;

// Runs the simulator program as a child process with OSTREL_DEVICE_DIR set to the given folder,
// which is the same folder the fixture's RegistryDeviceSource reads. The simulator therefore
// appears as a button there, and the controller discovers it through that source.
class SimulatorProcess {
public:
    SimulatorProcess(const std::string& registryDir, const QStringList& arguments = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("OSTREL_DEVICE_DIR", QString::fromStdString(registryDir));
        process_.setProcessEnvironment(env);
        // The child's stderr goes straight to the test's own stderr, so the simulator's
        // diagnostics show in the test output.
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start(OSTREL_SIM_PATH, arguments);
    }
    // A simulator still running when the test ends is killed and reaped here. After a SIGTERM and
    // waitForFinished the process is already NotRunning and nothing is done.
    ~SimulatorProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    bool started() { return process_.waitForStarted(); }
    // Sends a POSIX signal by process id. The tests use SIGTERM to end the program and SIGUSR1 and
    // SIGUSR2 to pull the button out and plug it in again.
    void signal(int number) const { ::kill(static_cast<pid_t>(process_.processId()), number); }
    bool waitForFinished() { return process_.waitForFinished(kSimStartLimitMs); }

private:
    QProcess process_;
};

// Members are built in declaration order, and that order is needed here: registry before source,
// which reads registry.dir, and loop and source before controller, which takes both.
class ControllerAgainstSimulatorProgram : public ::testing::Test {
protected:
    ControllerAgainstSimulatorProgram()
        : source(registry.dir),
          controller(loop, QtSerialPort::factory(), source, kIdentityText, kInstancePath) {
        // Device changes found in the registry reach the controller as they would in a program.
        // The destructor clears this hook in its body, which runs before any member is destroyed,
        // so no change reaches a controller being torn down.
        source.onDeviceChange = [this](const DeviceChangeMessage& m) { controller.OnDeviceChange(m); };
        controller.OnDeviceStateChange = [this] { ++stateChanges; };
        controller.OnPortStringPacket = [this] { ++packets; };
    }
    ~ControllerAgainstSimulatorProgram() override { source.onDeviceChange = nullptr; }

    // Pumps Qt events until the registry lists kInstancePath. A missing result or an empty list
    // keeps it waiting, up to kSimStartLimitMs.
    bool Registered() {
        return processEventsUntil([this] {
            const auto devices = source.enumerate(kInstancePath);
            return devices && !devices->empty();
        }, kSimStartLimitMs);
    }
    // Compares the whole TDeviceState, so a state carrying one flag more or less than the expected
    // one does not count as reached.
    bool ReachesState(const TDeviceState& state, int limitMs = kSimStartLimitMs) {
        return processEventsUntil([&] { return controller.DeviceState == state; }, limitMs);
    }

    OwnRegistry registry;
    RegistryDeviceSource source;
    QtEventLoop loop;
    TAlarmButtonController controller;
    int stateChanges = 0;
    int packets = 0;
};

// Found, connected and running its main program: the state a command-mode controller reaches once
// the probe is answered.
const TDeviceState kReadyInProgram{dsFound, dsConnected, dsProgram};

TEST_F(ControllerAgainstSimulatorProgram, FindsProbesAndLosesTheButton) {
    SimulatorProcess sim(registry.dir);
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(Registered());

    // The mode is set before activation, so discovery and the probe run in command mode.
    controller.SetControllerMode(cmCommand);
    controller.SetActive(true);
    ASSERT_TRUE(ReachesState(kReadyInProgram)) << DeviceStateText(controller.DeviceState);
    EXPECT_TRUE(controller.IsDeviceReady());
    // rfind with position 0 only matches at the start, so this checks that the port name begins
    // with "/dev/", as the simulator's pseudo-terminal does.
    EXPECT_EQ(controller.PortName.rfind("/dev/", 0), 0u) << controller.PortName;

    // A command and its answer over the real line.
    controller.ConnectDevice();  // once connected, the main program's "ERROR" ends the probe as a command
    ASSERT_TRUE(processEventsUntil([this] { return packets == 1; }));
    EXPECT_FALSE(controller.IsAnswerOk);
    EXPECT_EQ(controller.LastCommand, dcConnect);

    // Ending the simulator takes the button away; the controller must notice the removal and close
    // its port.
    sim.signal(SIGTERM);
    ASSERT_TRUE(sim.waitForFinished());
    ASSERT_TRUE(ReachesState(TDeviceState{dsNoDevice}));
    EXPECT_FALSE(controller.ComPort->isOpen());
}

TEST_F(ControllerAgainstSimulatorProgram, AButtonPluggedInLaterIsFoundAfterItsArrival) {
    controller.SetControllerMode(cmCommand);
    controller.SetActive(true);
    // No simulator is running yet, so activation finds no button at all.
    EXPECT_EQ(controller.DeviceState, TDeviceState{dsNotFound});

    SimulatorProcess sim(registry.dir);
    ASSERT_TRUE(sim.started());
    // The button appears only after activation, so discovery waits for the arrival delay; hence
    // the longer limit.
    ASSERT_TRUE(ReachesState(kReadyInProgram, kArrivalLimitMs)) << DeviceStateText(controller.DeviceState);

    sim.signal(SIGUSR1);  // pulled out
    ASSERT_TRUE(ReachesState(TDeviceState{dsNoDevice}));
    sim.signal(SIGUSR2);  // and plugged in again
    ASSERT_TRUE(ReachesState(kReadyInProgram, kArrivalLimitMs)) << DeviceStateText(controller.DeviceState);
}

TEST_F(ControllerAgainstSimulatorProgram, WritesAFirmwareImageThroughTheBootLoader) {
    const auto folder = TestFolder();
    QProcess maker;
    // The simulator program's "make-images" run writes firmware images into the folder; Base.bin
    // is the one sent below.
    maker.start(OSTREL_SIM_PATH, {"make-images", QString::fromStdString(folder.string())});
    ASSERT_TRUE(maker.waitForFinished(kSimStartLimitMs));
    ASSERT_EQ(maker.exitCode(), 0);
    const std::string image = ReadFile(folder / "Base.bin");
    ASSERT_FALSE(image.empty());

    SimulatorProcess sim(registry.dir);
    ASSERT_TRUE(sim.started());
    ASSERT_TRUE(Registered());
    controller.SetControllerMode(cmBootLoader);
    controller.SetActive(true);
    // In boot-loader mode the main program's answer does not make the controller connected, so
    // only found and program are expected.
    ASSERT_TRUE(ReachesState(TDeviceState{dsFound, dsProgram}));

    // The main program is sent into its boot loader, which the controller then probes.
    ASSERT_TRUE(controller.SetBootLoaderMode());
    ASSERT_TRUE(processEventsUntil([this] { return controller.IsDeviceReady(); }, kSimStartLimitMs))
        << DeviceStateText(controller.DeviceState);

    controller.SetProtocolFileMask((folder / "Base.bin").string());
    controller.StartLoadProgBin();
    // The XMODEM transfer over a real pseudo-terminal gets a far longer limit than the other
    // exchanges.
    ASSERT_TRUE(processEventsUntil([this] { return packets == 1; }, 60000));
    EXPECT_EQ(controller.LastCommand, dcXmodem);
    EXPECT_TRUE(controller.IsAnswerOk);
    // Every byte of the image file went through the protocol.
    EXPECT_EQ(controller.Protocol->BytesTransferred(), static_cast<std::int64_t>(image.size()));

    // "run" starts the new program.
    ASSERT_TRUE(controller.SendRun());
    // "run" is answered by a second string packet.
    ASSERT_TRUE(processEventsUntil([this] { return packets == 2; }));
    EXPECT_TRUE(controller.IsAnswerOk);
}

}  // namespace
}  // namespace ostrel::testing
