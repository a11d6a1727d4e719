// The update: which command follows which answer, the step texts, the watchdog that ends an
// update without progress, and the reconnection after each restart of the button.
//
// Without a boot-loader rewrite (two steps): Base.bin with "wr_prog", "run", reconnect in command
// mode, read the new version. With it (six steps): UBoot.bin with "wr_prog", "run", "uloader",
// Boot.bin with "wr_boot", "boot", "loader", then the two steps above.
//
// An update that was cut off is finished by the next one: a button found in its boot loader starts
// again at step 1 (or at the two-step update once its boot loader is new), and one found running
// the boot-loader updater image resumes at step 3 (or 4 when its boot loader is new already).
// A restart the update asked for may take the button off the bus: the update then waits for it to
// come back instead of ending.

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "common/CommonUtils.h"
#include "common/FirmwareImage.h"
#include "controller/ControllerTimings.h"
#include "platform/LinePacket.h"
#include "platform/Xmodem1kSender.h"
#include "updater/DrosvelMainForm.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterTimings.h"

namespace ostrel {

namespace texts = updater_texts;
using updater_texts::Formatted;

namespace {
constexpr const char* kLabelCheckNeedProgBootLoader = "TDrosvelMainForm.CheckNeedProgBootLoader";
constexpr const char* kLabelOnReConnectTimer = "TDrosvelMainForm.OnReConnectTimer";
constexpr const char* kLabelOnWatchDogTimer = "TDrosvelMainForm.OnWatchDogTimer";
constexpr const char* kLabelOnCountdownTimer = "TDrosvelMainForm.OnCountdownTimer";
constexpr const char* kLabelOnXmodemStatus = "TDrosvelMainForm.OnXmodemStatus";
constexpr const char* kLabelOnXmodemFinish = "TDrosvelMainForm.OnXmodemFinish";
constexpr const char* kLabelCancelUpdate = "TDrosvelMainForm.CancelUpdate";
constexpr const char* kLabelReturnToMainProgram = "TDrosvelMainForm.ReturnToMainProgram";
constexpr const char* kLabelCheckImagesBeforeUpdate = "TDrosvelMainForm.CheckImagesBeforeUpdate";

constexpr int kStepsWithBootLoader = 6;
constexpr int kStepsWithoutBootLoader = 2;

// How far the boot-loader rewrite has come.
constexpr int kBeforeULoader = 0;    // UBoot.bin is being sent or started
constexpr int kAfterULoader = 1;     // "uloader" was sent; Boot.bin follows
constexpr int kBootLoaderProbed = 2; // the new boot loader was probed; Base.bin follows

// Where an update that finds the boot-loader updater running goes on.
constexpr int kStepOfBootBin = 3;        // "uloader", then Boot.bin
constexpr int kStepOfNewBootLoader = 4;  // "boot" into the boot loader written before

constexpr Millis kMillisPerSecond = 1000;
constexpr char kVersionFieldSeparator = '.';

int WholeSeconds(Millis ms) { return static_cast<int>((ms + kMillisPerSecond - 1) / kMillisPerSecond); }

std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

bool BootLoaderNeedsRewrite(const std::string& bootVersion, const std::string& bootBinVersion) {
    const int r = CheckSoftVersion(bootVersion, bootBinVersion);
    return r == kReferenceIsNewer || r == kVersionUnknown;
}
}  // namespace

void TDrosvelMainForm::CheckNeedProgBootLoader() {
    NeedProgBootLoader = false;
    BootLoaderStep = kBeforeULoader;
    RunGuarded(kLabelCheckNeedProgBootLoader, [&] {
        // A later Boot.bin, or a boot loader whose version is unknown, is written first.
        NeedProgBootLoader = BootLoaderNeedsRewrite(BootVersionText, BootBinVersionText);
    });
}

void TDrosvelMainForm::OnUpdateButtonClick() {
    if (!UpdateButtonEnabled) return;
    CheckNeedProgBootLoader();
    // The updater image is left only through the boot loader it writes: the rewrite goes on.
    if (RunsUpdaterImage) NeedProgBootLoader = true;
    if (!CheckImagesBeforeUpdate()) return;
    UpdateFinished = false;
    CancelState = ucNone;
    AwaitingRestart = false;
    ButtonAway = false;
    ReConnectDue = false;
    SetProgressVisible(true);
    StepNumber = 1;
    StepCount = NeedProgBootLoader ? kStepsWithBootLoader : kStepsWithoutBootLoader;
    if (RunsUpdaterImage) {
        // Resume: the boot loader is written (unless that was done already) and started.
        RunningImage = riUpdaterImage;
        ProgramSlotHoldsMain = false;
        BootLoaderStep = kAfterULoader;
        InfoText = CurrentStepText = Tr(texts::kResumingUpdate);
        if (BootLoaderNeedsRewrite(BootVersionText, BootBinVersionText)) {
            StepNumber = kStepOfBootBin;
            Controller->SendULoader();
        } else {
            StepNumber = kStepOfNewBootLoader;
            Controller->SendRunB();
        }
        RunsUpdaterImage = false;
    } else {
        RunningImage = riBootLoader;
        // A button found in its boot loader may hold anything in its program slot.
        ProgramSlotHoldsMain = SwitchedFromMainProgram;
        SendImage(NeedProgBootLoader ? UBootBinFileName : ProgBinFileName, false);
        ShowStepText();
    }
    SoftVersionText.clear();
    UpdateInProgress = true;
    // From here on only this button is looked for after its restarts.
    Controller->KeepToButton = true;
    SetImage(iiOk);
    ShowDeviceState();
    WatchDogTimer->start();
}

bool TDrosvelMainForm::CheckImagesBeforeUpdate() {
    std::string problem;
    RunGuarded(kLabelCheckImagesBeforeUpdate, [&] {
        struct Image {
            const std::string& fileName;
            bool (TDrosvelMainForm::*check)();
            const std::string& version;
        };
        std::vector<Image> images{{ProgBinFileName, &TDrosvelMainForm::CheckProgBinFile, NewSoftVersionText}};
        if (NeedProgBootLoader) {
            images.push_back({UBootBinFileName, &TDrosvelMainForm::CheckUBootBinFile, UBootVersionText});
            images.push_back({BootBinFileName, &TDrosvelMainForm::CheckBootBinFile, BootBinVersionText});
        }
        // The release is checked again: the files may have changed since the start.
        Bundle = firmware::CheckFirmwareBundle(ImagesDir, Env.Trust);
        if (!Bundle.ok()) {
            problem = Formatted(Tr(texts::kBundleRefusedFormat), Bundle.problem);
            return;
        }
        for (const Image& image : images) {
            // Read again: the files may have changed since the start.
            const std::string name = FileNameOf(image.fileName);
            const std::int64_t size = GetSoftFileLength(image.fileName);
            if (size <= 0) {
                problem = Formatted(Tr(texts::kImageUnusableFormat), name);
            } else if (size > Xmodem1kSender::kMaxFileBytes) {
                char text[512];
                std::snprintf(text, sizeof text, Tr(texts::kImageTooLargeFormat), name.c_str(), static_cast<long long>(size),
                              static_cast<long long>(Xmodem1kSender::kMaxFileBytes));
                problem = text;
            } else if (!(this->*image.check)()) {
                problem = Formatted(Tr(texts::kImageNoVersionFormat), name);
            } else if (!IgnoreHWVersion && !HardVersionText.empty() &&
                       !CheckHardVersion(HardVersionText, image.version)) {
                const std::string imageHardware = GetStringField(image.version, kVersionFieldSeparator, 1) +
                                                  kVersionFieldSeparator +
                                                  GetStringField(image.version, kVersionFieldSeparator, 2);
                char text[512];
                std::snprintf(text, sizeof text, Tr(texts::kImageOtherHardwareFormat), name.c_str(),
                              imageHardware.c_str(), HardVersionText.c_str());
                problem = text;
            } else if (!IgnoreHWVersion && !HardVersionText.empty() && Bundle.state != firmware::BundleState::Unverified) {
                // The release names the hardware each image is for.
                if (const std::string wrong = firmware::HardwareProblem(Bundle.manifest, name, HardVersionText); !wrong.empty())
                    problem = Formatted(Tr(texts::kBundleRefusedFormat), wrong);
            }
            if (!problem.empty()) return;
        }
        // Without the button's hardware version nothing says the images fit it.
        if (HardVersionText.empty() && !IgnoreHWVersion &&
            !View.AskQuestion(Tr(texts::kAskUnknownHardware), Tr(texts::kMessageBoxCaption))) {
            problem = Tr(texts::kUnknownHardwareRefused);
        }
    });
    if (problem.empty()) return true;
    InfoText = problem + Tr(texts::kUpdateNotStarted);
    SetImage(iiFailure);
    ShowDeviceState();
    return false;
}

void TDrosvelMainForm::SendImage(const std::string& fileName, bool bootSlot) {
    SendingFileName = fileName;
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
    std::snprintf(step, sizeof step, Tr(texts::kStepFormat), StepNumber, StepCount);
    InfoText = step;
    if (askToWait) InfoText += Tr(texts::kWaitForEnd);
    CurrentStepText = InfoText;
    ++StepNumber;
}

void TDrosvelMainForm::ShowWaiting(const char* format, Millis upToMs) {
    WaitingFormat = format;
    WaitingUntil = Env.Loop->now() + upToMs;
    ShowWaitingLine();
    // Ticks counted from now, not from an earlier wait, so the number changes on the second.
    CountdownTimer->stop();
    CountdownTimer->start();
}

void TDrosvelMainForm::ShowWaitingLine() {
    char line[512];
    std::snprintf(line, sizeof line, WaitingFormat, WholeSeconds(std::max<Millis>(WaitingUntil - Env.Loop->now(), 0)));
    InfoText = WaitingText = CurrentStepText + line;
    ShowDeviceState();
}

void TDrosvelMainForm::OnCountdownTimer() {
    RunGuarded(kLabelOnCountdownTimer, [&] {
        // Another text (the next step, a verdict, a failure) has taken the place of the wait's.
        if (InfoText != WaitingText || !UpdateInProgress) {
            CountdownTimer->stop();
            return;
        }
        if (Env.Loop->now() >= WaitingUntil) {
            // The time is up: what follows (the next step, or the failure) brings its own text.
            CountdownTimer->stop();
            InfoText = CurrentStepText;
            ShowDeviceState();
            return;
        }
        ShowWaitingLine();
    });
}

void TDrosvelMainForm::StopUpdate() {
    if (Controller) Controller->KeepToButton = false;
    WatchDogTimer->stop();
    CountdownTimer->stop();
    ReConnectTimer->stop();
    UpdateFinished = false;
    UpdateInProgress = false;
    DeviceReady = false;
    AwaitingRestart = false;
    ButtonAway = false;
    ReConnectDue = false;
}

void TDrosvelMainForm::EndUpdateWithFailure(const std::string& text) {
    StopUpdate();
    SoftVersionText.clear();
    SetProgressPosition(0);  // the bar stays visible
    InfoText = text;
    SetImage(iiFailure);
    // With DeviceReady cleared this only refreshes the controls: UpdateButton stays disabled
    // until the button is removed and found again.
    CheckVersions();
}

void TDrosvelMainForm::UpdateAnswerRows() {
    TAlarmButtonController& c = *Controller;
    if (!c.IsAnswerOk) {
        // A refusal will not turn into an answer by waiting for the watchdog.
        const char* command = c.LastCommand == dcRun ? kRunCommand.Line.data()
                              : c.LastCommand == dcRunB ? kBootCommand.Line.data()
                              : c.LastCommand == dcULoader ? kULoaderCommand.Line.data()
                                                           : nullptr;
        if (c.LastCommand == dcXmodem) {
            EndUpdateWithFailure(Formatted(Tr(texts::kImageRefusedFormat), FileNameOf(SendingFileName)));
        } else if (command != nullptr) {
            EndUpdateWithFailure(Formatted(Tr(texts::kCommandRefusedFormat), command));
        }
        return;
    }
    if (c.LastCommand == dcXmodem) {
        // An image was accepted: start it. The handler ends here, or the fresh "run" would meet
        // the rows below with the old OK.
        SetProgressPosition(ProgressBarMaximum);
        if (SendingFileName == UBootBinFileName) ProgramSlotHoldsMain = false;
        if (SendingFileName == ProgBinFileName) ProgramSlotHoldsMain = true;
        if (!NeedProgBootLoader) {
            c.SendRun();
        } else if (BootLoaderStep == kBeforeULoader) {
            c.SendRun();
        } else if (BootLoaderStep == kAfterULoader) {
            c.SendRunB();
        }
        return;
    }
    if (c.LastCommand == dcULoader) {
        RunningImage = riUpdaterImage;
        SendImage(BootBinFileName, true);
        ShowStepText();
        ShowDeviceState();
    }
    if (c.LastCommand == dcConnect && c.IsAnswerOk && NeedProgBootLoader && BootLoaderStep == kBootLoaderProbed) {
        RunningImage = riBootLoader;
        NeedProgBootLoader = false;
        SendImage(ProgBinFileName, false);
        ShowStepText();
        ShowDeviceState();
    }
    if (c.LastCommand == dcRun || c.LastCommand == dcRunB) RestartAsked(c.LastCommand);
}

void TDrosvelMainForm::RestartAsked(TDeviceCommand command) {
    TAlarmButtonController& c = *Controller;
    ReConnectTimer->stop();
    if (command == dcRun) {
        WatchDogTimer->stop();
        if (NeedProgBootLoader) {
            ReConnectTimer->setInterval(kReConnectIntervalMs);
        } else {
            UpdateFinished = true;
            ReConnectTimer->setInterval(kFinalReConnectIntervalMs);
        }
        RunningImage = ProgramSlotHoldsMain ? riMainProgram : riUpdaterImage;
    } else {
        RunningImage = riBootLoader;
        ReConnectTimer->setInterval(kReConnectIntervalMs);
    }
    AwaitingRestart = true;
    c.SetDTR(false);
    ReConnectTimer->start();
    if (command == dcRun) WatchDogTimer->start();
    ShowStepText(command == dcRun);
    ShowWaiting(Tr(texts::kWaitingForRestartFormat), ReConnectTimer->interval());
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
        InfoText = Tr(texts::kUpdateFailed);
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
        ReConnectTimer->stop();
        if (ButtonAway) {
            // Still off the bus: the step runs once it answers again. The watchdog keeps counting
            // from the restart, so a button that never comes back still ends the update.
            ReConnectDue = true;
            return;
        }
        WatchDogTimer->stop();
        ReConnectStep();
    });
}

void TDrosvelMainForm::ReConnectStep() {
    TAlarmButtonController& c = *Controller;
    AwaitingRestart = false;
    ReConnectDue = false;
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
}

void TDrosvelMainForm::ButtonBack() {
    // Its restart is evidently over: the next step need not wait for the rest of ReConnectTimer.
    ButtonAway = false;
    ReConnectTimer->stop();
    WatchDogTimer->stop();
    InfoText = CurrentStepText;
    ShowDeviceState();
    ReConnectStep();
}

void TDrosvelMainForm::OnWatchDogTimer() {
    RunGuarded(kLabelOnWatchDogTimer, [&] { EndUpdateWithFailure(Tr(texts::kWatchDogFailure)); });
}

void TDrosvelMainForm::OnXmodemStatus(std::uint16_t) {
    RunGuarded(kLabelOnXmodemStatus, [&] {
        const Xmodem1kSender* protocol = Controller ? Controller->Protocol.get() : nullptr;
        if (protocol == nullptr) return;
        if (CancelState == ucCancelling) {
            // The write request was answered after the cancel: end the transfer it started.
            Controller->CancelTransfer();
            return;
        }
        if (protocol->ProtocolStatus() != Xmodem1kSender::psOk) return;
        SetProgressPosition(protocol->BytesTransferred());
        WatchDogTimer->stop();
        WatchDogTimer->start();
    });
}

void TDrosvelMainForm::OnXmodemFinish(std::int32_t ErrorCode) {
    RunGuarded(kLabelOnXmodemFinish, [&] {
        if (!UpdateInProgress || CancelState != ucNone || ErrorCode != Xmodem1kSender::ecNone) return;
        ShowWaiting(Tr(texts::kWaitingForImageCheckFormat), LinePacket::ticksToMillis(kTransferTimeOutTicks));
    });
}

// ---- Cancel ---------------------------------------------------------------------------------

void TDrosvelMainForm::CancelUpdate() {
    RunGuarded(kLabelCancelUpdate, [&] {
        if (!UpdateInProgress || CancelState == ucCancelling) return;
        TAlarmButtonController& c = *Controller;
        CancelState = ucCancelling;
        CancelRunSent = false;
        ReConnectTimer->stop();
        WatchDogTimer->stop();
        InfoText = Tr(texts::kCancelling);
        SetImage(iiInformation);  // the update's green check mark would say it is going well
        ShowDeviceState();
        CancelLimitTimer->start(kCancelLimitMs, [this] { LeaveButtonAfterCancel(); });
        if (c.Protocol && c.Protocol->inProgress()) {
            // CAN CAN: the button drops the image, keeps its slot as it was and answers ERROR.
            c.CancelTransfer();
            return;
        }
        if (c.ChannelState.has(csWaiting)) return;  // its answer (or time-out) comes first
        LeaveButtonAfterCancel();
    });
}

void TDrosvelMainForm::CancelAnswerRows() {
    TAlarmButtonController& c = *Controller;
    if (c.LastCommand == dcRun && CancelRunSent) {
        // The "run" of the cancel.
        FinishCancel(c.IsAnswerOk ? Tr(texts::kCancelledMainProgram) : Tr(texts::kCancelledInBootLoader));
        return;
    }
    if (c.LastCommand == dcXmodem && c.IsAnswerOk) {
        // The image was complete before the cancel reached the button: it holds it now.
        if (SendingFileName == UBootBinFileName) ProgramSlotHoldsMain = false;
        if (SendingFileName == ProgBinFileName) ProgramSlotHoldsMain = true;
    }
    if (c.IsAnswerOk && (c.LastCommand == dcRun || c.LastCommand == dcRunB)) {
        // The step's restart had been asked for before the cancel: the button restarts now.
        AwaitingRestart = true;
        RunningImage = c.LastCommand == dcRunB ? riBootLoader
                       : ProgramSlotHoldsMain  ? riMainProgram
                                               : riUpdaterImage;
    }
    if (c.LastCommand == dcULoader && c.IsAnswerOk) RunningImage = riUpdaterImage;
    LeaveButtonAfterCancel();
}

void TDrosvelMainForm::LeaveButtonAfterCancel() {
    if (CancelState != ucCancelling) return;
    TAlarmButtonController& c = *Controller;
    const bool idle = c.IsDeviceReady() && !c.ChannelState.has(csWaiting);
    if (AwaitingRestart || ButtonAway) {
        FinishCancel(RunningImage == riMainProgram ? Tr(texts::kCancelledMainProgram) : Tr(texts::kCancelledRestarting));
    } else if (RunningImage == riUpdaterImage) {
        FinishCancel(Tr(texts::kCancelledInUpdaterImage));
    } else if (RunningImage == riBootLoader && ProgramSlotHoldsMain && idle && CancelLimitTimer->pending()) {
        CancelRunSent = c.SendRun();  // its answer ends the cancel (CancelAnswerRows)
        if (!CancelRunSent) FinishCancel(Tr(texts::kCancelledInBootLoader));
    } else {
        FinishCancel(Tr(texts::kCancelledInBootLoader));
    }
}

void TDrosvelMainForm::FinishCancel(const char* text) {
    CancelLimitTimer->cancel();
    StopUpdate();
    CancelState = ucCancelled;
    InfoText = text;
    SetImage(text == Tr(texts::kCancelledMainProgram) ? iiInformation : iiWarning);
    SetProgressPosition(0);
    SetProgressVisible(false);
    ShowDeviceState();
    View.CancelEnded();
}

bool TDrosvelMainForm::ReturnToMainProgram() {
    bool started = false;
    RunGuarded(kLabelReturnToMainProgram, [&] {
        TAlarmButtonController& c = *Controller;
        if (UpdateInProgress || !SwitchedFromMainProgram || RunningImage != riBootLoader) return;
        if (!c.IsDeviceReady() || c.ControllerMode != cmBootLoader) return;
        if (!c.SendRun()) return;
        ReturningToMainProgram = true;
        started = true;
    });
    return started;
}

}  // namespace ostrel
