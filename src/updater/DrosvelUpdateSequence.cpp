// The update: which command follows which answer, the step texts, the watchdog that ends an
// update without progress, and the reconnection after each restart of the button.
//
// Without a boot-loader rewrite (two steps): Base.bin with "wr_prog", "run", reconnect in command
// mode, read the new version. With it (six steps): UBoot.bin with "wr_prog", "run", "uloader",
// Boot.bin with "wr_boot", "boot", "loader", then the two steps above.

#include <cstdio>

#include "common/CommonUtils.h"
#include "common/FirmwareImage.h"
#include "platform/Xmodem1kSender.h"
#include "updater/DrosvelMainForm.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterTimings.h"

namespace ostrel {

namespace texts = updater_texts;

namespace {
constexpr const char* kLabelCheckNeedProgBootLoader = "TDrosvelMainForm.CheckNeedProgBootLoader";
constexpr const char* kLabelOnReConnectTimer = "TDrosvelMainForm.OnReConnectTimer";
constexpr const char* kLabelOnWatchDogTimer = "TDrosvelMainForm.OnWatchDogTimer";
constexpr const char* kLabelOnXmodemStatus = "TDrosvelMainForm.OnXmodemStatus";

constexpr int kStepsWithBootLoader = 6;
constexpr int kStepsWithoutBootLoader = 2;

// How far the boot-loader rewrite has come.
constexpr int kBeforeULoader = 0;    // UBoot.bin is being sent or started
constexpr int kAfterULoader = 1;     // "uloader" was sent; Boot.bin follows
constexpr int kBootLoaderProbed = 2; // the new boot loader was probed; Base.bin follows
}  // namespace

void TDrosvelMainForm::CheckNeedProgBootLoader() {
    NeedProgBootLoader = false;
    BootLoaderStep = kBeforeULoader;
    RunGuarded(kLabelCheckNeedProgBootLoader, [&] {
        // A later Boot.bin, or a boot loader whose version is unknown, is written first.
        const int r = CheckSoftVersion(BootVersionText, BootBinVersionText);
        NeedProgBootLoader = r == kReferenceIsNewer || r == kVersionUnknown;
    });
}

void TDrosvelMainForm::OnUpdateButtonClick() {
    if (!UpdateButtonEnabled) return;
    UpdateFinished = false;
    SetProgressVisible(true);
    CheckNeedProgBootLoader();
    StepNumber = 1;
    StepCount = NeedProgBootLoader ? kStepsWithBootLoader : kStepsWithoutBootLoader;
    SendImage(NeedProgBootLoader ? UBootBinFileName : ProgBinFileName, false);
    ShowStepText();
    SoftVersionText.clear();
    UpdateInProgress = true;
    SetImage(iiOk);
    ShowDeviceState();
    WatchDogTimer->start();
}

void TDrosvelMainForm::SendImage(const std::string& fileName, bool bootSlot) {
    Controller->SetProtocolFileMask(fileName);
    SetProgressMaximum(GetSoftFileLength(fileName));
    SetProgressPosition(0);
    if (bootSlot) {
        Controller->StartSaveProgBootBin();
    } else {
        Controller->StartLoadProgBin();
    }
}

void TDrosvelMainForm::ShowStepText(bool askToWait) {
    char step[256];
    std::snprintf(step, sizeof step, texts::kStepFormat, StepNumber, StepCount);
    InfoText = step;
    if (askToWait) InfoText += texts::kWaitForEnd;
    ++StepNumber;
}

void TDrosvelMainForm::UpdateAnswerRows() {
    TAlarmButtonController& c = *Controller;
    if (c.LastCommand == dcXmodem && c.IsAnswerOk) {
        // An image was accepted: start it. The handler ends here, or the fresh "run" would meet
        // the rows below with the old OK.
        SetProgressPosition(ProgressBarMaximum);
        if (!NeedProgBootLoader) {
            c.SendRun();
        } else if (BootLoaderStep == kBeforeULoader) {
            c.SendRun();
        } else if (BootLoaderStep == kAfterULoader) {
            c.SendRunB();
        }
        return;
    }
    if (c.LastCommand == dcULoader && c.IsAnswerOk) {
        SendImage(BootBinFileName, true);
        ShowStepText();
        ShowDeviceState();
    }
    if (c.LastCommand == dcConnect && c.IsAnswerOk && NeedProgBootLoader && BootLoaderStep == kBootLoaderProbed) {
        NeedProgBootLoader = false;
        SendImage(ProgBinFileName, false);
        ShowStepText();
        ShowDeviceState();
    }
    if (c.LastCommand == dcRun && c.IsAnswerOk) {
        ReConnectTimer->stop();
        WatchDogTimer->stop();
        if (NeedProgBootLoader) {
            ReConnectTimer->setInterval(kReConnectIntervalMs);
        } else {
            UpdateFinished = true;
            ReConnectTimer->setInterval(kFinalReConnectIntervalMs);
        }
        c.SetDTR(false);
        ReConnectTimer->start();
        WatchDogTimer->start();
        ShowStepText(true);
        ShowDeviceState();
    }
    if (c.LastCommand == dcRunB && c.IsAnswerOk) {
        ReConnectTimer->stop();
        c.SetDTR(false);
        ReConnectTimer->setInterval(kReConnectIntervalMs);
        ReConnectTimer->start();
        ShowStepText();
        ShowDeviceState();
    }
}

void TDrosvelMainForm::CheckAfterUpdateRows() {
    TAlarmButtonController& c = *Controller;
    if (c.LastCommand == dcConnect && !c.IsAnswerOk) {
        // The main program answered a probe while the button was connected already.
        UpdateInProgress = false;
        UpdateFinished = true;
        WatchDogTimer->stop();
        // LastCommand is now dcSoftVersion while IsAnswerOk still holds the probe's "ERROR": no
        // further row may look at them.
        c.GetDeviceSoftVersion();
        return;
    }
    if (c.LastCommand == dcSoftVersion && c.IsAnswerOk && !c.SoftVersion.empty()) {
        SoftVersionText = c.SoftVersion;
        WatchDogTimer->stop();
        CheckVersions();
    } else if (c.LastCommand == dcSoftVersion) {
        // The new main program refused "versw?", or answered it without a version. Asking again
        // would only bring the same answer: the check ends here, as a failed update.
        UpdateInProgress = false;
        UpdateFinished = true;
        WatchDogTimer->stop();
        SoftVersionText.clear();
        InfoText = texts::kUpdateFailed;
        SetImage(iiFailure);
        SetProgressPosition(0);
        SetProgressVisible(false);
        ShowDeviceState();
        return;
    }
    if (c.SoftVersion.empty()) c.GetDeviceSoftVersion();  // sends nothing while a command is outstanding
}

void TDrosvelMainForm::OnReConnectTimer() {
    RunGuarded(kLabelOnReConnectTimer, [&] {
        TAlarmButtonController& c = *Controller;
        ReConnectTimer->stop();
        WatchDogTimer->stop();
        c.SetDTR(true);
        if (NeedProgBootLoader) {
            if (BootLoaderStep == kBeforeULoader) {
                BootLoaderStep = kAfterULoader;
                c.SendULoader();
            } else if (BootLoaderStep == kAfterULoader) {
                BootLoaderStep = kBootLoaderProbed;
                c.ConnectDevice();
            }
        } else if (UpdateFinished && c.ControllerMode == cmBootLoader) {
            // The controller drops its connection and probes the new main program in command mode.
            c.SetControllerMode(cmCommand);
        }
        WatchDogTimer->start();
    });
}

void TDrosvelMainForm::OnWatchDogTimer() {
    RunGuarded(kLabelOnWatchDogTimer, [&] {
        WatchDogTimer->stop();
        UpdateFinished = false;
        UpdateInProgress = false;
        DeviceReady = false;
        SoftVersionText.clear();
        SetProgressPosition(0);  // the bar stays visible
        InfoText = texts::kWatchDogFailure;
        SetImage(iiFailure);
        // With DeviceReady cleared this only refreshes the controls: UpdateButton stays disabled
        // until the button is removed and found again.
        CheckVersions();
    });
}

void TDrosvelMainForm::OnXmodemStatus(std::uint16_t) {
    RunGuarded(kLabelOnXmodemStatus, [&] {
        const Xmodem1kSender* protocol = Controller ? Controller->Protocol.get() : nullptr;
        if (protocol == nullptr || protocol->ProtocolStatus() != Xmodem1kSender::psOk) return;
        SetProgressPosition(protocol->BytesTransferred());
        WatchDogTimer->stop();
        WatchDogTimer->start();
    });
}

}  // namespace ostrel
