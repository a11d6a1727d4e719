// The connection handshake: the updater keeps the controller in cmBootLoader, switches a button
// that runs its main program to its boot loader, and reads the hardware and boot-loader versions
// from the boot loader (the software version from the main program, before the switch).

#include "common/CommonUtils.h"
#include "updater/DrosvelMainForm.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterTimings.h"

namespace ostrel {

namespace texts = updater_texts;

namespace {
constexpr const char* kLabelOnDeviceStateChange = "TDrosvelMainForm.OnDeviceStateChange";
constexpr const char* kLabelOnPortOpen = "TDrosvelMainForm.OnPortOpen";
constexpr const char* kLabelOnPortStringPacket = "TDrosvelMainForm.OnPortStringPacket";
constexpr const char* kLabelOnPortPacketTimeout = "TDrosvelMainForm.OnPortPacketTimeout";
}  // namespace

void TDrosvelMainForm::OnDeviceStateChange() {
    RunGuarded(kLabelOnDeviceStateChange, [&] {
        TAlarmButtonController& c = *Controller;
        if (c.IsDeviceReady()) {
            if (c.ControllerMode == cmCommand) {
                // The new main program answered the probe: the check after an update.
                UpdateInProgress = false;
                UpdateFinished = true;
                if (c.SoftVersion.empty()) {
                    c.GetDeviceSoftVersion();
                    return;
                }
            } else if (c.ControllerMode == cmBootLoader) {
                if (c.HardVersion.empty() && c.BootVersion.empty()) {
                    c.GetDeviceHardVersion();
                    ShowReadingVersions();
                    return;
                }
                if (!c.HardVersion.empty() && c.BootVersion.empty()) {
                    c.GetDeviceBootVersion();
                    return;
                }
                DeviceReady = c.IsDeviceReady();
            }
        } else if (c.DeviceState.has(dsNoDevice) || c.DeviceState.has(dsNotFound)) {
            if (UpdateInProgress && CancelState == ucNone && !AwaitingRestart &&
                (c.LastCommand == dcRun || c.LastCommand == dcRunB) && c.CurrentCommand == c.LastCommand) {
                // A button that leaves the bus at once when it restarts may take its answer to
                // "run" or "boot" with it: its removal says it took the command.
                RestartAsked(c.LastCommand);
            }
            if (UpdateInProgress && AwaitingRestart) {
                // A button that restarts may leave the bus (a USB device usually does): the update
                // waits for it to come back, within the watchdog's time.
                if (!ButtonAway) {
                    ButtonAway = true;
                    ShowWaiting(Tr(texts::kWaitingForReturnFormat), kWatchDogIntervalMs);
                }
                return;
            }
            // Removed, or searched for in vain. After "run" the button may leave the bus while it
            // restarts, and the update goes on.
            if (c.LastCommand != dcRun) ResetToWaiting();
        } else if (c.ControllerMode == cmBootLoader && c.DeviceState.has(dsProgram) && UpdateInProgress) {
            // The new main program came back after leaving the bus: on to the check. Asking its
            // version here would switch it back to the boot loader.
            if (ButtonAway) ButtonBack();
            return;
        } else if (c.ControllerMode == cmBootLoader && c.DeviceState.has(dsProgram) && c.SoftVersion.empty()) {
            // The main program answered the probe: its version first, then the switch to the boot loader.
            c.GetDeviceSoftVersion();
            ShowReadingVersions();
        }
        // During an update the step text (and what it waits for) stays in view.
        if (UpdateInProgress) {
            ShowDeviceState();
            return;
        }
        CheckVersions();
    });
}

void TDrosvelMainForm::ResetToWaiting() {
    // A port another program holds looks like no button at all to the passes: say which it is.
    const bool inUse = Controller->PortInUse;
    InfoText = Tr(inUse ? texts::kPortInUse : texts::kConnectRequest);
    SetImage(inUse ? iiWarning : iiInformation);
    SetProgressPosition(0);
    UpdateButtonEnabled = false;
    View.SetUpdateEnabled(false);
    SetProgressVisible(false);
    HardVersionText.clear();
    SoftVersionText.clear();
    BootVersionText.clear();
    StopUpdate();
    RunsUpdaterImage = false;
    SwitchedFromMainProgram = false;
    RunningImage = riUnknown;
    ReturningToMainProgram = false;
    Controller->SetControllerMode(cmBootLoader);
    if (CancelState == ucCancelling) {
        // The button went away while the update was being cancelled: nothing more will come.
        CancelLimitTimer->cancel();
        CancelState = ucCancelled;
        View.CancelEnded();
    }
}

void TDrosvelMainForm::ShowReadingVersions() {
    // The request to connect the button no longer fits once it is found; an update's step text,
    // or a failure already shown, stays.
    if (UpdateInProgress || CancelState == ucCancelling || InfoText == Tr(texts::kBootLoaderRefused)) return;
    InfoText = Tr(texts::kReadingVersions);
    SetImage(iiInformation);
    ShowDeviceState();
}

void TDrosvelMainForm::OnPortOpen() {
    RunGuarded(kLabelOnPortOpen, [] {});
}

void TDrosvelMainForm::OnPortStringPacket() {
    RunGuarded(kLabelOnPortStringPacket, [&] {
        TAlarmButtonController& c = *Controller;
        if (CancelState == ucCancelling) {
            CancelAnswerRows();
            return;
        }
        if (ReturningToMainProgram && c.LastCommand == dcRun) {
            // The declined update's "run": the button restarts into its main program.
            ReturningToMainProgram = false;
            SwitchedFromMainProgram = false;
            RunningImage = c.IsAnswerOk ? riMainProgram : RunningImage;
            DeviceReady = false;
            ShowDeviceState();
            return;
        }
        if (!c.IsDeviceReady()) {
            // The main program's version (refused or not), then the switch to the boot loader.
            if (c.ControllerMode == cmBootLoader && c.LastCommand == dcSoftVersion) {
                SoftVersionText = c.SoftVersion;
                CheckVersions();
                SwitchedFromMainProgram = true;
                c.SetBootLoaderMode();
            } else if (c.ControllerMode == cmBootLoader && c.LastCommand == dcBootLoader && !c.IsAnswerOk) {
                ShowBootLoaderRefused();
            }
            return;
        }
        if (c.ControllerMode == cmBootLoader) {
            BootLoaderAnswerRows();
        } else if (c.ControllerMode == cmCommand) {
            CheckAfterUpdateRows();
        }
    });
}

void TDrosvelMainForm::ShowBootLoaderRefused() {
    // The main program answered "boot" with ERROR and goes on running: nothing more will come, so
    // the window says so with the failure icon. UpdateButton stays disabled (DeviceReady is false)
    // until the button is removed and found again.
    InfoText = Tr(texts::kBootLoaderRefused);
    SetImage(iiFailure);
    CheckVersions();
}

void TDrosvelMainForm::BootLoaderAnswerRows() {
    TAlarmButtonController& c = *Controller;
    // A refused version query counts as an empty answer: the verdict then says which version could
    // not be read, where waiting for another answer would leave the window reading for ever.
    if (c.LastCommand == dcHardVersion) {
        HardVersionText = c.IsAnswerOk ? c.HardVersion : std::string();
        // The new command makes LastCommand dcBootVersion while IsAnswerOk still holds this
        // answer's result: no further row may look at them.
        c.GetDeviceBootVersion();
        return;
    }
    if (c.LastCommand == dcBootVersion) {
        BootVersionText = c.IsAnswerOk ? c.BootVersion : std::string();
        if (UpdateInProgress) {
            // Read again after the button left the bus and came back: the update goes on.
            DeviceReady = c.IsDeviceReady();
            if (ButtonAway) ButtonBack();
            return;
        }
        if (!SwitchedFromMainProgram) {
            // Found in its boot loader: the boot loader refuses "uloader", the boot-loader updater
            // (left running by an update that was cut off) accepts it.
            c.SendULoader();
            return;
        }
        RunningImage = riBootLoader;
        DeviceReady = c.IsDeviceReady();
        CheckVersions();
        return;
    }
    if (c.LastCommand == dcULoader && !UpdateInProgress) {
        RunsUpdaterImage = c.IsAnswerOk;
        RunningImage = RunsUpdaterImage ? riUpdaterImage : riBootLoader;
        if (SoftVersionText.empty())
            SoftVersionText = RunsUpdaterImage ? Tr(texts::kUpdaterImageSoftVersion) : Tr(texts::kBootLoaderSoftVersion);
        DeviceReady = c.IsDeviceReady();
        CheckVersions();
        return;
    }
    // Once the watchdog (or a removal) has ended the update, a late answer of the button - a
    // transfer that completed after all - must not go on with the next step behind the failure text.
    if (UpdateInProgress) UpdateAnswerRows();
}

void TDrosvelMainForm::OnPortPacketTimeout() {
    RunGuarded(kLabelOnPortPacketTimeout, [&] {
        ReturningToMainProgram = false;
        if (CancelState == ucCancelling) {
            LeaveButtonAfterCancel();
            return;
        }
        // A failure, shown as one until a verdict replaces it.
        InfoText = Tr(texts::kNoAnswer);
        SetImage(iiFailure);
        CheckVersions();
    });
}

}  // namespace ostrel
