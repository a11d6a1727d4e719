// ostrel list: the buttons present.

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/JsonText.h"
#include "production/PortChoice.h"
#include "platform/DeviceRegistry.h"

namespace ostrel::cli {

namespace {

// The location key is left out, not written empty, when the button's location is unknown.
JsonObject ButtonJson(const PresentDevice& device) {
    JsonObject json;
    json.text("port", device.portName).text("name", device.friendlyName).text("kind", device.kind);
    if (!device.location.empty()) json.text("location", device.location);
    return json;
}

}  // namespace

// With --json the output is one object whose "buttons" array is empty when enumerate gives
// nothing; otherwise one DeviceListLine per button is printed. Both forms return kExitDone, even
// when no list could be had.
int RunListCommand(const CliRequest& request, CliEnvironment& env) {
    const auto devices = env.devices.enumerate(kOstrelInstancePath);
    if (request.json) {
        std::vector<Json> buttons;
        if (devices)
            for (const PresentDevice& device : *devices) buttons.push_back(ButtonJson(device));
        env.out << JsonObject().value("buttons", JsonArray(buttons)).str() << "\n" << std::flush;
        return kExitDone;
    }
    if (devices)
        for (const PresentDevice& device : *devices) env.out << production::DeviceListLine(device) << "\n";
    env.out << std::flush;
    return kExitDone;
}

}  // namespace ostrel::cli
