#include <gtest/gtest.h>

#include <QProcess>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/DeviceRegistry.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/TestPseudoTerminal.h"
#include "common/OtherUser.h"
#include "platform/qt/TestRegistry.h"

using namespace ostrel;
using ostrel::testing::processEventsFor;
using ostrel::testing::processEventsUntil;
using ostrel::testing::OwnRegistry;
using ostrel::testing::PseudoTerminal;
using ostrel::testing::Recorder;
using ostrel::testing::contains;

// Longer than the coarsest clock a file system stamps a file's time with.
constexpr int kFileTimeStepMs = 30;


TEST(RegistryDeviceSource, RegisteredButtonArrivesIsListedAndIsRemoved) {
    OwnRegistry registry;
    PseudoTerminal pty;
    RegistryDeviceSource source;  // the folder from OSTREL_DEVICE_DIR
    EXPECT_EQ(source.dir(), registry.dir);
    Recorder recorder;
    recorder.attach(source);
    ASSERT_TRUE(source.enumerate(kOstrelInstancePath));
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());

    const std::string file = writeEntry(pty.slaveName);
    ASSERT_TRUE(recorder.waitFor(1));
    const DeviceChangeMessage arrival = recorder.messages[0];
    EXPECT_EQ(arrival.event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(arrival.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
    EXPECT_TRUE(contains(arrival.interfaceName, "Ostrel")) << arrival.interfaceName;
    EXPECT_TRUE(contains(arrival.interfaceName, pty.slaveName)) << arrival.interfaceName;

    for (const std::string& instance : {std::string(kOstrelInstancePath), std::string("usb\\VID_FFFF&PID_0005\\ostrel")}) {
        const auto devices = source.enumerate(instance);
        ASSERT_TRUE(devices && devices->size() == 1) << instance;
        EXPECT_EQ((*devices)[0].portName, pty.slaveName);
        EXPECT_EQ((*devices)[0].friendlyName, "Ostrel simulated button (" + pty.slaveName + ")");
        EXPECT_EQ((*devices)[0].kind, "simulated");
    }
    EXPECT_TRUE(source.enumerate("USB\\Vid_ffff&Pid_0006\\OSTREL")->empty());

    ASSERT_TRUE(removeEntry(file));
    ASSERT_TRUE(recorder.waitFor(2));
    const DeviceChangeMessage removal = recorder.messages[1];
    EXPECT_EQ(removal.event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(removal.deviceType, DBT_DEVTYP_DEVICEINTERFACE);
    EXPECT_EQ(removal.interfaceName, arrival.interfaceName);
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());
    processEventsFor(100);
    EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST(RegistryDeviceSource, KilledSimulatorIsNotListedAndCountsAsRemoved) {
    OwnRegistry registry;
    auto pty = std::make_unique<PseudoTerminal>();
    const std::string port = pty->slaveName;
    // The "simulator" is a process of its own, so that it can die: the entry must then count as
    // dead by its pid, even if another test meanwhile gets a pseudo-terminal of the same number.
    QProcess simulator;
    simulator.start("sleep", {"600"});
    ASSERT_TRUE(simulator.waitForStarted());
    RegistryEntry entry = simulatedButtonEntry(port);
    entry.pid = static_cast<long>(simulator.processId());
    writeEntry(entry, registry.dir);  // registered before the source starts: listed, not announced
    RegistryDeviceSource source(registry.dir);
    Recorder recorder;
    recorder.attach(source);
    ASSERT_EQ(source.enumerate(kOstrelInstancePath)->size(), 1u);

    // The simulator dies without removing its file, and its port goes with it.
    simulator.kill();
    ASSERT_TRUE(simulator.waitForFinished());
    pty.reset();
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());
    // The kernel tells of the death: it is seen well before a periodic check would have run.
    ASSERT_TRUE(processEventsUntil([&] { return !recorder.messages.empty(); },
                                   RegistryDeviceSource::kUnwatchedLivenessCheckMs / 2));
    EXPECT_EQ(recorder.messages[0].event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_TRUE(contains(recorder.messages[0].interfaceName, port));
    processEventsFor(RegistryDeviceSource::kUnwatchedLivenessCheckMs + 200);
    EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST(RegistryDeviceSource, EntriesOfAnotherInstanceAreListedNowhereAndAnnouncedWithoutTheIdentity) {
    OwnRegistry registry;
    PseudoTerminal pty;
    RegistryDeviceSource source(registry.dir);
    Recorder recorder;
    recorder.attach(source);
    RegistryEntry other = simulatedButtonEntry(pty.slaveName);
    other.instance = "USB\\Vid_1234&Pid_0001\\OTHER";
    writeEntry(other, registry.dir);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_FALSE(contains(recorder.messages[0].interfaceName, "Ostrel")) << recorder.messages[0].interfaceName;
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());
}

// A simulator that leaves the bus and comes back on a port of the same number keeps its file name;
// when the source looks only after both, its old line is still gone: a removal and an arrival.
TEST(RegistryDeviceSource, LeavingAndComingBackUnderTheSameNameIsARemovalAndAnArrival) {
    OwnRegistry registry;
    PseudoTerminal pty;
    RegistryDeviceSource source(registry.dir);
    Recorder recorder;
    recorder.attach(source);
    const std::string file = writeEntry(simulatedButtonEntry(pty.slaveName), registry.dir);
    ASSERT_TRUE(recorder.waitFor(1));

    // No event is handled in between, so the next look sees both changes at once. The pause lets
    // the file's time differ even where the freed inode is given to the new file.
    ASSERT_TRUE(removeEntry(file));
    std::this_thread::sleep_for(std::chrono::milliseconds(kFileTimeStepMs));
    ASSERT_EQ(writeEntry(simulatedButtonEntry(pty.slaveName), registry.dir), file);
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.messages[1].event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_EQ(recorder.messages[2].event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(recorder.messages[2].interfaceName, recorder.messages[0].interfaceName);
    processEventsFor(RegistryDeviceSource::kRemovalRecheckMs + 300);
    EXPECT_EQ(recorder.messages.size(), 3u);
}

// A look at the folder that misses a live entry (a listing that races renames, a read that fails)
// must not end the conversation with a button that never left.
TEST(RegistryDeviceSource, ALiveEntryThatOneLookMissesIsNotRemovedForGood) {
    struct Case {
        const char* what;
        bool readMisses;  // the entry's own file read fails too: a removal, undone a moment later
    };
    for (const Case& c : {Case{"the listing misses it", false}, Case{"the listing and the file read miss it", true}}) {
        SCOPED_TRACE(c.what);
        OwnRegistry registry;
        PseudoTerminal pty;
        const std::string file = writeEntry(simulatedButtonEntry(pty.slaveName), registry.dir);
        bool missListing = false, missRead = false;
        RegistryReads reads;
        reads.list = [&](const std::string& dir) {
            std::vector<RegistryEntry> entries = readEntries(dir);
            if (std::exchange(missListing, false))
                std::erase_if(entries, [&](const RegistryEntry& e) { return e.file == file; });
            return entries;
        };
        reads.read = [&](const std::string& path) {
            return path == file && std::exchange(missRead, false) ? RegistryEntry{} : readEntry(path);
        };
        RegistryDeviceSource source(registry.dir, kOstrelInstancePath, reads);
        Recorder recorder;
        recorder.attach(source);

        missListing = true;
        missRead = c.readMisses;
        std::ofstream(registry.dir + "/unrelated.txt") << "a change the folder's watch reports";
        ASSERT_TRUE(processEventsUntil([&] { return !missListing; }, 5000));
        if (!c.readMisses) {
            processEventsFor(RegistryDeviceSource::kRemovalRecheckMs + 300);
            EXPECT_TRUE(recorder.messages.empty());
        } else {
            ASSERT_TRUE(recorder.waitFor(2));
            EXPECT_EQ(recorder.messages[0].event, DBT_DEVICEREMOVECOMPLETE);
            EXPECT_EQ(recorder.messages[1].event, DBT_DEVICEARRIVAL);
            EXPECT_EQ(recorder.messages[1].interfaceName, recorder.messages[0].interfaceName);
        }
        const auto devices = source.enumerate(kOstrelInstancePath);
        ASSERT_TRUE(devices && devices->size() == 1);
        EXPECT_EQ((*devices)[0].portName, pty.slaveName);
    }
}

// The registry's folder in a shared sticky folder (as the /tmp fallback is) is removed, and
// another user makes one of the same name with an entry that names a terminal. Every look checks
// the folder anew, so the button that was there leaves and the planted one never arrives.
TEST(RegistryDeviceSource, AFolderMadeAgainByAnotherUserListsNothing) {
    if (!ostrel::testing::CanPlayOtherUser()) GTEST_SKIP() << ostrel::testing::kOtherUserSkipText;
    OwnRegistry base;
    const std::string shared = base.dir + "/shared";
    std::filesystem::create_directories(shared);
    ASSERT_EQ(::chmod(base.dir.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string dir = shared + "/ostrel-devices-0";
    PseudoTerminal pty;
    RegistryDeviceSource source(dir);
    ASSERT_EQ(source.dir(), dir);
    writeEntry(simulatedButtonEntry(pty.slaveName), dir);
    Recorder recorder;
    recorder.attach(source);
    ASSERT_TRUE(recorder.waitFor(1));
    ASSERT_EQ(source.enumerate(kOstrelInstancePath)->size(), 1u);

    const std::string planted = shared + "/planted.device";
    std::ofstream(planted) << "port=" << pty.slaveName << "\nfriendly=Ostrel (" << pty.slaveName << ")\ninstance="
                           << kOstrelInstancePath << "\npid=0\n";
    ASSERT_EQ(::chmod(planted.c_str(), 0644), 0);
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(ostrel::testing::RunAsOtherUser("mkdir -m 700 " + dir + " && cp " + planted + " " + dir + "/sim-1.device"));

    ASSERT_TRUE(recorder.waitFor(2));
    processEventsFor(RegistryDeviceSource::kRemovalRecheckMs + 500);
    ASSERT_EQ(recorder.messages.size(), 2u);
    EXPECT_EQ(recorder.messages[1].event, DBT_DEVICEREMOVECOMPLETE);
    EXPECT_TRUE(source.enumerate(kOstrelInstancePath)->empty());
    EXPECT_TRUE(contains(registryDirProblem(dir), "not a private folder of this user")) << registryDirProblem(dir);
}
