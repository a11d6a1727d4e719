#pragma once
// Which buttons a command talks to: the one given with --port, or the only one present; for a
// batch every present one, or each --port given. With none present, or several and no --port,
// there is nothing to choose and the caller says so.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/DeviceSource.h"

namespace ostrel::production {

// Used for a --port that no device source lists (a pseudo-terminal given by hand).
inline constexpr const char* kDirectPortKind = "port";

struct PortChoice {
    std::optional<PresentDevice> device;  // set when a button was chosen
    std::string problem;                  // otherwise why not, with the buttons present listed
};

// The present buttons as the list command prints them: "port<TAB>friendly name<TAB>kind", and
// "<TAB>location" when the source tells it.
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

// One button followed through its restarts, shared by the sources that one job or command makes
// one after another (before an update, during it, after it): who the button is, where it was last
// listed, and which other buttons showed up in its place while it was away.
struct ButtonTrail {
    explicit ButtonTrail(PresentDevice chosen) : button(std::move(chosen)) {}

    PresentDevice button;                 // its portName is where it was last listed
    bool justChosen = true;               // the first look may be answered without a scan
    std::vector<PresentDevice> strangers; // others listed at its last port while it was away
    // Whether a listed device is this button: the same location where both have one, else the
    // same port.
    bool isHere(const PresentDevice& device) const;
    // "another button (location sim-7, /dev/pts/3) appeared in its place", or empty.
    std::string strangersText() const;
};

// The device source the controller is given. With a pinned button it lists only that button and
// passes on only the messages about it, so another button coming or going does not disturb the
// command: the button is known by its location, so it is followed when it comes back under
// another port name, and another button that takes its port name is not taken for it. Without a
// pin it passes everything through, as the windows see it.
// firstAnswer is the button just chosen by a scan: the controller's first look for it is answered
// with it while its port's device node is still there, so a command scans for buttons once. Every
// later look (a restart, an arrival, the poll) scans again.
class ChosenPortSource final : public DeviceSource {
public:
    ChosenPortSource(DeviceSource& inner, std::optional<PresentDevice> pinned,
                     std::optional<PresentDevice> firstAnswer = std::nullopt);
    // Pinned to a trail that other sources of the same button share.
    ChosenPortSource(DeviceSource& inner, std::shared_ptr<ButtonTrail> trail);
    ~ChosenPortSource() override;
    ChosenPortSource(const ChosenPortSource&) = delete;
    ChosenPortSource& operator=(const ChosenPortSource&) = delete;

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;
    // The pinned button's trail (null without a pin).
    const std::shared_ptr<ButtonTrail>& trail() const { return trail_; }

private:
    void listen();

    DeviceSource& inner_;
    std::shared_ptr<ButtonTrail> trail_;
    std::optional<PresentDevice> firstAnswer_;  // without a pin: spent by the first enumerate()
    bool away_ = false;  // the pinned button was not listed at the last look, or was removed since
};

// A listener's own source (a tap of a DeviceSourceHub) narrowed to one button, for one of many
// controllers that each serve their own button.
class PinnedTap final : public DeviceSource {
public:
    PinnedTap(std::unique_ptr<DeviceSource> tap, std::shared_ptr<ButtonTrail> trail);
    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

private:
    std::unique_ptr<DeviceSource> tap_;
    ChosenPortSource pinned_;
};

}  // namespace ostrel::production
