// ostrel list: the buttons present.

#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "production/PortChoice.h"
#include "platform/DeviceRegistry.h"

namespace ostrel::cli {

int RunListCommand(const CliRequest&, CliEnvironment& env) {
    const auto devices = env.devices.enumerate(kOstrelInstancePath);
    if (devices)
        for (const PresentDevice& device : *devices) env.out << production::DeviceListLine(device) << "\n";
    env.out << std::flush;
    return kExitDone;
}

}  // namespace ostrel::cli
