// The command channel: sending a line, framing and dispatching the answer by controller mode, the
// connection probe, the answer time-out and the traffic log.

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "common/CommonUtils.h"
#include "common/LogFile.h"
#include "controller/AlarmButtonController.h"
#include "controller/ControllerTimings.h"
#include "controller/TrafficLog.h"

namespace ostrel {

namespace {
constexpr const char* kLabelSendString = "TAlarmButtonController.SendString";
constexpr const char* kLabelOnComPortStringPacket = "TAlarmButtonController.OnComPortStringPacket";
constexpr const char* kLabelOnComPortPacketTimeout = "TAlarmButtonController.OnComPortPacketTimeout";
constexpr const char* kLabelSetControllerMode = "TAlarmButtonController.SetControllerMode";
constexpr const char* kLabelInUnknownAnswer = "TAlarmButtonController.InUnknownAnswer";
constexpr const char* kLabelInCommandAnswer = "TAlarmButtonController.InCommandAnswer";
constexpr const char* kLabelInBootLoaderAnswer = "TAlarmButtonController.InBootLoaderAnswer";
constexpr const char* kLabelConnectDevice = "TAlarmButtonController.ConnectDevice";
constexpr const char* kLabelSetIsControllerLog = "TAlarmButtonController.SetIsControllerLog";
constexpr const char* kLabelSetControllerLogFileName = "TAlarmButtonController.SetControllerLogFileName";

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

std::string UpperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}
}  // namespace

bool TAlarmButtonController::StartCommand(TDeviceCommand code, const TCommandText& text) {
    if (ChannelState.has(csWaiting)) return false;
    CurrentCommand = code;
    LastCommand = code;
    SendString(std::string(text.Line), std::string(text.OkText), std::string(text.ErrorText));
    return true;
}

void TAlarmButtonController::SendString(const std::string& Line, const std::string& OkText,
                                        const std::string& ErrorText) {
    RunGuarded(kLabelSendString, [&] {
        if (!DeviceState.has(dsFound)) return;
        ExpectedOkAnswer = OkText;
        ExpectedErrorAnswer = ErrorText;
        ChannelState.remove(csAnswered).add(csWaiting);
        // Every line sent starts its own whole time-out, also on a framer still armed for an
        // earlier line (a probe after a restart, the write request's watchdog).
        DataPacket->setEnabled(true);
        DataPacket->setAutoEnable(true);
        ComPort->write(Line + std::string(kLineEnd));
        WriteTrafficLogLine(true, Line, kLabelSendString);
    });
}

void TAlarmButtonController::OnComPortStringPacket(const std::string& Data) {
    RunGuarded(kLabelOnComPortStringPacket, [&] {
        // The first byte is the LF that followed the previous line's CR, the last the end string's
        // last byte.
        LastAnswer = Data.size() > 2 ? Data.substr(1, Data.size() - 2) : std::string{};
        WriteTrafficLogLine(false, LastAnswer, kLabelOnComPortStringPacket);
        if (LastAnswer.empty()) return;
        if (Contains(UpperCase(LastAnswer), kDebugLineMarker)) return;  // debug output: logged only
        switch (ControllerMode) {
            case cmUnknown: InUnknownAnswer(); break;
            case cmCommand: InCommandAnswer(); break;
            case cmBootLoader: InBootLoaderAnswer(); break;
        }
    });
}

void TAlarmButtonController::OnComPortPacketTimeout() {
    RunGuarded(kLabelOnComPortPacketTimeout, [&] {
        EndCommandOnChannel();
        if (OnPortPacketTimeout) OnPortPacketTimeout();
    });
}

void TAlarmButtonController::EndCommandOnChannel() {
    ChannelState.add(csAnswered).remove(csWaiting);
    if (DataPacket) {
        DataPacket->setEnabled(false);
        DataPacket->setAutoEnable(false);
    }
}

void TAlarmButtonController::Complete() {
    CurrentCommand = dcNone;
    RaisePortStringPacket();
}

bool TAlarmButtonController::ChecReadyErrorAnswer() {
    if (!Contains(LastAnswer, ExpectedErrorAnswer)) return false;
    IsAnswerOk = false;
    EndCommandOnChannel();
    return true;
}

bool TAlarmButtonController::ChecReadyOkAnswer() {
    if (!Contains(LastAnswer, ExpectedOkAnswer)) return false;
    IsAnswerOk = true;
    EndCommandOnChannel();
    return true;
}

bool TAlarmButtonController::CheckTestProgramAnswer() {
    if (!Contains(LastAnswer, kTestProgramAnswer)) return false;
    EndCommandOnChannel();
    return true;
}

void TAlarmButtonController::InUnknownAnswer() {
    RunGuarded(kLabelInUnknownAnswer, [&] {
        if (DeviceState.has(dsConnected)) ChecReadyErrorAnswer();
    });
}

void TAlarmButtonController::InCommandAnswer() {
    RunGuarded(kLabelInCommandAnswer, [&] {
        if (DeviceState.has(dsConnected)) {
            if (ChecReadyErrorAnswer()) {
                switch (CurrentCommand) {
                    // A refused query or "save" ends the command and the owner is told (with
                    // IsAnswerOk false), so it never waits for an answer that has already come.
                    case dcConnect:
                    case dcHardVersion:
                    case dcSoftVersion:
                    case dcMODEL:
                    case dcSave: Complete(); break;
                    case dcLoadParameters:
                    case dcSaveParameters: ParamChainFailure(); break;
                    default: break;
                }
            } else if (ChecReadyOkAnswer() || CheckTestProgramAnswer()) {
                switch (CurrentCommand) {
                    case dcHardVersion:
                        HardVersion = GetAnswerValue();
                        Complete();
                        break;
                    case dcSoftVersion:
                        SoftVersion = GetAnswerValue();
                        Complete();
                        break;
                    case dcMODEL:
                        Model = GetAnswerValue();
                        Complete();
                        break;
                    case dcSave:
                        ParamsComplete = true;
                        Complete();
                        break;
                    case dcLoadParameters:
                    case dcSaveParameters: ParamChainSuccess(); break;
                    default: break;
                }
            }
            return;
        }
        if (CurrentCommand == dcConnect) {
            if (ChecReadyOkAnswer() || CheckTestProgramAnswer()) {
                // The boot loader answered: tell it to run the main program, then probe again.
                DeviceState.add(dsBootLoader);
                CurrentCommand = dcRun;
                CheckDeviceTimer.stop();
                SendString(std::string(kRunCommand.Line), std::string(kRunCommand.OkText),
                           std::string(kRunCommand.ErrorText));
            } else if (ChecReadyErrorAnswer()) {
                DeviceState.add(dsConnected).add(dsProgram);
                CurrentCommand = dcNone;
                RaiseDeviceStateChange();
            }
            return;
        }
        if (CurrentCommand == dcRun && ChecReadyErrorAnswer()) {
            // The boot loader always starts its program image; the boot-loader updater, left
            // running by an update that was cut off, refuses "run" and stays. Probing again would
            // only repeat this: the owner is told, and the updater finishes the update.
            CurrentCommand = dcNone;
            DeviceState.add(dsUpdater);
            RaiseDeviceStateChange();
            return;
        }
        // After "OK" to "run" the button restarts: rediscover it shortly.
        if (CurrentCommand == dcRun) ReLoaderTimer.start();
    });
}

void TAlarmButtonController::InBootLoaderAnswer() {
    RunGuarded(kLabelInBootLoaderAnswer, [&] {
        if (DeviceState.has(dsConnected)) {
            if (ChecReadyErrorAnswer()) {
                Complete();
            } else if (ChecReadyOkAnswer() || CheckTestProgramAnswer()) {
                switch (CurrentCommand) {
                    case dcHardVersion:
                        HardVersion = GetAnswerValue();
                        Complete();
                        break;
                    case dcBootVersion:
                        BootVersion = GetAnswerValue();
                        Complete();
                        break;
                    case dcConnect:
                    case dcULoader:
                    case dcRun:
                    case dcRunB: Complete(); break;
                    case dcXmodem:
                        DataPacket->setEnabled(false);
                        DataPacket->setTimeOut(kTransferTimeOutTicks);
                        Complete();
                        break;
                    case dcWriteProg:
                    case dcWriteBoot: StartTransfer(); break;
                    default: break;
                }
            }
            return;
        }
        if (CurrentCommand == dcConnect) {
            if (ChecReadyOkAnswer() || CheckTestProgramAnswer()) {
                CurrentCommand = dcNone;
                DeviceState.add(dsConnected).add(dsBootLoader);
                RaiseDeviceStateChange();
            } else if (ChecReadyErrorAnswer()) {
                CurrentCommand = dcNone;
                DeviceState.add(dsProgram);
                RaiseDeviceStateChange();
            }
            return;
        }
        if (ChecReadyErrorAnswer()) {
            // A refused version query or "boot" from the main program still ends the command for
            // the owner, who would otherwise wait for an answer that never comes.
            if (CurrentCommand == dcHardVersion || CurrentCommand == dcSoftVersion || CurrentCommand == dcBootLoader)
                Complete();
            return;
        }
        if (ChecReadyOkAnswer() || CheckTestProgramAnswer()) {
            switch (CurrentCommand) {
                case dcHardVersion:
                    HardVersion = GetAnswerValue();
                    Complete();
                    break;
                case dcSoftVersion:
                    SoftVersion = GetAnswerValue();
                    Complete();
                    break;
                case dcBootLoader:
                    // The main program has restarted into the boot loader: probe it.
                    CurrentCommand = dcNone;
                    ConnectDevice();
                    break;
                default: break;
            }
        }
    });
}

void TAlarmButtonController::ConnectDevice() {
    RunGuarded(kLabelConnectDevice, [&] {
        CurrentCommand = dcConnect;
        LastCommand = dcConnect;
        SetDTR(true);
        SendString(std::string(kConnectCommand.Line), std::string(kConnectCommand.OkText),
                   std::string(kConnectCommand.ErrorText));
    });
}

void TAlarmButtonController::SetControllerMode(TControllerMode Mode) {
    RunGuarded(kLabelSetControllerMode, [&] {
        if (Mode == ControllerMode) return;
        const TControllerMode old = ControllerMode;
        ControllerMode = Mode;
        if (old == cmCommand && Mode == cmBootLoader) {
            DeviceState.remove(dsConnected);
            ConnectDevice();
        } else if (old == cmBootLoader && Mode == cmCommand) {
            DeviceState.remove(dsConnected).remove(dsBootLoader);
            ConnectDevice();
        }
    });
}

void TAlarmButtonController::SetIsControllerLog(bool Value) {
    RunGuarded(kLabelSetIsControllerLog, [&] {
        if (Value == IsControllerLog) return;
        IsControllerLog = Value;
        if (IsControllerLog && ControllerLogFileName.empty()) IsControllerLog = false;
        if (IsControllerLog) TouchTrafficLog();
    });
}

void TAlarmButtonController::SetControllerLogFileName(const std::string& Value) {
    RunGuarded(kLabelSetControllerLogFileName, [&] {
        if (Value == ControllerLogFileName) return;
        ControllerLogFileName = Value;
        if (ControllerLogFileName.empty()) IsControllerLog = false;
        else if (IsControllerLog) TouchTrafficLog();
    });
}

void TAlarmButtonController::TouchTrafficLog() {
    TrafficLogFailureReported = false;  // a new file or a new start: report its first failure
    std::string error;
    if (!AppendToLogFile(ControllerLogFileName, {}, error)) {
        TrafficLogFailureReported = true;
        throw Exception(kInOutErrorClass, "cannot open the traffic log " + ControllerLogFileName);
    }
}

void TAlarmButtonController::WriteTrafficLogLine(bool sent, const std::string& text, const char* label) {
    if (!IsControllerLog || ControllerLogFileName.empty()) {
        if (!text.empty()) Loop.sleep(kLogOffLineSleepMs);
        return;
    }
    if (text.empty()) return;
    std::string tag;
    if (TagTrafficLog) {
        tag = PortName;
        if (!Location.empty()) tag += " at " + Location;
        if (!TrafficLogSubscriber.empty()) tag += " acct " + LocationText(TrafficLogSubscriber);
    }
    const std::string line = TrafficLogLine(std::chrono::system_clock::now(),
                                            sent ? TrafficDirection::Sent : TrafficDirection::Received,
                                            LogSecretValues ? text : MaskSecretValues(text), tag);
    std::string error;
    if (AppendTrafficLogLine(ControllerLogFileName, line, error)) {
        TrafficLogFailureReported = false;
        return;
    }
    // The line to or from the button matters more than its log entry: report and go on, and do
    // not repeat the report for every further line while the log stays unwritable.
    if (!TrafficLogFailureReported) WriteErrorLog(kInOutErrorClass, error, label);
    TrafficLogFailureReported = true;
}

}  // namespace ostrel
