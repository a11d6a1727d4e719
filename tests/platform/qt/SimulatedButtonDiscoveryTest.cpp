// The platform layer end to end: the simulator program runs as a process of its own, and the
// programs' pieces find it (registry source), open it (QSerialPort), frame its answers (LinePacket
// on Qt's loop) and notice it leaving, coming back and being killed.

#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <memory>
#include <string>
#include <vector>

#include "platform/DeviceRegistry.h"
#include "platform/LinePacket.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/PosixSerialPort.h"
#include "platform/qt/SystemDeviceSource.h"
#include "platform/qt/TestRegistry.h"

using namespace ostrel;
using ostrel::testing::contains;
using ostrel::testing::OwnRegistry;
using ostrel::testing::processEventsUntil;
using ostrel::testing::Recorder;

namespace {

constexpr int kSimStartLimitMs = 10000;

struct SimulatorProcess {
    QProcess process;
    explicit SimulatorProcess(const std::string& registryDir) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("OSTREL_DEVICE_DIR", QString::fromStdString(registryDir));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(OSTREL_SIM_PATH, {});
    }
    ~SimulatorProcess() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    void signal(int number) const { ::kill(static_cast<pid_t>(process.processId()), number); }
};

std::size_t countOf(const Recorder& recorder, std::uint32_t event) {
    std::size_t n = 0;
    for (const auto& m : recorder.messages) n += m.event == event && contains(m.interfaceName, "Ostrel");
    return n;
}

}  // namespace

TEST(SimulatedButtonDiscovery, FoundOpenedAnsweredUnpluggedPluggedAndKilled) {
    OwnRegistry registry;
    auto source = makeSystemDeviceSource();
    Recorder recorder;
    recorder.attach(*source);
    SimulatorProcess sim(registry.dir);
    ASSERT_TRUE(sim.process.waitForStarted()) << sim.process.errorString().toStdString();

    ASSERT_TRUE(processEventsUntil([&] { return countOf(recorder, DBT_DEVICEARRIVAL) == 1; }, kSimStartLimitMs));
    const auto devices = source->enumerate(kOstrelInstancePath);
    ASSERT_TRUE(devices && devices->size() == 1);
    const PresentDevice button = devices->front();
    EXPECT_EQ(button.kind, "simulated");

    QtEventLoop loop;
    PosixSerialPort port;
    LinePacket framer(loop);
    std::vector<std::string> packets;
    int lost = 0;
    framer.setTimeOut(550);
    framer.OnStringPacket = [&](const std::string& data) { packets.push_back(data); };
    port.onData = [&](std::string_view bytes) { framer.feed(bytes); };
    port.onLost = [&] { ++lost; };
    ASSERT_TRUE(port.open(button.portName)) << port.errorString();
    port.setRts(true);
    port.setDtr(true);
    framer.setEnabled(true);
    framer.setAutoEnable(true);
    port.write("loader\r\n");
    ASSERT_TRUE(processEventsUntil([&] {
        for (const auto& p : packets)
            if (contains(p, "ERROR")) return true;
        return false;
    }, kSimStartLimitMs));  // the main program refuses "loader"

    sim.signal(SIGUSR1);  // unplugged: the entry goes, and so does the line
    ASSERT_TRUE(processEventsUntil([&] { return countOf(recorder, DBT_DEVICEREMOVECOMPLETE) == 1 && lost == 1; },
                                   kSimStartLimitMs));
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(source->enumerate(kOstrelInstancePath)->empty());

    sim.signal(SIGUSR2);  // plugged in again
    ASSERT_TRUE(processEventsUntil([&] { return countOf(recorder, DBT_DEVICEARRIVAL) == 2; }, kSimStartLimitMs));
    ASSERT_EQ(source->enumerate(kOstrelInstancePath)->size(), 1u);

    sim.process.kill();  // no chance to leave the registry: the stale entry must not count
    sim.process.waitForFinished();
    EXPECT_TRUE(source->enumerate(kOstrelInstancePath)->empty());
    ASSERT_TRUE(recorder.waitFor(recorder.messages.size() + 1));
    EXPECT_EQ(recorder.messages.back().event, DBT_DEVICEREMOVECOMPLETE);
}
