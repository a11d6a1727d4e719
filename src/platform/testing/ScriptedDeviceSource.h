#pragma once
// A DeviceSource for unit tests: the test says which buttons are present and raises arrival and
// removal messages itself, synchronously, so a test decides exactly when the controller hears them.

#include <cstddef>
#include <cstdint>
#include <random>
#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceSource.h"

namespace ostrel {

class ScriptedDeviceSource final : public DeviceSource {
public:
    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

    // Replaces the present list without raising anything.
    void setDevices(std::vector<PresentDevice> devices) { devices_ = std::move(devices); }
    const std::vector<PresentDevice>& devices() const { return devices_; }
    // While unavailable, enumerate() gives nullopt (the list cannot be had at all).
    void setUnavailable(bool unavailable) { unavailable_ = unavailable; }
    // A fault: from now on each enumerate() fails (nullopt) with this chance, repeatably per seed,
    // as a USB listing does now and then. 0 ends it.
    void failListingsAtRandom(double chance, std::uint32_t seed = 1) {
        failureChance_ = chance;
        random_.seed(seed);
    }

    // Adds the device (replacing one on the same port) and, if announce, raises an arrival for it.
    void add(const PresentDevice& device, bool announce = true);
    // Removes the device on that port (if any) and, if announce, raises a removal for it.
    void remove(const std::string& portName, bool announce = true);
    // Raises any message, well-formed or not.
    void raise(const DeviceChangeMessage& message);

    // How often enumerate() was called, and with which instance path last.
    std::size_t enumerateCalls() const { return enumerateCalls_; }
    const std::string& lastInstancePath() const { return lastInstancePath_; }

    // The interface name a button on that port announces itself with; it contains "Ostrel".
    static std::string interfaceNameFor(const std::string& portName);
    // A present button on that port, as the simulated ones are listed.
    static PresentDevice deviceOn(const std::string& portName);

private:
    std::vector<PresentDevice> devices_;
    bool unavailable_ = false;
    double failureChance_ = 0.0;
    std::mt19937 random_;
    std::size_t enumerateCalls_ = 0;
    std::string lastInstancePath_;
};

}  // namespace ostrel
