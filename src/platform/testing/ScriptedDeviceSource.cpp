/*
 * A test-controlled DeviceSource. enumerate counts each call and records its path before choosing
 * an outcome, so failed listings still show in enumerateCalls(). add and remove edit the list by
 * port name and can raise matching messages through onDeviceChange at once.
 */
#include "platform/testing/ScriptedDeviceSource.h"

#include <algorithm>

namespace ostrel {

std::optional<std::vector<PresentDevice>> ScriptedDeviceSource::enumerate(const std::string& instancePath) {
    ++enumerateCalls_;
    lastInstancePath_ = instancePath;
    // Unavailability is checked before the random draw, so the random sequence only advances on
    // calls that reach the draw.
    if (unavailable_) return std::nullopt;
    if (failureChance_ > 0.0 && std::uniform_real_distribution<double>(0.0, 1.0)(random_) < failureChance_)
        return std::nullopt;
    return devices_;
}

void ScriptedDeviceSource::add(const PresentDevice& device, bool announce) {
    auto same = [&](const PresentDevice& d) { return d.portName == device.portName; };
    // Every entry on that port is removed before appending, so afterwards exactly one entry has
    // that port, at the end of the list.
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(), same), devices_.end());
    devices_.push_back(device);
    if (announce) raise({DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE, interfaceNameFor(device.portName)});
}

void ScriptedDeviceSource::remove(const std::string& portName, bool announce) {
    auto same = [&](const PresentDevice& d) { return d.portName == portName; };
    devices_.erase(std::remove_if(devices_.begin(), devices_.end(), same), devices_.end());
    // The removal message is raised even when no device was listed on that port.
    if (announce) raise({DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE, interfaceNameFor(portName)});
}

void ScriptedDeviceSource::raise(const DeviceChangeMessage& message) {
    if (onDeviceChange) onDeviceChange(message);
}

std::string ScriptedDeviceSource::interfaceNameFor(const std::string& portName) {
    return "\\\\?\\USB#Vid_ffff&Pid_0005#Ostrel#" + portName;
}

PresentDevice ScriptedDeviceSource::deviceOn(const std::string& portName) {
    return {"Ostrel alarm button (" + portName + ")", portName, "simulated"};
}

}  // namespace ostrel
