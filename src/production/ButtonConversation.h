#pragma once
// One button's conversation through its own TAlarmButtonController, driven by the controller's
// events instead of a wait: each operation starts, and its callback runs from the event loop once
// the answer, the controller's time-out, the button's removal or the conversation's own watchdog
// has ended it. Many conversations share one event loop, so many buttons are served at once and a
// silent or pulled button holds up only its own.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controller/AlarmButtonController.h"
#include "production/Outcome.h"

namespace ostrel::production {

// The identity text the button's device-interface names carry.
inline constexpr const char* kIdentityText = "Ostrel";

// Reports progress of a parameter chain: rows done so far.
using RowProgress = std::function<void(long rowsDone)>;

class ButtonConversation {
public:
    using Finished = std::function<void(Outcome)>;

    // source: the device source this button's controller listens to (usually one that names only
    // this button's port); trafficLog: the traffic log's file, or empty for none.
    ButtonConversation(EventLoop& loop, SerialPortFactory portFactory, std::unique_ptr<DeviceSource> source,
                       PresentDevice button, const std::string& trafficLog);
    ~ButtonConversation();
    ButtonConversation(const ButtonConversation&) = delete;
    ButtonConversation& operator=(const ButtonConversation&) = delete;

    // Secret settings (the GPRS password) go into the traffic log as they are, not masked: only
    // when the user asked for it by name.
    void logSecretValues(bool on);

    // Activates the controller in the command mode; ends once the main program is ready.
    void connect(Finished finished);
    // One query: dcMODEL, dcHardVersion or dcSoftVersion. The answer is in controller().
    void query(TDeviceCommand command, Finished finished);
    // The read chain into settings. Refused rows are in refusedRows(), and make it Refused.
    void readSettings(TDeviceSettings& settings, RowProgress progress, Finished finished);
    // The write chain from settings, ending with "save". Refused rows are in refusedRows(); a
    // refused row or a refused "save" make it Refused (saveRefused() tells the latter).
    void writeSettings(TDeviceSettings& settings, RowProgress progress, Finished finished);
    // One row, "NAME=value", from settings.
    void writeSetting(TDeviceSettings& settings, const TParamRow& row, Finished finished);
    // "save" alone.
    void save(Finished finished);

    // An operation has started and not yet ended.
    bool busy() const { return static_cast<bool>(operation_.finished); }
    const std::vector<std::string>& refusedRows() const { return refused_; }
    bool saveRefused() const { return saveRefused_; }
    // The button's port has been opened: something may have reached the button.
    bool portOpened() const { return portOpened_; }
    // What went wrong in the last operation that did not end Done.
    const std::string& problem() const { return problem_; }
    const PresentDevice& button() const { return button_; }
    TAlarmButtonController& controller() { return *controller_; }

private:
    struct Operation {
        std::function<bool()> ended;
        Finished finished;
        std::string what;
    };
    // Starts an operation with start(); it ends when ended() holds after an event, or on time-out,
    // removal or the watchdog.
    void begin(const std::function<bool()>& start, std::function<bool()> ended, Millis deadline,
               const std::string& what, Finished finished);
    // After every event: ends the running operation when it is over.
    void check();
    void end(Outcome outcome);
    void onPacket();
    void onStateChange();

    EventLoop& loop_;
    PresentDevice button_;
    std::unique_ptr<DeviceSource> source_;
    std::unique_ptr<TAlarmButtonController> controller_;
    OneShot watchdog_;
    Millis watchdogMs_ = 0;
    Operation operation_;
    std::function<void()> packetHook_;  // the running operation's reaction to an answer
    bool timedOut_ = false;
    bool watchdogFired_ = false;
    bool gone_ = false;
    bool portOpened_ = false;
    bool connecting_ = false;
    bool openFailed_ = false;
    bool answered_ = false;
    bool saveRefused_ = false;
    std::vector<std::string> refused_;
    std::string problem_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel::production
