#pragma once
// One command's conversation with one button, waited for: the button's conversation (the same
// TAlarmButtonController the windows use, driven by its events) runs one operation at a time, and
// the command waits on the event loop until it has ended. Each operation ends: with the
// controller's answer, its time-out, the button's removal, or the conversation's own watchdog.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliEnvironment.h"
#include "cli/ExitCodes.h"
#include "common/DailyLogs.h"
#include "production/ButtonConversation.h"
#include "production/PortChoice.h"

namespace ostrel::cli {

using production::Outcome;
using production::RowProgress;

// The traffic log is this stem, the date (yyyymmdd) and the extension, in the log folder.
inline constexpr const char* kTrafficLogStem = kCommandLineLogStem;
inline constexpr const char* kTrafficLogExtension = ".log";

int ExitCodeOf(Outcome outcome);

// Today's traffic log in the environment's log folder.
std::string TrafficLogPath(const CliEnvironment& env);

class ButtonSession {
public:
    // trail: the button, known by its location (else its port), followed where it goes and never
    // mistaken for another; shared with the command's other conversations with it.
    ButtonSession(CliEnvironment& env, std::shared_ptr<production::ButtonTrail> trail);
    ButtonSession(const ButtonSession&) = delete;
    ButtonSession& operator=(const ButtonSession&) = delete;

    // Activates the controller in the command mode and waits until the main program is ready.
    Outcome connect();
    // One query: dcMODEL, dcHardVersion or dcSoftVersion. The answer is in controller().
    Outcome query(TDeviceCommand command);
    // The read chain into settings. Refused rows are in refusedRows(), and make it Refused.
    Outcome readSettings(TDeviceSettings& settings, const RowProgress& progress);
    // The write chain from settings, ending with "save". Refused rows are in refusedRows(); a
    // refused row or a refused "save" make it Refused (saveRefused() tells the latter).
    Outcome writeSettings(TDeviceSettings& settings, const RowProgress& progress);
    // One row, "NAME=value", from settings.
    Outcome writeSetting(TDeviceSettings& settings, const TParamRow& row);
    // "save" alone.
    Outcome save();

    const std::vector<std::string>& refusedRows() const { return conversation_.refusedRows(); }
    bool saveRefused() const { return conversation_.saveRefused(); }
    // What went wrong in the last operation that did not end Done.
    const std::string& problem() const { return conversation_.problem(); }
    const PresentDevice& button() const { return conversation_.button(); }
    TAlarmButtonController& controller() { return conversation_.controller(); }

private:
    // Starts the operation and runs the loop until it has ended.
    Outcome wait(const std::function<void(production::ButtonConversation::Finished)>& start);

    CliEnvironment& env_;
    production::ButtonConversation conversation_;
};

}  // namespace ostrel::cli
