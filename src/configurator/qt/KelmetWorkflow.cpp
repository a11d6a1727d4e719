// The window's life with the button: creation and the start timer, device broadcasts, the
// controller's events (identity chain, read and write progress, answers and time-outs), the state
// shown in the status bar, and the Read, Write and Cancel operations.

#include "common/DailyLogs.h"
#include "common/CommonUtils.h"
#include "common/Cp1251.h"
#include "configurator/qt/KelmetMainForm.h"
#include "configurator/qt/KelmetSettingLabels.h"
#include "configurator/qt/KelmetTexts.h"
#include "configurator/KelmetTimings.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "controller/AlarmButtonController.h"
#include "platform/DeviceRegistry.h"
#include "settings/WorkProfiles.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>

namespace ostrel {

namespace texts = kelmet_texts;

namespace {
constexpr const char* kKelmetIdentityText = "Ostrel";
constexpr const char* kTrafficLogPrefix = kConfiguratorLogStem;
constexpr const char* kTrafficLogSuffix = ".log";
constexpr const char* kCaptionVersionPrefix = " v";
constexpr int kProgressMaximum = static_cast<int>(kParamCount);

// The button's texts are code page 1251, its identity as much as its settings.
QString FromButton(const std::string& text) { return QString::fromStdString(Cp1251ToUtf8(text)); }
}  // namespace

void TKelmetMainForm::ConnectToolItems()
{
    connect(ReadButtonToolItem, &NavBarItem::clicked, this, &TKelmetMainForm::OnReadButtonToolClick);
    connect(WriteButtonToolItem, &NavBarItem::clicked, this, &TKelmetMainForm::OnWriteButtonToolClick);
    connect(CancelToolItem, &NavBarItem::clicked, this, &TKelmetMainForm::OnCancelToolItemClick);
    connect(OpenFileToolItem, &NavBarItem::clicked, this, &TKelmetMainForm::OnOpenFileToolClick);
    connect(SaveFileToolItem, &NavBarItem::clicked, this, &TKelmetMainForm::OnSaveFileToolClick);
}

void TKelmetMainForm::OnFormCreate()
{
    RunGuarded("TKelmetMainForm.OnFormCreate", [&] {
        CreateRegister();
        const std::string logDir =
            Env.LogDir.empty() ? ProgramLogDir(Env.ProgramPath) : WithTrailingSeparator(Env.LogDir);
        ControllerLogFileName = QString::fromStdString(logDir + kTrafficLogPrefix + GetDateStamp() + kTrafficLogSuffix);
        RemoveOldDailyLogs(logDir, kTrafficLogPrefix, LogKeepDays(), GetDateStamp());
        ErrorLogFileName = logDir + kErrorLogName;
        ControllerLogEnabled = true;
        setWindowTitle(windowTitle() + QLatin1String(kCaptionVersionPrefix)
                       + QString::fromStdString(GetFileVersion(Env.ProgramPath)));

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

        Controller->SetControllerLogFileName(ControllerLogFileName.toStdString());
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
        StatusBar->Panels(0)->setPanelWidth(NavBar->width());
        PageContol->setCurrentWidget(InfoTabSheet);
        OnOptionGroupClick();
        FillMainChannelList();
        // A fast button may have answered the first identity queries already (the chain started
        // when the controller found it); the empty state must not forget them, since the chain
        // goes on from where it is and does not ask again.
        const QString model = ModelText;
        const QString hardVersion = HardVersionText;
        WriteEmptyDataToForm();
        if (DeviceConnected) {
            ModelText = model;
            HardVersionText = hardVersion;
        }
        // Started without a button, the hot profile was chosen while the main list was still
        // empty: choose it again so that its main channel (GPRS) is set, as with a button.
        if (WorkProfileComboBox->currentIndex() == wpHot && MainChannelComboBox->currentIndex() < 0)
            OnWorkProfileComboBoxPropertiesChange();
        show();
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

void TKelmetMainForm::closeEvent(QCloseEvent* event)
{
    OnFormClose();
    QWidget::closeEvent(event);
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
            StatusText = tr(c.PortInUse ? texts::kPortInUse : texts::kConnectRequest);
            DeviceConnected = false;
            c.SetControllerMode(cmCommand);
            // Only what came from the connection goes: the settings in the form (read, opened or
            // typed) stay as they are, so that a Save after a pulled cable stores them.
            ForgetDeviceIdentity();
        } else if (c.DeviceState.has(dsUpdater)) {
            StatusText = tr(texts::kUpdaterImageRunning);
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
        switch (c.LastCommand) {
        case dcMODEL:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            ModelText = FromButton(c.Model);
            c.GetDeviceHardVersion();
            break;
        case dcHardVersion:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            HardVersionText = FromButton(c.HardVersion);
            c.GetDeviceSoftVersion();
            break;
        case dcSoftVersion:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            SoftVersionText = FromButton(c.SoftVersion);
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
                ProgressBar->setValue(c.CurrentParamIndex);
            else
                ErrorEndCommand();
            break;
        case dcSaveParameters:
            if (!c.IsAnswerOk)
                return ErrorEndCommand();
            ProgressBar->setValue(c.CurrentParamIndex);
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
    ProgressBar->setValue(0);
    ShowProgress(false);
    const std::vector<std::string>& refused = Controller->RefusedParams;
    StatusText = refused.empty() ? tr(completionText) : tr(refusedPrefix) + SettingLabels(refused);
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
        StatusDetail = tr(refusedPrefix).trimmed() + QLatin1Char('\n')
                       + SettingLabels(refused, QStringLiteral("\n"));
    }
    ShowCurrentState();
}

void TKelmetMainForm::ErrorEndCommand()
{
    RunGuarded("TKelmetMainForm.ErrorEndCommand", [&] {
        ErrorMessage(tr(texts::kWrongAnswer));
        SetOperationRunning(false);
    });
}

void TKelmetMainForm::OnPortPacketTimeout()
{
    RunGuarded("TKelmetMainForm.OnPortPacketTimeout", [&] {
        ErrorMessage(tr(texts::kNoAnswer));
        SetOperationRunning(false);
    });
}

void TKelmetMainForm::ShowCurrentState()
{
    RunGuarded("TKelmetMainForm.ShowCurrentState", [&] {
        StatusPanel* connection = StatusBar->Panels(1);
        StatusPanel* status = StatusBar->Panels(2);
        if (DeviceConnected) {
            connection->setText(tr(texts::kConnected));
            connection->setColor(QColor(kConnectedColor));
            ModelInfoEdit->setText(ModelText);
            HardVersionInfoEdit->setText(HardVersionText);
            SoftVersionInfoEdit->setText(SoftVersionText);
            ReadButtonToolItem->setEnabled(true);
            WriteButtonToolItem->setEnabled(true);
        } else {
            connection->setText(tr(texts::kDisconnected));
            connection->setColor(QColor(kDisconnectedColor));
            status->setColor(QColor());
            status->setText(QString());
            StatusDetail.clear();
            ProgressBar->setValue(0);
            ShowProgress(false);
            KeepFocusInNavBar({ReadButtonToolItem, WriteButtonToolItem}, OpenFileToolItem);
            ReadButtonToolItem->setEnabled(false);
            WriteButtonToolItem->setEnabled(false);
            ModelInfoEdit->clear();
            HardVersionInfoEdit->clear();
            SoftVersionInfoEdit->clear();
        }
        status->setText(StatusText);
    });
}

void TKelmetMainForm::ForgetDeviceIdentity()
{
    ModelText.clear();
    HardVersionText.clear();
    SoftVersionText.clear();
    ProgressBar->setValue(0);
}

void TKelmetMainForm::ShowProgress(bool visible)
{
    if (visible) {
        ProgressBar->setRange(0, kProgressMaximum);
        ProgressBar->setValue(0);
    }
    ProgressBar->setVisible(visible);
}

void TKelmetMainForm::EndNotStarted()
{
    ProgressBar->setValue(0);
    ShowProgress(false);
    SetOperationRunning(false);
    ShowCurrentState();  // Read and Write stay off while no button is connected
    ErrorMessage(tr(texts::kButtonNotReady));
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
        OperationItem = ReadButtonToolItem;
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
        OperationItem = WriteButtonToolItem;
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
        ShowStatus(tr(texts::kOperationCancelled));
        ProgressBar->setValue(0);
        ShowProgress(false);
        SetOperationRunning(false);
    });
}

}  // namespace ostrel
