/*
 * Builds the one-button rig: the button's plug and unplug callbacks change the link at once, then
 * post the device-source change to the loop.
 */
#include "simulator/testing/InProcessButton.h"

namespace ostrel::sim {

InProcessButton::InProcessButton(SimOptions options, bool pluggedAtStart, std::string portName)
    : link_(loop_, std::move(portName)), button_(loop_, link_.devicePort(), std::move(options)) {
    source_.setDevices({ScriptedDeviceSource::deviceOn(link_.portName())});
    button_.onUnplug = [this] {
        link_.unplug();
        // Posted, so the removal message comes after any bytes already queued on the loop.
        loop_.post([this] { source_.remove(link_.portName()); });
    };
    button_.onPlug = [this] {
        link_.plug();
        loop_.post([this] { source_.add(ScriptedDeviceSource::deviceOn(link_.portName())); });
    };
    if (!pluggedAtStart) {
        button_.unplug();
        loop_.runPending();  // the start-up removal is not news to anybody
    }
}

}  // namespace ostrel::sim
