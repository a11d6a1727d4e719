#pragma once
// TAlarmButtonController: the one object through which a program reaches the button. It finds the
// button, opens its serial port, probes whether the boot loader or the main program answers, sends
// one command at a time and interprets the answer, reads and writes the 39 settings, and drives the
// firmware transfer. It tells its owner what happened only through its events; the owner then
// reads the public state below and decides what to send next.
//
// Which file implements what:
//   AlarmButtonController.cpp  life cycle, discovery, port and framer, arrival/removal, timers
//   CommandChannel.cpp         SendString, answer framing and dispatch by mode, the probe, time-out,
//                              SetControllerMode, the traffic log switches
//   BootLoaderCommands.cpp     boot-loader commands, firmware-write requests, the transfer
//   DeviceParameters.cpp       parameters, version and model queries, the read and write chains
// with helpers of their own: ControllerTypes (states, command codes and their names),
// DeviceCommands (lines and answer texts), ControllerTimings (every delay and time-out),
// TrafficLog (the traffic-log line and file), PortNames (the port of an enumerated button).
//
// Everything runs on the event loop's thread; nothing here is locked. Every operation that can
// fail runs its body through RunGuarded under "TAlarmButtonController.<operation>", so the owner
// never sees an exception from the controller.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controller/ControllerTypes.h"
#include "controller/DeviceCommands.h"
#include "controller/ParameterTable.h"
#include "platform/DeviceSource.h"
#include "platform/EventLoop.h"
#include "platform/LinePacket.h"
#include "platform/SerialPort.h"
#include "platform/Xmodem1kSender.h"

namespace ostrel {

class TAlarmButtonController {
public:
    using TNotifyEvent = std::function<void()>;

    // Create: opens nothing. identityText marks the button in device-interface names ("Ostrel");
    // instancePath is the USB instance path the button is enumerated under.
    TAlarmButtonController(EventLoop& loop, SerialPortFactory portFactory, DeviceSource& deviceSource,
                           std::string identityText, std::string instancePath);
    // Destroy: drops DTR and RTS, closes the port, frees components and timers. No timer of the
    // controller (arrival, poll, re-loader, answer watchdog) fires after this.
    ~TAlarmButtonController();
    TAlarmButtonController(const TAlarmButtonController&) = delete;
    TAlarmButtonController& operator=(const TAlarmButtonController&) = delete;

    // ---- Events (assigned by the owner) ------------------------------------------------------
    TNotifyEvent OnPortOpen;           // the serial port has opened
    TNotifyEvent OnPortStringPacket;   // a command ended with an answer the mode handler accepted
    TNotifyEvent OnPortPacketTimeout;  // no complete answer line came in time
    std::function<void(std::uint16_t Options)> OnProtocolStatus;  // transfer status (read Protocol)
    std::function<void(std::int32_t ErrorCode)> OnProtocolFinish;  // end of a transfer
    std::function<void(std::int32_t ErrorCode)> OnProtocolError;   // a transfer failed
    TNotifyEvent OnDeviceStateChange;  // DeviceState has changed

    // ---- Components (owned) ------------------------------------------------------------------
    std::unique_ptr<SerialPort> ComPort;        // made by the port factory; nil until CheckComponents
    std::unique_ptr<LinePacket> DataPacket;     // the answer-line framer fed from ComPort
    std::unique_ptr<Xmodem1kSender> Protocol;   // the XMODEM-1K sender bound to ComPort

    // ---- State the owners read (written only by the controller) -----------------------------
    TDeviceState DeviceState{dsNoDevice};
    TChannelState ChannelState;  // empty until the first command has ended
    TControllerMode ControllerMode = cmUnknown;
    TDeviceCommand CurrentCommand = dcNone;  // command whose answer is awaited
    TDeviceCommand LastCommand = dcNone;     // command most recently started; kept after it ends
    std::string IdentityText;
    std::string InstancePath;
    std::string HardVersion;
    std::string SoftVersion;
    std::string BootVersion;
    std::string Model;
    std::string PortName;        // what the port is opened with (the device node on Linux)
    std::int32_t PortNumber = 0; // the number at the end of PortName
    // Where the button it talks to is plugged in (empty when the source cannot tell). A search
    // prefers the button at this location (else on PortName) over any other that is listed.
    std::string Location;
    // While set (the updater during an update) a search takes no other button than that one: a
    // button plugged in meanwhile is not updated by accident.
    bool KeepToButton = false;
    // The last pass found the button but could not open its port because another program holds
    // it; the passes go on, and the next one that opens it clears this.
    bool PortInUse = false;
    std::string LastAnswer;      // last received line, without its first and last byte
    std::string ExpectedOkAnswer;
    std::unique_ptr<OneShot> AnswerTimer;  // watchdog of a firmware-write request; nil otherwise
    std::string ExpectedErrorAnswer;
    bool IsAnswerOk = false;
    bool Active = false;
    std::string CurrentParamName;  // row being written by the write chain
    bool ParamsComplete = false;   // a parameter chain (or "save") has ended
    std::int32_t CurrentParamIndex = 0;  // table row of the chain's progress
    Timer CheckDeviceTimer;  // device poll while the button is missing
    Timer ReLoaderTimer;     // one rediscovery after the boot loader was told "run"
    bool IsControllerLog = false;
    // Where several buttons share one traffic log (the command line's batches and station) every
    // line names its button: the port, the location and the subscriber number once known.
    bool TagTrafficLog = false;
    std::string TrafficLogSubscriber;
    std::string ControllerLogFileName;
    // The traffic log writes secret values (the GPRS password) as they are; off, they show as
    // "GPRSP=***". Only an option that says it writes the password turns it on.
    bool LogSecretValues = false;
    // Names of the rows the button refused (or whose value did not convert) during the last read
    // or write chain; cleared when a chain starts. Lets the owner say which settings were not read
    // or not written instead of reporting a partial result as complete.
    std::vector<std::string> RefusedParams;
    // Rows the write chain does not send (the button keeps its own value): a setting the window
    // never read and the user did not type.
    std::set<std::string, std::less<>> LeftAloneParams;
    // The settings record the chains fill and send: the owner's (SetDeviceSettings), or the
    // controller's own until the owner binds one. Never null.
    TDeviceSettings* DeviceSettings;

    // ---- Life cycle, discovery and port (AlarmButtonController.cpp) --------------------------
    void SetActive(bool Value);
    void CheckComponents();
    void DestroyComponents();
    void SetPortDefault();
    void SetPortPacketDefault();
    void SetProtocolDefault();
    void CheckDevice();
    // The friendly name of one enumerated device (at most kFriendlyNameMaxLength characters, up to
    // the first NUL).
    std::string GetDeviceName(const PresentDevice& device) const;
    // The owner passes every arrival/removal message of its DeviceSource here.
    void OnDeviceChange(const DeviceChangeMessage& Message);
    void OnCheckDeviceTimer();
    void OnReLoaderTimer();
    void SetDTR(bool Value);
    void SetRTS(bool Value);
    bool IsDeviceReady() const;
    void OnComPortOpen();
    void SetDeviceSettings(TDeviceSettings& settings) { DeviceSettings = &settings; }

    // ---- Command channel and traffic log (CommandChannel.cpp) --------------------------------
    void SendString(const std::string& Line, const std::string& OkText, const std::string& ErrorText);
    void OnComPortStringPacket(const std::string& Data);
    void OnComPortPacketTimeout();
    void SetControllerMode(TControllerMode Mode);
    void InUnknownAnswer();
    void InCommandAnswer();
    void InBootLoaderAnswer();
    bool ChecReadyOkAnswer();
    bool ChecReadyErrorAnswer();
    bool CheckTestProgramAnswer();
    void ConnectDevice();
    void SetIsControllerLog(bool Value);
    void SetControllerLogFileName(const std::string& Value);

    // ---- Boot loader and firmware transfer (BootLoaderCommands.cpp) --------------------------
    void SetProtocolFileMask(const std::string& Value);
    bool SetBootLoaderMode();
    bool SendRunB();
    bool SendRun();
    bool SendULoader();
    void StartLoadProgBin();
    void StartSaveProgBootBin();
    void OnAnswerTimer();
    void OnComPortProtocolStatus(std::uint16_t Options);
    void OnComPortProtocolFinish(std::int32_t ErrorCode);
    void OnComPortProtocolError(std::int32_t ErrorCode);
    // Ends a running transfer the way XMODEM cancels (CAN CAN); the button then answers ERROR and
    // keeps its slot as it was. Used when the port goes (removal, switching off) and when the user
    // stops an update.
    void CancelTransfer();

    // ---- Parameters, versions and model (DeviceParameters.cpp) -------------------------------
    // Row index 0..38 of a parameter name (any letter case), or -1.
    std::int32_t GetParamterNumber(const std::string& Name) const;
    // Stores Value into the row's field of *DeviceSettings; nothing for an unknown name.
    void SetParameter(const std::string& Name, const std::string& Value);
    // The row's value as it goes on the wire; empty for an unknown name.
    std::string GetParameterValue(const std::string& Name) const;
    // ExpectedOkAnswer before its first "=" (the parameter name of a query answer).
    std::string GetAnswerParameter() const;
    // LastAnswer after the first occurrence of ExpectedOkAnswer.
    std::string GetAnswerValue() const;
    bool GetDeviceHardVersion();
    bool GetDeviceSoftVersion();
    bool GetDeviceBootVersion();
    bool GetDeviceModel();
    bool SaveDeviceParams();
    bool StartLoadParams();
    bool StartSaveParams();
    // The dispatch calls these for an answer to dcLoadParameters / dcSaveParameters while
    // connected in cmCommand: success and failure steps of the running chain.
    void ParamChainSuccess();
    void ParamChainFailure();

private:
    // ---- Helpers shared by the files above ----------------------------------------------------
    // The rule of every command operation: false when a command is outstanding; otherwise
    // CurrentCommand := LastCommand := code, send the line, true (also when nothing could be sent
    // because the button is not found).
    bool StartCommand(TDeviceCommand code, const TCommandText& text);
    // Ends the command on the channel: csAnswered, not csWaiting, framer idle.
    void EndCommandOnChannel();
    // CurrentCommand := dcNone, then OnPortStringPacket.
    void Complete();
    void RaiseDeviceStateChange();
    void RaisePortStringPacket();

    // Port bytes: to the transfer while it runs, else (and whatever follows the transfer) to the framer.
    void OnComPortData(std::string_view bytes);
    // The port vanished while open: handled like a removal broadcast naming the button.
    void OnComPortLost();
    // The removal of the button, from a broadcast or a lost port.
    void DeviceRemoved();
    // Closes the port (when open) and empties and disarms the framer.
    void ClosePort();
    // Step 4 of discovery: (re)open the port named PortName. False when it cannot be opened.
    bool OpenDevicePort();
    // Keeps DTR off for kDtrToggleSleepMs between this controller's close and its next open.
    void WaitOutDtrOff();
    void OnDeviceArrivalTimer(const OneShot* Sender);
    // Whether discovery has yet to find the button (none listed, or its port would not open).
    bool StillLooking() const;
    void OnListingRetryTimer();
    // Whether a listed device is the button it talks to: the same location where both have one,
    // else the same port.
    bool IsItsButton(const PresentDevice& device) const;
    // Whether the button it talks to is listed on the port it has open.
    bool StillListedWhereItTalks() const;

    // Starts the transfer after the receiver's "C" (in InBootLoaderAnswer).
    void StartTransfer();
    // Arms the framer for the button's line after a transfer ended (it was idle meanwhile).
    void ArmFramerAfterTransfer();
    bool StartWriteRequest(TDeviceCommand code, const TCommandText& text);

    // One traffic-log line; with the log off a short wait instead. A line that cannot be written
    // is reported to the error log under label, once until lines can be written again.
    void WriteTrafficLogLine(bool sent, const std::string& text, const char* label);
    // Opens the log file for appending (creating it) and closes it, as switching the log on does;
    // throws when it cannot.
    void TouchTrafficLog();

    EventLoop& Loop;
    SerialPortFactory PortFactory;
    DeviceSource& Source;
    TDeviceSettings OwnSettings;
    // One pending timer per arrival broadcast; owned here so that none fires after destruction.
    std::vector<std::unique_ptr<OneShot>> ArrivalTimers;
    bool TrafficLogFailureReported = false;
    // A pass again after a listing that failed while the button was still looked for.
    OneShot ListingRetryTimer;
    // When this controller last closed an open port (its DTR fell then); empty before that.
    std::optional<Millis> PortClosedAtMs;
};

}  // namespace ostrel
