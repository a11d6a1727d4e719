/*
 * Drives one button's controller through one operation at a time and reports each operation's
 * Outcome once. Each public operation sets a packet hook and calls begin(), which arms a watchdog
 * and starts the controller command. check() then decides on every packet, packet timeout, state
 * change or watchdog expiry whether the operation ended as Gone, Done or NoAnswer. end() stops the
 * watchdog and posts the finisher to the loop, guarded by the shared alive flag. The finishers
 * turn a Done into Refused or Gone where the controller's answer shows a refusal or a failure.
 */
#include "production/ButtonConversation.h"

#include "controller/DeviceCommands.h"
#include "platform/DeviceRegistry.h"
#include "production/ConversationTimings.h"

namespace ostrel::production {

namespace {
// What a query asks for, in the words of a message.
std::string QueryName(TDeviceCommand command) {
    switch (command) {
        case dcMODEL: return "the model";
        case dcHardVersion: return "the hardware version";
        case dcSoftVersion: return "the software version";
        case dcBootVersion: return "the boot-loader version";
        default: return "an answer";
    }
}
}  // namespace

ButtonConversation::ButtonConversation(EventLoop& loop, SerialPortFactory portFactory,
                                       std::unique_ptr<DeviceSource> source, PresentDevice button,
                                       const std::string& trafficLog)
    : loop_(loop), button_(std::move(button)), source_(std::move(source)), watchdog_(loop) {
    controller_ = std::make_unique<TAlarmButtonController>(loop, std::move(portFactory), *source_, kIdentityText,
                                                           kOstrelInstancePath);
    // This handler captures this; the destructor clears it before the controller is destroyed.
    source_->onDeviceChange = [this](const DeviceChangeMessage& message) { controller_->OnDeviceChange(message); };
    controller_->OnPortStringPacket = [this] { onPacket(); };
    // A packet timeout from the controller ends the running operation as NoAnswer, through
    // check(), just as the watchdog does.
    controller_->OnPortPacketTimeout = [this] {
        timedOut_ = true;
        check();
    };
    controller_->OnDeviceStateChange = [this] { onStateChange(); };
    controller_->OnPortOpen = [this] { portOpened_ = true; };
    if (!trafficLog.empty()) {
        controller_->SetControllerLogFileName(trafficLog);
        controller_->SetIsControllerLog(true);
    }
    // Several buttons may share the log: each line names its button.
    controller_->TagTrafficLog = true;
    controller_->Location = button_.location;
}

void ButtonConversation::logSecretValues(bool on) { controller_->LogSecretValues = on; }

ButtonConversation::~ButtonConversation() {
    *alive_ = false;
    source_->onDeviceChange = nullptr;
    controller_.reset();  // drops the modem lines and closes the port
}

void ButtonConversation::onPacket() {
    // Every answer shows the button is alive: the watchdog counts from the latest one.
    if (watchdogMs_ > 0) watchdog_.start(watchdogMs_, [this] {
            watchdogFired_ = true;
            check();
        });
    if (packetHook_) packetHook_();
    check();
}

void ButtonConversation::onStateChange() {
    // A removal ends every operation, the connection probe's too: a button off the bus answers
    // nothing. Only the restart that follows "run" to a boot loader may take the button off the
    // bus for a moment (it comes back and is probed again).
    const TAlarmButtonController& c = *controller_;
    // A dsNoDevice seen while the current command is dcRun is not counted as a removal.
    if (c.DeviceState.has(dsNoDevice) && c.CurrentCommand != dcRun) gone_ = true;
    // A port that cannot be opened at the start will not open by waiting for it.
    if (connecting_ && !portOpened_ && c.DeviceState.has(dsNotFound)) openFailed_ = true;
    check();
}

void ButtonConversation::begin(const std::function<bool()>& start, std::function<bool()> ended, Millis deadline,
                               const std::string& what, Finished finished) {
    // Both flags are cleared before anything starts, so a timeout left over from the last
    // operation cannot end this one.
    timedOut_ = false;
    watchdogFired_ = false;
    operation_ = Operation{std::move(ended), std::move(finished), what};
    // gone_ is not reset here, so once it is set, every later operation ends at once as Gone.
    if (gone_) {
        // Gone between two operations: nothing is sent to a button that is not there.
        problem_ = "the button on " + button_.portName + " went away before " + what;
        packetHook_ = nullptr;
        end(Outcome::Gone);
        return;
    }
    watchdogMs_ = deadline;
    watchdog_.start(deadline, [this] {
        watchdogFired_ = true;
        check();
    });
    // When start returns false, end() also cancels the watchdog armed just above.
    if (!start()) {
        problem_ = "the button is busy; " + what + " could not start";
        end(Outcome::Refused);
        return;
    }
    // The operation may count as ended already; for example, connect to a button that is ready
    // ends here as Done.
    check();
}

void ButtonConversation::check() {
    if (!busy()) return;
    // A removal is tested first, so it wins over an end reached in the same event. The end is
    // tested before the timeouts, so an operation that ended just as a timeout fired counts as
    // Done.
    if (gone_) {
        problem_ = "the button on " + button_.portName + " went away during " + operation_.what;
        end(Outcome::Gone);
    } else if (operation_.ended()) {
        end(Outcome::Done);
    } else if (timedOut_ || watchdogFired_) {
        problem_ = "no answer from the button on " + button_.portName + " (" + operation_.what + ")";
        end(Outcome::NoAnswer);
    }
}

void ButtonConversation::end(Outcome outcome) {
    watchdog_.cancel();
    watchdogMs_ = 0;
    packetHook_ = nullptr;
    // operation_ is emptied before the finisher runs, so the finisher may begin the next
    // operation.
    Finished finished = std::move(operation_.finished);
    operation_ = Operation{};
    // The owner's next step starts from the loop, never inside the controller's own event.
    loop_.post([alive = alive_, finished = std::move(finished), outcome] {
        if (*alive) finished(outcome);
    });
}

void ButtonConversation::connect(Finished finished) {
    TAlarmButtonController& c = *controller_;
    connecting_ = true;
    openFailed_ = false;
    begin(
        [&c] {
            c.SetControllerMode(cmCommand);
            c.SetActive(true);
            c.SetDTR(false);
            c.SetRTS(true);
            // The probe's start always returns true; only the deadline, the removal or the ended
            // test can end it.
            return true;
        },
        [this, &c] { return c.IsDeviceReady() || openFailed_ || c.DeviceState.has(dsUpdater); },
        kConnectDeadlineMs, "the connection probe",
        [this, &c, finished = std::move(finished)](Outcome outcome) {
            connecting_ = false;
            if (outcome == Outcome::Done && c.DeviceState.has(dsUpdater)) {
                // Sending it on would only be refused: only the update can take it further.
                problem_ = "the button on " + button_.portName +
                           " runs its boot-loader updater: an update was cut off; run `ostrel update` to finish it";
                outcome = Outcome::Refused;
            } else if (outcome == Outcome::Done && openFailed_) {
                // With no port object the reason is empty, and the problem reads "cannot open
                // COM5".
                const std::string reason = c.ComPort ? c.ComPort->errorString() : std::string{};
                // The port's own text may already name the port.
                if (reason.find(button_.portName) != std::string::npos)
                    problem_ = reason;
                else
                    problem_ = "cannot open " + button_.portName + (reason.empty() ? "" : ": " + reason);
                outcome = Outcome::Gone;
            }
            finished(outcome);
        });
}

void ButtonConversation::query(TDeviceCommand command, Finished finished) {
    TAlarmButtonController& c = *controller_;
    answered_ = false;
    // Any packet at all answers a query.
    packetHook_ = [this] { answered_ = true; };
    begin(
        [&c, command] {
            switch (command) {
                case dcMODEL: return c.GetDeviceModel();
                case dcHardVersion: return c.GetDeviceHardVersion();
                case dcSoftVersion: return c.GetDeviceSoftVersion();
                // Any other command is not started, and begin() then ends it as Refused.
                default: return false;
            }
        },
        [this] { return answered_; }, kCommandDeadlineMs, "asking for " + QueryName(command),
        [this, &c, command, finished = std::move(finished)](Outcome outcome) {
            if (outcome == Outcome::Done && !c.IsAnswerOk) {
                problem_ = "the button refused to tell " + QueryName(command);
                outcome = Outcome::Refused;
            }
            finished(outcome);
        });
}

void ButtonConversation::readSettings(TDeviceSettings& settings, RowProgress progress, Finished finished) {
    TAlarmButtonController& c = *controller_;
    refused_.clear();
    answered_ = false;
    // The controller works on the caller's settings, and the finisher captures them by reference:
    // they must outlive the operation.
    c.SetDeviceSettings(settings);
    packetHook_ = [this, &c, progress] {
        if (c.ParamsComplete) {
            answered_ = true;
            return;
        }
        // Each packet before the last row reports the row just reached, counted from 1.
        if (progress) progress(c.CurrentParamIndex + 1);
    };
    begin([&c] { return c.StartLoadParams(); }, [this] { return answered_; }, kCommandDeadlineMs,
          "reading the settings",
          [this, &c, &settings, progress, finished = std::move(finished)](Outcome outcome) {
              refused_ = c.RefusedParams;
              if (outcome == Outcome::Done) {
                  c.TrafficLogSubscriber = SubscriberOf(settings);
                  // A read that ends reports the full row count, even when rows were refused.
                  if (progress) progress(static_cast<long>(kParamCount));
                  if (!refused_.empty()) {
                      // The controller also counts a value it could not convert as refused.
                      problem_ = "some settings could not be read (refused by the button, or a value out of range)";
                      outcome = Outcome::Refused;
                  }
              }
              finished(outcome);
          });
}

void ButtonConversation::writeSettings(TDeviceSettings& settings, RowProgress progress, Finished finished) {
    TAlarmButtonController& c = *controller_;
    refused_.clear();
    saveRefused_ = false;
    answered_ = false;
    c.SetDeviceSettings(settings);
    packetHook_ = [this, &c, progress] {
        // The write ends at the packet that answers save; each packet before it reports a row as
        // progress.
        if (c.LastCommand == dcSave) {
            answered_ = true;
            return;
        }
        if (progress) progress(c.CurrentParamIndex + 1);
    };
    begin([&c] { return c.StartSaveParams(); }, [this] { return answered_; }, kCommandDeadlineMs,
          "writing the settings",
          [this, &c, &settings, progress, finished = std::move(finished)](Outcome outcome) {
              refused_ = c.RefusedParams;
              if (outcome == Outcome::Done) {
                  c.TrafficLogSubscriber = SubscriberOf(settings);
                  if (progress) progress(static_cast<long>(kParamCount));
                  saveRefused_ = !c.IsAnswerOk;
                  if (!refused_.empty() || saveRefused_) {
                      // A refused save is named ahead of refused rows when both happen.
                      problem_ = saveRefused_ ? "the button refused to store the settings (save)"
                                              : "the button refused some settings";
                      outcome = Outcome::Refused;
                  }
              }
              finished(outcome);
          });
}

void ButtonConversation::writeSetting(TDeviceSettings& settings, const TParamRow& row, Finished finished) {
    TAlarmButtonController& c = *controller_;
    answered_ = false;
    c.SetDeviceSettings(settings);
    packetHook_ = [this] { answered_ = true; };
    const std::string name = row.Name;
    begin(
        [&c, name] {
            // While the channel is still waiting for an answer, the row is not sent, and the
            // operation ends as Refused.
            if (c.ChannelState.has(csWaiting)) return false;
            // The controller has no operation for a single row. "save" is the command whose
            // answers are the same ("OK" or "ERROR") and whose end is reported either way, so the
            // row goes out under its code.
            c.CurrentCommand = dcSave;
            c.LastCommand = dcSave;
            c.SendString(name + std::string(kParamAssign) + c.GetParameterValue(name),
                         std::string(kParamWriteOkAnswer), std::string(kErrorAnswer));
            return true;
        },
        [this] { return answered_; }, kCommandDeadlineMs, "writing " + name,
        [this, &c, name, finished = std::move(finished)](Outcome outcome) {
            if (outcome == Outcome::Done && !c.IsAnswerOk) {
                problem_ = "the button refused " + name;
                outcome = Outcome::Refused;
            }
            finished(outcome);
        });
}

void ButtonConversation::save(Finished finished) {
    TAlarmButtonController& c = *controller_;
    answered_ = false;
    packetHook_ = [this] { answered_ = true; };
    begin([&c] { return c.SaveDeviceParams(); }, [this] { return answered_; }, kCommandDeadlineMs, "save",
          [this, &c, finished = std::move(finished)](Outcome outcome) {
              if (outcome == Outcome::Done) {
                  // saveRefused_ is set here and by writeSettings, so it describes the last save
                  // either one sent.
                  saveRefused_ = !c.IsAnswerOk;
                  if (saveRefused_) {
                      problem_ = "the button refused to store the settings (save)";
                      outcome = Outcome::Refused;
                  }
              }
              finished(outcome);
          });
}

}  // namespace ostrel::production
