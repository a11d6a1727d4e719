// ostrel info: model, hardware version and software version (a table of them for several buttons).

#include "cli/BatchCommand.h"
#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "common/Cp1251.h"
#include "common/SafeText.h"

namespace ostrel::cli {

// With several buttons the work goes to RunBatch with an Info plan; otherwise ConnectToButton sets
// exitCode whenever it gives no session.
int RunInfoCommand(const CliRequest& request, CliEnvironment& env) {
    if (IsBatch(request)) {
        production::JobPlan plan;
        plan.task = production::JobTask::Info;
        return RunBatch(request, env, plan);
    }
    int exitCode = kExitDone;
    auto session = ConnectToButton(request, env, exitCode);
    if (!session) return exitCode;
    // The configurator's order: model, hardware version, software version.
    for (const TDeviceCommand command : {dcMODEL, dcHardVersion, dcSoftVersion}) {
        const Outcome outcome = session->query(command);
        if (outcome != Outcome::Done) return ReportOutcome(env, *session, outcome);
    }
    const TAlarmButtonController& c = session->controller();
    // JSON carries the location only when the button has one, and all three texts are converted
    // from CP1251 to UTF-8.
    if (request.json) {
        JsonObject json;
        json.text("port", session->button().portName);
        if (!session->button().location.empty()) json.text("location", session->button().location);
        env.out << json.text("model", Cp1251ToUtf8(c.Model))
                       .text("hardwareVersion", Cp1251ToUtf8(c.HardVersion))
                       .text("softwareVersion", Cp1251ToUtf8(c.SoftVersion))
                       .str()
                << "\n"
                << std::flush;
        return kExitDone;
    }
    // The button's words, shown safe: a model may hold escape sequences.
    if (!session->button().location.empty()) env.out << "location: " << SafeText(session->button().location) << "\n";
    env.out << "model: " << SafeText(Cp1251ToUtf8(c.Model)) << "\n"
            << "hardware version: " << SafeText(Cp1251ToUtf8(c.HardVersion)) << "\n"
            << "software version: " << SafeText(Cp1251ToUtf8(c.SoftVersion)) << "\n"
            << std::flush;
    return kExitDone;
}

}  // namespace ostrel::cli
