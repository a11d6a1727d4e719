#pragma once
// Which buttons a command talks to: the one given with --port, or the only one present; for a
// batch every present one, or each --port given. With none present, or several and no --port,
// there is nothing to choose and the caller says so.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceSource.h"

namespace ostrel::production {

// Used for a --port that no device source lists (a pseudo-terminal given by hand).
inline constexpr const char* kDirectPortKind = "port";

struct PortChoice {
    std::optional<PresentDevice> device;  // set when a button was chosen
    std::string problem;                  // otherwise why not, with the buttons present listed
};

// The present buttons as the list command prints them: "port<TAB>friendly name<TAB>kind".
std::string DeviceListLine(const PresentDevice& device);

PortChoice ChoosePort(DeviceSource& source, const std::string& instancePath, const std::string& requestedPort);

struct PortsChoice {
    std::vector<PresentDevice> devices;  // in the order asked for, or as listed for all
    std::string problem;                 // set when a requested port has no button, or none is present
};

// A batch's buttons: every present one (all), or each requested port (the same port twice counts
// once). A requested port without a button makes the whole choice fail, so a batch never runs on
// fewer buttons than the technician named.
PortsChoice ChoosePorts(DeviceSource& source, const std::string& instancePath,
                        const std::vector<std::string>& requestedPorts, bool all);

// The device source the controller is given. With a requested port it lists only that button and
// passes on only the messages that name its port, so another button coming or going does not
// disturb the command; without one it passes everything through, as the windows see it.
// firstAnswer is the button just chosen by a scan: the controller's first look for it is answered
// with it while its port's device node is still there, so a command scans for buttons once. Every
// later look (a restart, an arrival, the poll) scans again.
class ChosenPortSource final : public DeviceSource {
public:
    ChosenPortSource(DeviceSource& inner, std::optional<PresentDevice> pinned,
                     std::optional<PresentDevice> firstAnswer = std::nullopt);
    ~ChosenPortSource() override;
    ChosenPortSource(const ChosenPortSource&) = delete;
    ChosenPortSource& operator=(const ChosenPortSource&) = delete;

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

private:
    DeviceSource& inner_;
    std::optional<PresentDevice> pinned_;
    std::optional<PresentDevice> firstAnswer_;  // spent by the first enumerate()
};

// A listener's own source (a tap of a DeviceSourceHub) narrowed to one button, for one of many
// controllers that each serve their own button. The button was just found, so the controller's
// first look for it does not scan again.
class PinnedTap final : public DeviceSource {
public:
    PinnedTap(std::unique_ptr<DeviceSource> tap, const PresentDevice& button);
    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

private:
    std::unique_ptr<DeviceSource> tap_;
    ChosenPortSource pinned_;
};

}  // namespace ostrel::production
