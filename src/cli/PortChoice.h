#pragma once
// Which button a command talks to: the one given with --port, or the only one present. With none
// present, or several and no --port, there is nothing to choose and the caller says so.

#include <optional>
#include <string>
#include <vector>

#include "platform/DeviceSource.h"

namespace ostrel::cli {

// Used for a --port that no device source lists (a pseudo-terminal given by hand).
inline constexpr const char* kDirectPortKind = "port";

struct PortChoice {
    std::optional<PresentDevice> device;  // set when a button was chosen
    std::string problem;                  // otherwise why not, with the buttons present listed
};

// The present buttons as the list command prints them: "port<TAB>friendly name<TAB>kind".
std::string DeviceListLine(const PresentDevice& device);

PortChoice ChoosePort(DeviceSource& source, const std::string& instancePath, const std::string& requestedPort);

// The device source the controller is given. With a requested port it lists only that button and
// passes on only the messages that name its port, so another button coming or going does not
// disturb the command; without one it passes everything through, as the windows see it.
class ChosenPortSource final : public DeviceSource {
public:
    ChosenPortSource(DeviceSource& inner, std::optional<PresentDevice> pinned);
    ~ChosenPortSource() override;
    ChosenPortSource(const ChosenPortSource&) = delete;
    ChosenPortSource& operator=(const ChosenPortSource&) = delete;

    std::optional<std::vector<PresentDevice>> enumerate(const std::string& instancePath) override;

private:
    DeviceSource& inner_;
    std::optional<PresentDevice> pinned_;
};

}  // namespace ostrel::cli
