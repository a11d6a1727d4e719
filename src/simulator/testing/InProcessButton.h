#pragma once
// One simulated button on virtual time, wired up for a unit test of anything that talks to a
// button (the controller, the windows, the command line):
//
//     ostrel::sim::InProcessButton rig;              // plugged in at /dev/ttyACM0, main program running
//     TAlarmButtonController c(rig.loop(), rig.portFactory(), rig.deviceSource(), ...);
//     rig.loop().advance(4000);                      // let discovery and the probe run
//     EXPECT_EQ(rig.button().linesReceived().front(), "loader");
//
// The button's cable is the link plus the device source: unplug() closes the PC's open port
// (its onLost is raised from the loop) and then raises a removal message; plug() makes the port
// openable again and raises an arrival. Restarts with leaveBusOnRestart and the unplug-after fault
// go the same way. Messages are raised from the loop, after the bytes already on their way.

#include <string>

#include "platform/testing/ManualEventLoop.h"
#include "platform/testing/MemorySerialLink.h"
#include "platform/testing/ScriptedDeviceSource.h"
#include "simulator/SimulatedButton.h"

namespace ostrel::sim {

inline constexpr const char* kInProcessPortName = "/dev/ttyACM0";

class InProcessButton {
public:
    explicit InProcessButton(SimOptions options = {}, bool pluggedAtStart = true,
                             std::string portName = kInProcessPortName);

    ManualEventLoop& loop() { return loop_; }
    // Makes PC-side ports on the button's line (open them under portName()).
    SerialPortFactory portFactory() { return link_.pcPortFactory(); }
    DeviceSource& deviceSource() { return source_; }
    ScriptedDeviceSource& scriptedSource() { return source_; }
    MemorySerialLink& link() { return link_; }
    SimulatedButton& button() { return button_; }
    const std::string& portName() const { return link_.portName(); }

    // The cable.
    void unplug() { button_.unplug(); }
    void plug() { button_.plug(); }

private:
    ManualEventLoop loop_;
    MemorySerialLink link_;
    ScriptedDeviceSource source_;
    SimulatedButton button_;
};

}  // namespace ostrel::sim
