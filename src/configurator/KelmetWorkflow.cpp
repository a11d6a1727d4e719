// The window's life with the button: creation and the start timer, device broadcasts, the
// controller's events (identity chain, read and write progress, answers and time-outs), the state
// shown in the status bar, and the Read, Write and Cancel operations.

#include "common/CommonUtils.h"
#include "common/Cp1251.h"
#include "common/DailyLogs.h"
#include "configurator/KelmetMainForm.h"
#include "configurator/KelmetTexts.h"
#include "configurator/KelmetTimings.h"
#include "controller/AlarmButtonController.h"
#include "platform/DeviceRegistry.h"
#include "settings/WorkProfiles.h"

namespace ostrel {

namespace texts = kelmet_texts;

namespace {
constexpr const char* kKelmetIdentityText = "Ostrel";
constexpr const char* kTrafficLogPrefix = kConfiguratorLogStem;
constexpr const char* kTrafficLogSuffix = ".log";
constexpr int kProgressMaximum = static_cast<int>(kParamCount);
}  // namespace

void TKelmetMainForm::OnFormCreate()
{
    RunGuarded("TKelmetMainForm.OnFormCreate", [&] {
        CreateRegister();
        const std::string logDir =
            Env.LogDir.empty() ? ProgramLogDir(Env.ProgramPath) : WithTrailingSeparator(Env.LogDir);
        ControllerLogFileName = logDir + kTrafficLogPrefix + GetDateStamp() + kTrafficLogSuffix;
        RemoveOldDailyLogs(logDir, kTrafficLogPrefix, LogKeepDays(), GetDateStamp());
        ErrorLogFileName = logDir + kErrorLogName;
        ControllerLogEnabled = true;
        Caption += texts::kCaptionVersionPrefix + GetFileVersion(Env.ProgramPath);
        View.SetCaption(Caption);

        if (!Env.Loop || !Env.Source)
            throw Exception("EInvalidOperation", "the window was given no event loop or device source");
        Controller = std::make_unique<TAlarmButtonController>(*Env.Loop, Env.PortFactory, *Env.Source,
                                                              kKelmetIdentityText, kOstrelInstancePath);
        Controller->SetDeviceSettings(DeviceSettings);
        Controller->OnDeviceStateChange = [this] { OnDeviceStateChange(); };
        Controller->OnPortOpen = [this] { OnPortOpen(); };
        Controller->OnPortStringPacket = [this] { OnPortStringPacket(); };
        Controller->OnPortPacketTimeout = [this] { OnPortPacketTimeout(); };
        // The device broadcasts reach the window, which passes them to the controller.
        Env.Source->onDeviceChange = [this](const DeviceChangeMessage& message) { OnDeviceChange(message); };

        Controller->SetControllerLogFileName(ControllerLogFileName);
        Controller->SetIsControllerLog(ControllerLogEnabled);
        Controller->SetControllerMode(cmCommand);
        Controller->SetActive(true);  // may already report the button's state
        Controller->SetDTR(false);
        Controller->SetRTS(true);

        StartProgramTimer = std::make_unique<OneShot>(*Env.Loop);
        StartProgramTimer->start(kKelmetStartProgramDelayMs, [this] { OnStartProgramTimer(); });
    });
}

void TKelmetMainForm::OnStartProgramTimer()
{
    RunGuarded("TKelmetMainForm.OnStartProgramTimer", [&] {
        // The timer has done its one job (it is not freed here: this call runs inside its handler).
        View.ShowPage(kpInfo);
        FillMainChannelList();
        // A fast button may have answered the first identity queries already (the chain started
        // when the controller found it); the empty state must not forget them, since the chain
        // goes on from where it is and does not ask again.
        const std::string model = ModelText;
        const std::string hardVersion = HardVersionText;
        WriteEmptyDataToForm();
        if (DeviceConnected) {
            ModelText = model;
            HardVersionText = hardVersion;
        }
        // Started without a button, the hot profile was chosen while the main list was still
        // empty: choose it again so that its main channel (GPRS) is set, as with a button.
        if (WorkProfileIndex == wpHot && MainChannelIndex < 0)
            OnWorkProfileComboBoxPropertiesChange();
        WindowShown = true;
        View.ShowWindow();
        if (DeviceConnected && Controller)
            Controller->GetDeviceModel();
    });
}

void TKelmetMainForm::OnFormClose()
{
    RunGuarded("TKelmetMainForm.OnFormClose", [&] {
        if (!Controller)
            return;
        if (Env.Source)
            Env.Source->onDeviceChange = nullptr;
        Controller.reset();
        StartProgramTimer.reset();
    });
}

void TKelmetMainForm::OnDeviceChange(const DeviceChangeMessage& Message)
{
    RunGuarded("TKelmetMainForm.OnDeviceChange", [&] {
        if (Controller)
            Controller->OnDeviceChange(Message);
    });
}

void TKelmetMainForm::OnDeviceStateChange()
{
    RunGuarded("TKelmetMainForm.OnDeviceStateChange", [&] {
        TAlarmButtonController& c = *Controller;
        DeviceConnected = c.IsDeviceReady();
        if (DeviceConnected) {
            if (c.ControllerMode == cmCommand && c.HardVersion.empty())
                c.GetDeviceModel();  // the identity chain: model, hardware, software version
        } else if (c.DeviceState.has(dsNoDevice) || c.DeviceState.has(dsNotFound)) {
            // A port another program holds looks like no button at all: say which it is.
            StatusText = Tr(c.PortInUse ? texts::kPortInUse : texts::kConnectRequest);
            DeviceConnected = false;
            c.SetControllerMode(cmCommand);
            // Only what came from the connection goes: the settings in the form (read, opened or
            // typed) stay as they are, so that a Save after a pulled cable stores them.
            ForgetDeviceIdentity();
        } else if (c.DeviceState.has(dsUpdater)) {
            StatusText = Tr(texts::kUpdaterImageRunning);
        }
        ShowCurrentState();
    });
}

void TKelmetMainForm::OnPortStringPacket()
{
    RunGuarded("TKelmetMainForm.OnPortStringPacket", [&] {
        TAlarmButtonController& c = *Controller;
        if (!c.IsDeviceReady() || c.ControllerMode != cmCommand)
            return;
        // The button's texts are code page 1251, its identity as much as its settings.
        switch (c.LastCommand) {
        case dcMODEL:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            ModelText = Cp1251ToUtf8(c.Model);
            c.GetDeviceHardVersion();
            break;
        case dcHardVersion:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            HardVersionText = Cp1251ToUtf8(c.HardVersion);
            c.GetDeviceSoftVersion();
            break;
        case dcSoftVersion:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            SoftVersionText = Cp1251ToUtf8(c.SoftVersion);
            StatusText.clear();
            ShowStatus(StatusText);
            ShowCurrentState();
            break;
        case dcLoadParameters:
            // The end of the table ends the read also when its last row was refused: the rows
            // that were read are shown, and the refused ones are named.
            if (c.ParamsComplete)
                EndParameterChain(texts::kReadComplete, texts::kNotReadPrefix);
            else if (c.IsAnswerOk)
                SetProgressPosition(c.CurrentParamIndex);
            else
                ErrorEndCommand();
            break;
        case dcSaveParameters:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            SetProgressPosition(c.CurrentParamIndex);
            break;
        case dcSave:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            EndParameterChain(texts::kWriteComplete, texts::kNotWrittenPrefix);
            break;
        default:
            break;
        }
    });
}

void TKelmetMainForm::EndParameterChain(const char* completionText, const char* refusedPrefix)
{
    SetProgressPosition(0);
    ShowProgress(false);
    const std::vector<std::string>& refused = Controller->RefusedParams;
    StatusText = refused.empty() ? Tr(completionText) : Tr(refusedPrefix) + SettingLabels(refused, ", ");
    SetOperationRunning(false);
    // After a read, what the button refused is marked (WriteDataToForm shows the marks).
    if (completionText == texts::kReadComplete)
        UnreadSettings = {refused.begin(), refused.end()};
    WriteDataToForm();  // after a write: what was sent
    // The outcome brings its own colour: a completion never stays on an earlier error's red.
    if (refused.empty()) {
        ShowStatus(StatusText);
    } else {
        ErrorMessage(StatusText);
        // A click on the panel lists them one a line.
        std::string prefix = Tr(refusedPrefix);
        while (!prefix.empty() && prefix.back() == ' ')
            prefix.pop_back();
        StatusDetail = prefix + "\n" + SettingLabels(refused, "\n");
    }
    ShowCurrentState();
}

void TKelmetMainForm::ErrorEndCommand()
{
    RunGuarded("TKelmetMainForm.ErrorEndCommand", [&] {
        ErrorMessage(Tr(texts::kWrongAnswer));
        SetOperationRunning(false);
    });
}

void TKelmetMainForm::OnPortPacketTimeout()
{
    RunGuarded("TKelmetMainForm.OnPortPacketTimeout", [&] {
        ErrorMessage(Tr(texts::kNoAnswer));
        SetOperationRunning(false);
    });
}

void TKelmetMainForm::ShowCurrentState()
{
    RunGuarded("TKelmetMainForm.ShowCurrentState", [&] {
        if (DeviceConnected) {
            View.ShowConnection(Tr(texts::kConnected), true);
            View.ShowIdentity(ModelText, HardVersionText, SoftVersionText);
            ReadWriteEnabled = true;
            View.SetReadWriteEnabled(true);
        } else {
            View.ShowConnection(Tr(texts::kDisconnected), false);
            ShowStatus({});
            SetProgressPosition(0);
            ShowProgress(false);
            ReadWriteEnabled = false;
            View.SetReadWriteEnabled(false);
            View.ShowIdentity({}, {}, {});
        }
        // The text goes on the panel's colour of the moment: an earlier error's red stays.
        View.ShowStatus(StatusText, StatusError);
    });
}

void TKelmetMainForm::ForgetDeviceIdentity()
{
    ModelText.clear();
    HardVersionText.clear();
    SoftVersionText.clear();
    SetProgressPosition(0);
}

void TKelmetMainForm::ShowProgress(bool visible)
{
    if (visible)
        ProgressBarPosition = 0;
    ProgressBarVisible = visible;
    View.ShowProgress(ProgressBarVisible, ProgressBarPosition, kProgressMaximum);
}

void TKelmetMainForm::SetProgressPosition(int position)
{
    ProgressBarPosition = position;
    View.ShowProgress(ProgressBarVisible, ProgressBarPosition, kProgressMaximum);
}

void TKelmetMainForm::EndNotStarted()
{
    SetProgressPosition(0);
    ShowProgress(false);
    SetOperationRunning(false);
    ShowCurrentState();  // Read and Write stay off while no button is connected
    ErrorMessage(Tr(texts::kButtonNotReady));
}

bool TKelmetMainForm::ParameterChainGoesOn() const
{
    const TAlarmButtonController* c = Controller.get();
    if (!c || !c->DeviceState.has(dsConnected) || !c->ChannelState.has(csWaiting))
        return false;
    return c->CurrentCommand == dcLoadParameters || c->CurrentCommand == dcSaveParameters
           || c->CurrentCommand == dcSave;
}

void TKelmetMainForm::OnReadButtonToolClick()
{
    const bool ran = RunGuarded("TKelmetMainForm.OnReadButtonToolClick", [&] {
        ShowProgress(true);
        SetOperationRunning(true);
        if (!Controller || !Controller->StartLoadParams())
            EndNotStarted();
    });
    if (!ran)
        ShowProgress(false);
}

void TKelmetMainForm::OnWriteButtonToolClick()
{
    const bool ran = RunGuarded("TKelmetMainForm.OnWriteButtonToolClick", [&] {
        // The form must not go into the record that a read let go on by Cancel is still filling.
        if (ParameterChainGoesOn())
            return EndNotStarted();
        if (!ReadDataFromForm())
            return;
        ShowProgress(true);
        SetOperationRunning(true);
        if (Controller)
            Controller->LeftAloneParams = UnreadSettings;
        if (!Controller || !Controller->StartSaveParams())
            EndNotStarted();
    });
    if (!ran)
        ShowProgress(false);
}

void TKelmetMainForm::OnCancelToolItemClick()
{
    RunGuarded("TKelmetMainForm.OnCancelToolItemClick", [&] {
        // The controller is not told: a running chain goes on, and its answers arrive as usual.
        ShowStatus(Tr(texts::kOperationCancelled));
        SetProgressPosition(0);
        ShowProgress(false);
        SetOperationRunning(false);
    });
}

}  // namespace ostrel
