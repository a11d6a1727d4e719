// Life cycle, discovery, port and framer, arrival and removal of the button.

#include "controller/AlarmButtonController.h"

#include <algorithm>

#include "common/CommonUtils.h"
#include "controller/ControllerTimings.h"
#include "controller/PortNames.h"

namespace ostrel {

namespace {
constexpr const char* kLabelCreate = "TAlarmButtonController.Create";
constexpr const char* kLabelSetActive = "TAlarmButtonController.SetActive";
constexpr const char* kLabelCheckComponents = "TAlarmButtonController.CheckComponents";
constexpr const char* kLabelDestroyComponents = "TAlarmButtonController.DestroyComponents";
constexpr const char* kLabelSetPortDefault = "TAlarmButtonController.SetPortDefault";
constexpr const char* kLabelSetPortPacketDefault = "TAlarmButtonController.SetPortPacketDefault";
constexpr const char* kLabelCheckDevice = "TAlarmButtonController.CheckDevice";
constexpr const char* kLabelGetDeviceName = "TAlarmButtonController.GetDeviceName";
constexpr const char* kLabelOnDeviceChange = "TAlarmButtonController.OnDeviceChange";
constexpr const char* kLabelOnDeviceArrivalTimer = "TAlarmButtonController.OnDeviceArrivalTimer";
constexpr const char* kLabelOnCheckDeviceTimer = "TAlarmButtonController.OnCheckDeviceTimer";
constexpr const char* kLabelOnListingRetryTimer = "TAlarmButtonController.OnListingRetryTimer";
constexpr const char* kLabelOnReLoaderTimer = "TAlarmButtonController.OnReLoaderTimer";
constexpr const char* kLabelOnComPortLost = "TAlarmButtonController.OnComPortLost";

bool NamesButton(const DeviceChangeMessage& message, const std::string& identityText) {
    return message.deviceType == DBT_DEVTYP_DEVICEINTERFACE &&
           message.interfaceName.find(identityText) != std::string::npos;
}
}  // namespace

TAlarmButtonController::TAlarmButtonController(EventLoop& loop, SerialPortFactory portFactory,
                                               DeviceSource& deviceSource, std::string identityText,
                                               std::string instancePath)
    : IdentityText(std::move(identityText)),
      InstancePath(std::move(instancePath)),
      CheckDeviceTimer(loop, kCheckDevicePollMs),
      ReLoaderTimer(loop, kReLoaderDelayMs),
      DeviceSettings(&OwnSettings),
      Loop(loop),
      PortFactory(std::move(portFactory)),
      Source(deviceSource),
      ListingRetryTimer(loop) {
    CheckDeviceTimer.OnTimer = [this] { OnCheckDeviceTimer(); };
    ReLoaderTimer.OnTimer = [this] { OnReLoaderTimer(); };
    RunGuarded(kLabelCreate, [&] { CheckComponents(); });
}

TAlarmButtonController::~TAlarmButtonController() {
    DestroyComponents();
    // The timers (poll, re-loader, arrival, answer watchdog) are members: destroying them cancels
    // whatever is pending, so nothing fires on a destroyed controller.
}

void TAlarmButtonController::SetActive(bool Value) {
    RunGuarded(kLabelSetActive, [&] {
        if (Value == Active) return;
        Active = Value;
        if (Active) {
            CheckDevice();
            return;
        }
        if (ComPort) {
            ComPort->setDtr(false);
            ComPort->setRts(false);
            ClosePort();
        }
        CancelTransfer();
        DeviceState = {dsNoDevice};
        CheckDeviceTimer.stop();
        ListingRetryTimer.cancel();
    });
}

void TAlarmButtonController::CheckComponents() {
    RunGuarded(kLabelCheckComponents, [&] {
        if (!ComPort) {
            ComPort = PortFactory();
            SetPortDefault();
            // A new port needs a framer and a sender bound to it.
            DataPacket.reset();
            Protocol.reset();
        }
        if (!DataPacket) {
            DataPacket = std::make_unique<LinePacket>(Loop);
            SetPortPacketDefault();
        }
        if (!Protocol) {
            Protocol = std::make_unique<Xmodem1kSender>(Loop);
            SetProtocolDefault();
        }
    });
}

void TAlarmButtonController::DestroyComponents() {
    RunGuarded(kLabelDestroyComponents, [&] {
        if (ComPort) {
            ComPort->setRts(false);
            ComPort->setDtr(false);
            if (ComPort->isOpen()) ComPort->close();
        }
        // The sender and the framer go before the port they refer to.
        if (Protocol) {
            Protocol->OnProtocolStatus = nullptr;
            Protocol->OnProtocolFinish = nullptr;
            Protocol->OnProtocolError = nullptr;
        }
        Protocol.reset();
        DataPacket.reset();
        ComPort.reset();
    });
}

void TAlarmButtonController::SetPortDefault() {
    RunGuarded(kLabelSetPortDefault, [&] {
        if (!ComPort) return;
        // 9600 baud, 8 data bits, no parity, 1 stop bit are what every SerialPort opens with.
        ComPort->setDtr(false);
        ComPort->setRts(false);
        ComPort->onData = [this](std::string_view bytes) { OnComPortData(bytes); };
        ComPort->onLost = [this] { OnComPortLost(); };
    });
}

void TAlarmButtonController::SetPortPacketDefault() {
    RunGuarded(kLabelSetPortPacketDefault, [&] {
        if (!DataPacket) return;
        DataPacket->setEnabled(false);
        DataPacket->setAutoEnable(false);
        DataPacket->setTimeOut(kAnswerTimeOutTicks);
        DataPacket->setEndString(std::string(kAnswerEndString));
        DataPacket->OnStringPacket = [this](const std::string& data) { OnComPortStringPacket(data); };
        DataPacket->OnTimeout = [this] { OnComPortPacketTimeout(); };
    });
}

void TAlarmButtonController::CheckDevice() {
    RunGuarded(kLabelCheckDevice, [&] {
        if (InstancePath.empty()) return;
        // Reopening the port and probing would break into the blocks of a running transfer (an
        // arrival raised by the button's last restart can fall due just then); the transfer's own
        // end, or the port's loss, says more about the button than this pass could.
        if (Protocol && Protocol->inProgress()) return;
        const auto devices = Source.enumerate(InstancePath);
        if (!devices) {
            // The device list cannot be had: no change, no event. A controller still looking for
            // its button lists again after the poll interval; else a first listing that failed
            // would leave it waiting for an arrival that may never come.
            if (StillLooking()) ListingRetryTimer.start(kCheckDevicePollMs, [this] { OnListingRetryTimer(); });
            return;
        }
        ListingRetryTimer.cancel();

        DeviceState = {dsNotFound};
        PortInUse = false;
        // With several buttons under the instance path the one it already talks to wins (a
        // restart may have given it another port name), else the last one listed; while it keeps
        // to its button no other is taken.
        const PresentDevice* chosen = nullptr;
        const PresentDevice* known = nullptr;
        for (const PresentDevice& device : *devices) {
            if (IsItsButton(device) && !known) known = &device;
            if (!KeepToButton) chosen = &device;
        }
        if (known) chosen = known;
        if (chosen) {
            DeviceState = {dsFound};
            PortName = PortNameOf(chosen->portName, GetDeviceName(*chosen));
            Location = chosen->location;
        }
        if (DeviceState.has(dsFound) && !OpenDevicePort()) {
            PortInUse = ComPort && ComPort->portInUse();
            ClosePort();
            DeviceState = {dsNotFound};
            CheckDeviceTimer.start();
        }
        RaiseDeviceStateChange();
        if (ComPort && ComPort->isOpen()) {
            ConnectDevice();
            CheckDeviceTimer.start();
        }
        if (DeviceState.has(dsNotFound)) CheckDeviceTimer.wake();
    });
}

bool TAlarmButtonController::OpenDevicePort() {
    // Any failure here means "the port cannot be used now": not logged, discovery polls instead.
    try {
        CheckComponents();
        if (!ComPort || PortName.empty()) return false;
        const auto number = PortNumberOf(PortName);
        if (!number) return false;
        PortNumber = *number;
        // The port is opened afresh on every pass, so a restarted button is probed on a clean line.
        ClosePort();
        ComPort->setRts(true);
        ComPort->setDtr(false);
        WaitOutDtrOff();
        ComPort->setDtr(true);
        if (!ComPort->open(PortName)) return false;
        // A fresh line is framed in answer lines again, even if an unanswered write request left
        // the handshake end string behind (the answer watchdog keeps it for its own probe).
        DataPacket->setEndString(std::string(kAnswerEndString));
        // Lines set while the port was closed take effect now.
        ComPort->setRts(true);
        ComPort->setDtr(true);
        OnComPortOpen();
        return true;
    } catch (...) {
        return false;
    }
}

std::string TAlarmButtonController::GetDeviceName(const PresentDevice& device) const {
    std::string name;
    RunGuarded(kLabelGetDeviceName, [&] {
        const std::string& friendly = device.friendlyName;
        const std::size_t end = std::min(friendly.find('\0'), kFriendlyNameMaxLength);
        name = friendly.substr(0, end);
    });
    return name;
}

void TAlarmButtonController::OnDeviceChange(const DeviceChangeMessage& Message) {
    RunGuarded(kLabelOnDeviceChange, [&] {
        if (Message.event == DBT_DEVICEARRIVAL && NamesButton(Message, IdentityText)) {
            auto timer = std::make_unique<OneShot>(Loop);
            const OneShot* sender = timer.get();
            timer->start(kArrivalDelayMs, [this, sender] { OnDeviceArrivalTimer(sender); });
            ArrivalTimers.push_back(std::move(timer));
        }
        if (Message.event == DBT_DEVICEREMOVECOMPLETE && NamesButton(Message, IdentityText)) {
            DeviceRemoved();
        }
    });
}

void TAlarmButtonController::OnDeviceArrivalTimer(const OneShot* Sender) {
    RunGuarded(kLabelOnDeviceArrivalTimer, [&] {
        std::erase_if(ArrivalTimers, [Sender](const auto& timer) { return timer.get() == Sender; });
        // A second arrival within the delay (a quick re-plug gives two) would reopen the port and
        // probe in the middle of the conversation that the first pass started: the command then
        // loses its answer and neither ends nor times out. A port still open and awaiting an
        // answer has a button on it; one that went away was closed by the removal.
        if (ComPort && ComPort->isOpen() && ChannelState.has(csWaiting)) return;
        // A pass prefers the button it talks to: while that one answers on the open port and is
        // still listed there, a pass would only reopen the port and probe it between two
        // commands, and the command that was due would never go out. Buttons on one hub restart
        // and come back together (every arrival starts a pass in every controller), so on a line
        // this is common.
        if (ComPort && ComPort->isOpen() && DeviceState.has(dsConnected) && StillListedWhereItTalks()) return;
        CheckDevice();
    });
}

bool TAlarmButtonController::IsItsButton(const PresentDevice& device) const {
    return !Location.empty() && !device.location.empty() ? device.location == Location
                                                         : !PortName.empty() && device.portName == PortName;
}

bool TAlarmButtonController::StillListedWhereItTalks() const {
    const auto devices = Source.enumerate(InstancePath);
    if (!devices) return false;
    return std::any_of(devices->begin(), devices->end(), [this](const PresentDevice& device) {
        return IsItsButton(device) && PortNameOf(device.portName, GetDeviceName(device)) == PortName;
    });
}

void TAlarmButtonController::WaitOutDtrOff() {
    // Lines set on a closed port reach the line only when it opens: DTR is off on the line from
    // the moment the port closed. The wait keeps it off long enough between a close and the
    // reopening; a port this controller has not closed (the first opening) has been off longer,
    // so it opens at once, and a batch does not open its buttons' ports one wait after another
    // on the loop they all share.
    if (!PortClosedAtMs) return;
    const Millis off = Loop.now() - *PortClosedAtMs;
    if (off < kDtrToggleSleepMs) Loop.sleep(kDtrToggleSleepMs - off);
}

void TAlarmButtonController::ClosePort() {
    if (ComPort && ComPort->isOpen()) {
        ComPort->close();
        PortClosedAtMs = Loop.now();
    }
    // Whatever part of a line the closed port left in the framer belongs to a conversation that
    // has ended: kept, it would pass for the start of the next answer. A wait that was running
    // ends too; the next command sent counts its own.
    if (DataPacket) DataPacket->reset();
}

void TAlarmButtonController::DeviceRemoved() {
    if (ComPort && ComPort->isOpen()) {
        try {  // the port may already be gone; closing it is all that matters here
            ComPort->setRts(false);
            ComPort->setDtr(false);
            ComPort->close();
            PortClosedAtMs = Loop.now();
        } catch (...) {
        }
    }
    if (DataPacket) DataPacket->reset();
    CancelTransfer();
    DeviceState = {dsNoDevice};
    HardVersion.clear();
    SoftVersion.clear();
    BootVersion.clear();
    ParamsComplete = false;
    RaiseDeviceStateChange();
}

void TAlarmButtonController::OnComPortLost() {
    RunGuarded(kLabelOnComPortLost, [&] { DeviceRemoved(); });
}

void TAlarmButtonController::OnCheckDeviceTimer() {
    RunGuarded(kLabelOnCheckDeviceTimer, [&] {
        // Once the button is there the poll has nothing to do: it rests (an idle program then
        // sleeps) until a pass finds the button missing again.
        if (DeviceState.has(dsNotFound)) CheckDevice();
        else CheckDeviceTimer.rest();
    });
}

bool TAlarmButtonController::StillLooking() const {
    return DeviceState.has(dsNoDevice) || DeviceState.has(dsNotFound);
}

void TAlarmButtonController::OnListingRetryTimer() {
    RunGuarded(kLabelOnListingRetryTimer, [&] {
        // A pass made meanwhile (an arrival's) may have found the button: reopening its port now
        // would break into the conversation.
        if (StillLooking()) CheckDevice();
    });
}

void TAlarmButtonController::OnReLoaderTimer() {
    RunGuarded(kLabelOnReLoaderTimer, [&] {
        CheckDevice();
        ReLoaderTimer.stop();
    });
}

void TAlarmButtonController::SetDTR(bool Value) {
    if (ComPort) ComPort->setDtr(Value);
}

void TAlarmButtonController::SetRTS(bool Value) {
    if (ComPort) ComPort->setRts(Value);
}

bool TAlarmButtonController::IsDeviceReady() const {
    if (!ChannelState.has(csAnswered) || !DeviceState.has(dsConnected)) return false;
    switch (ControllerMode) {
        case cmCommand: return DeviceState.has(dsProgram);
        case cmBootLoader: return DeviceState.has(dsBootLoader);
        case cmUnknown: return false;
    }
    return false;
}

void TAlarmButtonController::OnComPortOpen() {
    if (!OnPortOpen) return;
    try {  // the owner's handler must not stop the port from being used
        OnPortOpen();
    } catch (...) {
    }
}

void TAlarmButtonController::OnComPortData(std::string_view bytes) {
    if (Protocol && Protocol->inProgress()) {
        const std::string rest = Protocol->feed(bytes);
        if (Protocol && !Protocol->inProgress()) ArmFramerAfterTransfer();
        if (!rest.empty() && DataPacket) DataPacket->feed(rest);
        return;
    }
    if (DataPacket) DataPacket->feed(bytes);
}

void TAlarmButtonController::RaiseDeviceStateChange() {
    if (OnDeviceStateChange) OnDeviceStateChange();
}

void TAlarmButtonController::RaisePortStringPacket() {
    if (OnPortStringPacket) OnPortStringPacket();
}

}  // namespace ostrel
