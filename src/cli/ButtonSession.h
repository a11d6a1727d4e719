#pragma once
// One command's conversation with one button, through the same TAlarmButtonController the windows
// use: it activates the controller on the chosen port, waits for the button to answer the probe,
// and then runs one controller operation at a time, waiting for its end. Each wait ends: with the
// controller's answer, its time-out, the button's removal, or the session's own watchdog.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/CliEnvironment.h"
#include "cli/ExitCodes.h"
#include "cli/PortChoice.h"
#include "controller/AlarmButtonController.h"

namespace ostrel::cli {

// The identity text the button's device-interface names carry.
inline constexpr const char* kIdentityText = "Ostrel";
// The traffic log is this stem, the date (yyyymmdd) and the extension, in the log folder.
inline constexpr const char* kTrafficLogStem = "Ostrel";
inline constexpr const char* kTrafficLogExtension = ".log";

enum class Outcome {
    Done,      // the button answered with success
    Refused,   // the button answered ERROR (or refused some rows)
    NoAnswer,  // nothing came within the time-out
    Gone,      // the button went away, or its port could not be opened
};

int ExitCodeOf(Outcome outcome);

// Reports progress of a parameter chain: rows done so far.
using RowProgress = std::function<void(long rowsDone)>;

class ButtonSession {
public:
    // pinned: the button was chosen with --port, and only it is to be followed.
    ButtonSession(CliEnvironment& env, const PresentDevice& button, bool pinned);
    ~ButtonSession();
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

    const std::vector<std::string>& refusedRows() const { return refused_; }
    bool saveRefused() const { return saveRefused_; }
    // What went wrong in the last operation that did not end Done.
    const std::string& problem() const { return problem_; }
    const PresentDevice& button() const { return button_; }
    TAlarmButtonController& controller() { return *controller_; }

private:
    // Starts an operation with start(), then waits until ended() holds after an answer.
    Outcome await(const std::function<bool()>& start, const std::function<bool()>& ended, Millis deadline,
                  const std::string& what);
    void onPacket();
    void onStateChange();

    CliEnvironment& env_;
    PresentDevice button_;
    ChosenPortSource source_;
    std::unique_ptr<TAlarmButtonController> controller_;
    OneShot watchdog_;
    Millis watchdogMs_ = 0;
    std::function<void()> packetHook_;  // the running operation's reaction to an answer
    bool timedOut_ = false;
    bool watchdogFired_ = false;
    bool gone_ = false;
    bool portOpened_ = false;
    bool saveRefused_ = false;
    std::vector<std::string> refused_;
    std::string problem_;
};

}  // namespace ostrel::cli
