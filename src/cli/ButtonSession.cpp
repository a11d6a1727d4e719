#include "cli/ButtonSession.h"

#include "cli/CliTimings.h"
#include "common/CommonUtils.h"
#include "controller/DeviceCommands.h"
#include "platform/DeviceRegistry.h"

namespace ostrel::cli {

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

int ExitCodeOf(Outcome outcome) {
    switch (outcome) {
        case Outcome::Done: return kExitDone;
        case Outcome::Refused: return kExitRefused;
        case Outcome::NoAnswer: return kExitNoAnswer;
        case Outcome::Gone: return kExitNoButton;
    }
    return kExitRefused;
}

ButtonSession::ButtonSession(CliEnvironment& env, const PresentDevice& button, bool pinned)
    : env_(env),
      button_(button),
      source_(env.devices, pinned ? std::optional<PresentDevice>(button) : std::nullopt),
      watchdog_(env.loop) {
    controller_ = std::make_unique<TAlarmButtonController>(env.loop, env.portFactory, source_, kIdentityText,
                                                           kOstrelInstancePath);
    source_.onDeviceChange = [this](const DeviceChangeMessage& message) { controller_->OnDeviceChange(message); };
    controller_->OnPortStringPacket = [this] { onPacket(); };
    controller_->OnPortPacketTimeout = [this] { timedOut_ = true; };
    controller_->OnDeviceStateChange = [this] { onStateChange(); };
    controller_->OnPortOpen = [this] { portOpened_ = true; };
    controller_->SetControllerLogFileName(env.logDir + kTrafficLogStem + GetDateStamp() + kTrafficLogExtension);
    controller_->SetIsControllerLog(true);
}

ButtonSession::~ButtonSession() {
    source_.onDeviceChange = nullptr;
    controller_.reset();  // drops the modem lines and closes the port
}

void ButtonSession::onPacket() {
    // Every answer shows the button is alive: the watchdog counts from the latest one.
    if (watchdogMs_ > 0) watchdog_.start(watchdogMs_, [this] { watchdogFired_ = true; });
    if (packetHook_) packetHook_();
}

void ButtonSession::onStateChange() {
    // A removal ends every wait, the connection probe's too: a button off the bus answers
    // nothing. Only the restart that follows "run" to a boot loader may take the button off the
    // bus for a moment (it comes back and is probed again).
    const TAlarmButtonController& c = *controller_;
    if (c.DeviceState.has(dsNoDevice) && c.CurrentCommand != dcRun) gone_ = true;
}

Outcome ButtonSession::await(const std::function<bool()>& start, const std::function<bool()>& ended,
                             Millis deadline, const std::string& what) {
    timedOut_ = false;
    watchdogFired_ = false;
    if (gone_) {
        // Gone between two operations: nothing is sent to a button that is not there.
        problem_ = "the button on " + button_.portName + " went away before " + what;
        packetHook_ = nullptr;
        return Outcome::Gone;
    }
    watchdogMs_ = deadline;
    watchdog_.start(deadline, [this] { watchdogFired_ = true; });
    if (!start()) {
        watchdog_.cancel();
        problem_ = "the button is busy; " + what + " could not start";
        return Outcome::Refused;
    }
    env_.waiter.waitUntil([&] { return ended() || timedOut_ || watchdogFired_ || gone_; });
    watchdog_.cancel();
    watchdogMs_ = 0;
    packetHook_ = nullptr;
    if (gone_) {
        problem_ = "the button on " + button_.portName + " went away during " + what;
        return Outcome::Gone;
    }
    if (!ended()) {
        problem_ = "no answer from the button on " + button_.portName + " (" + what + ")";
        return Outcome::NoAnswer;
    }
    return Outcome::Done;
}

Outcome ButtonSession::connect() {
    TAlarmButtonController& c = *controller_;
    bool openFailed = false;
    // A port that cannot be opened at the start will not open by waiting for it.
    auto stateHook = [&] {
        if (!portOpened_ && c.DeviceState.has(dsNotFound)) openFailed = true;
    };
    c.OnDeviceStateChange = [this, stateHook] {
        stateHook();
        onStateChange();
    };
    const Outcome outcome = await(
        [&] {
            c.SetControllerMode(cmCommand);
            c.SetActive(true);
            c.SetDTR(false);
            c.SetRTS(true);
            return true;
        },
        [&] { return c.IsDeviceReady() || openFailed || c.DeviceState.has(dsUpdater); }, kConnectDeadlineMs,
        "the connection probe");
    c.OnDeviceStateChange = [this] { onStateChange(); };
    if (outcome != Outcome::Done) return outcome;
    if (c.DeviceState.has(dsUpdater)) {
        // Sending it on would only be refused: only the update can take it further.
        problem_ = "the button on " + button_.portName +
                   " runs its boot-loader updater: an update was cut off; run `ostrel update` to finish it";
        return Outcome::Refused;
    }
    if (openFailed) {
        const std::string reason = c.ComPort ? c.ComPort->errorString() : std::string{};
        // The port's own text may already name the port.
        if (reason.find(button_.portName) != std::string::npos)
            problem_ = reason;
        else
            problem_ = "cannot open " + button_.portName + (reason.empty() ? "" : ": " + reason);
        return Outcome::Gone;
    }
    return Outcome::Done;
}

Outcome ButtonSession::query(TDeviceCommand command) {
    TAlarmButtonController& c = *controller_;
    bool answered = false;
    packetHook_ = [&] { answered = true; };
    const Outcome outcome = await(
        [&] {
            switch (command) {
                case dcMODEL: return c.GetDeviceModel();
                case dcHardVersion: return c.GetDeviceHardVersion();
                case dcSoftVersion: return c.GetDeviceSoftVersion();
                default: return false;
            }
        },
        [&] { return answered; }, kCommandDeadlineMs, "asking for " + QueryName(command));
    if (outcome != Outcome::Done) return outcome;
    if (!c.IsAnswerOk) {
        problem_ = "the button refused to tell " + QueryName(command);
        return Outcome::Refused;
    }
    return Outcome::Done;
}

Outcome ButtonSession::readSettings(TDeviceSettings& settings, const RowProgress& progress) {
    TAlarmButtonController& c = *controller_;
    refused_.clear();
    bool complete = false;
    c.SetDeviceSettings(settings);
    packetHook_ = [&] {
        if (c.ParamsComplete) {
            complete = true;
            return;
        }
        if (progress) progress(c.CurrentParamIndex + 1);
    };
    const Outcome outcome = await([&] { return c.StartLoadParams(); }, [&] { return complete; },
                                  kCommandDeadlineMs, "reading the settings");
    refused_ = c.RefusedParams;
    if (outcome != Outcome::Done) return outcome;
    if (progress) progress(static_cast<long>(kParamCount));
    if (!refused_.empty()) {
        // The controller also counts a value it could not convert as refused.
        problem_ = "some settings could not be read (refused by the button, or a value out of range)";
        return Outcome::Refused;
    }
    return Outcome::Done;
}

Outcome ButtonSession::writeSettings(TDeviceSettings& settings, const RowProgress& progress) {
    TAlarmButtonController& c = *controller_;
    refused_.clear();
    saveRefused_ = false;
    bool saved = false;
    c.SetDeviceSettings(settings);
    packetHook_ = [&] {
        if (c.LastCommand == dcSave) {
            saved = true;
            return;
        }
        if (progress) progress(c.CurrentParamIndex + 1);
    };
    const Outcome outcome = await([&] { return c.StartSaveParams(); }, [&] { return saved; },
                                  kCommandDeadlineMs, "writing the settings");
    refused_ = c.RefusedParams;
    if (outcome != Outcome::Done) return outcome;
    if (progress) progress(static_cast<long>(kParamCount));
    saveRefused_ = !c.IsAnswerOk;
    if (!refused_.empty() || saveRefused_) {
        problem_ = saveRefused_ ? "the button refused to store the settings (save)"
                                : "the button refused some settings";
        return Outcome::Refused;
    }
    return Outcome::Done;
}

Outcome ButtonSession::writeSetting(TDeviceSettings& settings, const TParamRow& row) {
    TAlarmButtonController& c = *controller_;
    bool answered = false;
    c.SetDeviceSettings(settings);
    packetHook_ = [&] { answered = true; };
    const std::string name = row.Name;
    const Outcome outcome = await(
        [&] {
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
        [&] { return answered; }, kCommandDeadlineMs, "writing " + name);
    if (outcome != Outcome::Done) return outcome;
    if (!c.IsAnswerOk) {
        problem_ = "the button refused " + name;
        return Outcome::Refused;
    }
    return Outcome::Done;
}

Outcome ButtonSession::save() {
    TAlarmButtonController& c = *controller_;
    bool answered = false;
    packetHook_ = [&] { answered = true; };
    const Outcome outcome = await([&] { return c.SaveDeviceParams(); }, [&] { return answered; },
                                  kCommandDeadlineMs, "save");
    if (outcome != Outcome::Done) return outcome;
    saveRefused_ = !c.IsAnswerOk;
    if (saveRefused_) {
        problem_ = "the button refused to store the settings (save)";
        return Outcome::Refused;
    }
    return Outcome::Done;
}

}  // namespace ostrel::cli
