// Boot-loader commands, the firmware-write requests with their answer watchdog, and the XMODEM-1K
// transfer that follows the receiver's "C".

#include "common/CommonUtils.h"
#include "controller/AlarmButtonController.h"
#include "controller/ControllerTimings.h"

namespace ostrel {

namespace {
constexpr const char* kLabelSetBootLoaderMode = "TAlarmButtonController.SetBootLoaderMode";
constexpr const char* kLabelSendRunB = "TAlarmButtonController.SendRunB";
constexpr const char* kLabelSendRun = "TAlarmButtonController.SendRun";
constexpr const char* kLabelSendULoader = "TAlarmButtonController.SendULoader";
constexpr const char* kLabelStartLoadProgBin = "TAlarmButtonController.StartLoadProgBin";
constexpr const char* kLabelStartSaveProgBootBin = "TAlarmButtonController.StartSaveProgBootBin";
constexpr const char* kLabelOnAnswerTimer = "TAlarmButtonController.OnAnswerTimer";
}  // namespace

void TAlarmButtonController::SetProtocolDefault() {
    if (!Protocol) return;
    Protocol->setPort(ComPort.get());
    Protocol->OnProtocolError = [this](std::int32_t code) { OnComPortProtocolError(code); };
    Protocol->OnProtocolFinish = [this](std::int32_t code) { OnComPortProtocolFinish(code); };
    Protocol->OnProtocolStatus = [this](std::uint16_t options) { OnComPortProtocolStatus(options); };
}

void TAlarmButtonController::SetProtocolFileMask(const std::string& Value) {
    if (Protocol) Protocol->setFileMask(Value);
}

bool TAlarmButtonController::SetBootLoaderMode() {
    bool started = false;
    RunGuarded(kLabelSetBootLoaderMode, [&] {
        if (ChannelState.has(csWaiting)) return;
        CurrentCommand = dcBootLoader;
        LastCommand = dcBootLoader;
        // DTR stays off until the probe after "BOOTLOADER" turns it on again.
        SetDTR(false);
        SendString(std::string(kBootCommand.Line), std::string(kBootCommand.OkText),
                   std::string(kBootCommand.ErrorText));
        started = true;
    });
    return started;
}

bool TAlarmButtonController::SendRunB() {
    bool started = false;
    RunGuarded(kLabelSendRunB, [&] { started = StartCommand(dcRunB, kBootCommand); });
    return started;
}

bool TAlarmButtonController::SendRun() {
    bool started = false;
    RunGuarded(kLabelSendRun, [&] { started = StartCommand(dcRun, kRunCommand); });
    return started;
}

bool TAlarmButtonController::SendULoader() {
    bool started = false;
    RunGuarded(kLabelSendULoader, [&] { started = StartCommand(dcULoader, kULoaderCommand); });
    return started;
}

void TAlarmButtonController::StartLoadProgBin() {
    RunGuarded(kLabelStartLoadProgBin, [&] { StartWriteRequest(dcWriteProg, kWriteProgCommand); });
}

void TAlarmButtonController::StartSaveProgBootBin() {
    RunGuarded(kLabelStartSaveProgBootBin, [&] { StartWriteRequest(dcWriteBoot, kWriteBootCommand); });
}

bool TAlarmButtonController::StartWriteRequest(TDeviceCommand code, const TCommandText& text) {
    if (!IsDeviceReady() || ChannelState.has(csWaiting)) return false;
    ChannelState.add(csWaiting);
    CurrentCommand = code;
    LastCommand = code;
    // The receiver answers with "C" characters and no line end: a packet ends at "CCC".
    DataPacket->setEnabled(false);
    DataPacket->setTimeOut(kWriteRequestTimeOutTicks);
    DataPacket->setEndString(std::string(kHandshakeEndString));
    SendString(std::string(text.Line), std::string(text.OkText), std::string(text.ErrorText));
    // The button restarts after the update; its versions are read again then.
    HardVersion.clear();
    SoftVersion.clear();
    BootVersion.clear();
    AnswerTimer = std::make_unique<OneShot>(Loop);
    AnswerTimer->start(kAnswerTimerMs, [this] { OnAnswerTimer(); });
    return true;
}

void TAlarmButtonController::OnAnswerTimer() {
    RunGuarded(kLabelOnAnswerTimer, [&] {
        AnswerTimer.reset();
        DeviceState.remove(dsConnected);
        RaiseDeviceStateChange();
        // The framer keeps the handshake end string and time-out of the write request.
        ConnectDevice();
    });
}

void TAlarmButtonController::StartTransfer() {
    AnswerTimer.reset();
    CurrentCommand = dcXmodem;
    LastCommand = dcXmodem;
    DataPacket->setEndString(std::string(kAnswerEndString));
    DataPacket->setTimeOut(kTransferTimeOutTicks);
    ExpectedOkAnswer = std::string(kTransferOkAnswer);
    ExpectedErrorAnswer = std::string(kErrorAnswer);
    ComPort->flushInput();
    ComPort->flushOutput();
    // csAnswered stays: IsDeviceReady remains true during the transfer, yet no command can start.
    ChannelState.add(csWaiting);
    // The framer stays idle while the blocks go out; it is armed when the transfer ends, so its
    // time-out counts from there and a long transfer is not taken for a silent button.
    Protocol->StartTransmit();
}

void TAlarmButtonController::CancelTransfer() {
    // A transfer cannot go on without the port; ending it now saves its retries on a dead line.
    if (Protocol && Protocol->inProgress()) Protocol->cancel();
}

void TAlarmButtonController::ArmFramerAfterTransfer() {
    if (CurrentCommand != dcXmodem || !DataPacket || DataPacket->enabled()) return;
    if (!ComPort || !ComPort->isOpen()) return;
    DataPacket->setEnabled(true);
    DataPacket->setAutoEnable(true);
}

void TAlarmButtonController::OnComPortProtocolStatus(std::uint16_t Options) {
    if (OnProtocolStatus) OnProtocolStatus(Options);
}

void TAlarmButtonController::OnComPortProtocolFinish(std::int32_t ErrorCode) {
    // The button's line on the transfer ("OK" or "ERROR") comes next.
    ArmFramerAfterTransfer();
    if (OnProtocolFinish) OnProtocolFinish(ErrorCode);
}

void TAlarmButtonController::OnComPortProtocolError(std::int32_t ErrorCode) {
    ArmFramerAfterTransfer();
    if (OnProtocolError) OnProtocolError(ErrorCode);
}

}  // namespace ostrel
