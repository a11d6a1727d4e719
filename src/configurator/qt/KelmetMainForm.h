#pragma once
// The configurator's one window: navigation bar, five settings pages, status bar, and the rules
// that keep the settings controls consistent while the user types.
//
// Members are grouped by concern, each with its source file:
//   KelmetMainForm.cpp, KelmetMainFormPages.cpp  the shell: layout, controls, status helpers, navigation
//   KelmetInputRules.cpp                         the rules that check and tie the controls together
//   KelmetSettingsBinding.cpp                    the settings record to and from the controls
//   KelmetWorkflow.cpp                           the controller's events, Read, Write, Cancel
//   KelmetSettingsFiles.cpp                      settings files: Open and Save
//
// An owner (the program's main, or a test) runs it like this:
//
//     TKelmetMainForm form;
//     form.Env = {loop, portFactory, &deviceSource, programPath, logDir};
//     form.OnFormCreate();     // finds the button; the window shows itself once the loop runs
//     ... run the loop ...     // closing the window lets go of the button
//
// Without OnFormCreate the window has no controller and works with settings files only.

#include "controller/ParameterTable.h"
#include "platform/DeviceSource.h"
#include "platform/EventLoop.h"
#include "platform/SerialPort.h"
#include "settings/ChannelModes.h"
#include "settings/ShownSettings.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;

namespace ostrel {

class TAlarmButtonController;

class MaskedEdit;
class NavBarGroup;
class NavBarItem;
class NavigationBar;
class PanelStatusBar;
class SpinEdit;
class TAutoTestsFrame;

// The window's caption and the caption of its message boxes.
inline constexpr const char* kKelmetCaption =
    QT_TRANSLATE_NOOP("ostrel::TKelmetMainForm", "Конфигуратор Кнопки");

// Status bar colours: the connection panel (yellow text) on green or red; errors on red.
inline constexpr QRgb kConnectionTextColor = qRgb(255, 255, 0);
inline constexpr QRgb kConnectedColor = qRgb(0, 128, 0);
inline constexpr QRgb kDisconnectedColor = qRgb(255, 0, 0);
inline constexpr QRgb kErrorPanelColor = qRgb(255, 0, 0);

// What the owner (the program's main, or a test) gives the window so that it can reach a button.
struct TKelmetEnvironment {
    EventLoop* Loop = nullptr;
    SerialPortFactory PortFactory;
    DeviceSource* Source = nullptr;
    // The program file: its version goes into the caption.
    std::string ProgramPath;
    // Folder of the error log and the traffic log; empty: ProgramLogDir of the program.
    std::string LogDir;
};

// A settings-file dialog: title, name filter, default suffix, start folder. The chooser returns
// the chosen path, or an empty text when the user cancels. Tests replace the choosers.
struct TFileDialogSettings {
    QString Title;
    QString Filter;
    QString DefaultSuffix;
    QString InitialDir;
    bool Open = true;  // an open dialog (the file must exist); else a save dialog
};
using FileChooser = std::function<QString(const TFileDialogSettings&)>;

class TKelmetMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TKelmetMainForm(QWidget* parent = nullptr);
    // Destroys the controller first, so that none of its events reaches a half-destroyed window.
    ~TKelmetMainForm() override;

    // ---- Window state -------------------------------------------------------------------------
    TAutoTestsFrame* AutoTestFrame = nullptr;  // the current work profile's frame, owned by Qt
    QString ModelText;
    QString HardVersionText;
    QString SoftVersionText;
    bool DeviceConnected = false;
    QString StatusText;
    // The whole of the status panel's text where it says more than fits (refused settings, one a
    // line); empty when the panel's text is all there is.
    QString StatusDetail;
    bool ControllerLogEnabled = true;
    QString ControllerLogFileName;

    // Shows a modal message box: caption, text and style flags (icon and buttons as kMessageBox*
    // in KelmetMessageBox.h). Tests replace it to see what would be shown.
    std::function<void(const QString& caption, const QString& text, int flags)> MessageBoxHandler;

    // ---- Navigation ---------------------------------------------------------------------------
    // The twelve 32 x 32 pictures of the navigation bar, by image index (KelmetImageList.h).
    QList<QIcon> ImageList;
    NavigationBar* NavBar;
    NavBarGroup* OptionGroup;
    NavBarItem* InfoOptionItem;
    NavBarItem* CommonOptionItem;
    NavBarItem* VoiceOptionItem;
    NavBarItem* GPRSOptionItem;
    NavBarItem* CSDOptionItem;
    NavBarGroup* ToolGroup;
    NavBarItem* ReadButtonToolItem;
    NavBarItem* WriteButtonToolItem;
    NavBarItem* OpenFileToolItem;
    NavBarItem* SaveFileToolItem;
    NavBarItem* CancelToolItem;

    // ---- Pages (tabs hidden; the navigation bar changes them) ---------------------------------
    QStackedWidget* PageContol;
    QWidget* InfoTabSheet;
    QWidget* CommonTabSheet;
    QWidget* CIDTabSheet;
    QWidget* GPRSTabSheet;
    QWidget* CSDTabSheet;
    // The image index a page shares with its navigation item.
    static int PageImageIndex(const QWidget* page);
    QWidget* ActivePage() const;

    // Info page
    QLineEdit* ModelInfoEdit;
    QLineEdit* HardVersionInfoEdit;
    QLineEdit* SoftVersionInfoEdit;

    // Common page
    QGroupBox* CommonPropertyGB;
    QComboBox* WorkProfileComboBox;
    MaskedEdit* SubscriberNumberEdit;
    SpinEdit* ResponseTimeSEdit;
    QCheckBox* SoundProofCB;
    SpinEdit* LBeepTimeSE;
    SpinEdit* MBeepTimeSE;
    QGroupBox* TransmitChannelGB;
    QComboBox* MainChannelComboBox;
    QComboBox* ReserveChannelComboBox;

    // Voice page
    QGroupBox* CIDDialOptionGB;
    MaskedEdit* CIDPhone1Edit;
    MaskedEdit* CIDPhone2Edit;
    SpinEdit* CIDRingCountSEdit;
    SpinEdit* CIDPauseSEdit;
    QGroupBox* CIDTransmitOptionGB;
    SpinEdit* CIDHandshakeWaitSEdit;
    SpinEdit* CIDKissOffWaitSEdit;
    SpinEdit* CIDRepeatCountSEdit;

    // GPRS page
    QGroupBox* GPRSNetworkParamGB;
    QLineEdit* GPRSAccessPointEdit;
    QLineEdit* GPRSUserNameEdit;
    QLineEdit* GPRSPasswordEdit;
    QLineEdit* GRRS_DNS1Edit;
    QLineEdit* GPRS_DNS2Edit;
    SpinEdit* GPRSRecoveryTimeSEdit;
    QGroupBox* GPRSConnectParamGB;
    QLineEdit* GPRSAddressEdit;
    SpinEdit* GPRSPortSEdit;
    SpinEdit* GPRSNetworkTimeOutSEdit;
    SpinEdit* AttemptsCountSEdit;
    QLabel* GPRSAutotestTimeLabel;
    SpinEdit* GPRSAutotestTimeSEdit;

    // CSD page
    QGroupBox* CSDDialOptionGB;
    MaskedEdit* CSDPhone1Edit;
    MaskedEdit* CSDPhone2Edit;
    SpinEdit* CSDRingCountSEdit;
    SpinEdit* CSDPauseSEdit;
    QGroupBox* CSDTransmtOptionGB;
    SpinEdit* CSDNetworkTimeOutSEdit;
    SpinEdit* CSDRepeatCountSEdit;

    // ---- Status bar: panel 0 holds the progress bar, 1 the connection, 2 status and errors ----
    PanelStatusBar* StatusBar;
    QProgressBar* ProgressBar;

    // ---- Shell operations ---------------------------------------------------------------------
    // Settings the last read could not get from the button (it refused them): their controls are
    // marked, and Write leaves them alone - the button keeps its own value - until the user enters
    // a value into them. A settings file opened gives every setting a value again.
    std::set<std::string, std::less<>> UnreadSettings;
    // The property that is true on the control of an unread setting.
    static constexpr const char* kNotReadProperty = "settingNotRead";
    // Marks the controls of UnreadSettings (and unmarks the others).
    void ShowUnreadSettings();
    // Each setting's control, for the marks and for noticing what the user enters.
    std::vector<std::pair<std::string_view, QWidget*>> SettingControls() const;

    // Tool items usable while idle; "Отмена" shown while an operation runs.
    void SetOperationRunning(bool Running);
    // Before the items going are disabled or hidden: when one of them has the focus it goes to next
    // (or to the operations' header when next is not usable), so it never falls into a page.
    void KeepFocusInNavBar(std::initializer_list<QWidget*> going, QWidget* next);
    // The item that started the running operation (Read or Write); the focus returns there.
    QWidget* OperationItem = nullptr;
    // An error text on red in the status panel; it stays red until the state is shown again.
    void ErrorMessage(const QString& Text);
    // A text that is no error (a completion, a cancel, an empty panel) on the window's own colour.
    void ShowStatus(const QString& Text);
    void ShowMessageBox(const QString& Text, int Flags);
    // Refills the main-channel list with the channels of DeviceModes a button can transmit on
    // ("Голос", "GPRS", "CSD"), leaving it without a selection.
    void FillMainChannelList();
    // A channel list's items: each channel's name as the user reads it, its code as the item's data.
    static void FillChannelList(QComboBox& list, const std::vector<TDeviceMode>& modes);
    // The code of the channel a list shows; an empty choice is none.
    static char ChannelCodeShown(const QComboBox& list);

    void OnOptionGroupClick();
    void OnOptionGroupSelectedLinkChanged();
    void OnToolsGroupClick();
    void OnStatusBarPanels1Click() {}
    // The status text in full in a message box: the list of refused settings, or a text cut to
    // fit the panel; an uncut plain text needs none.
    void OnStatusBarPanels2Click();

    // ---- Input rules --------------------------------------------------------------------------
    void OnMainChannelComboBoxPropertiesChange();
    void OnReserveChanneComboBoxlPropertiesChange();
    void OnWorkProfileComboBoxPropertiesChange();
    void UpdateReserveChannelList();
    void OnSubscriberNumberEditPropertiesValidate(QString& DisplayValue, bool& Error);
    void OnCIDPhone1EditKeyPress(QChar& Key);
    void OnCIDPhone2EditKeyPress(QChar& Key);
    void OnCSDPhone1EditKeyPress(QChar& Key);
    void OnCSDPhone2EditKeyPress(QChar& Key);
    void OnCIDPhone1EditPropertiesChange();
    void OnCIDPhone2EditPropertiesChange();
    void OnCSDPhone1EditPropertiesChange();
    void OnCSDPhone2EditPropertiesChange();
    void OnPhonesEditPropertiesValidate(MaskedEdit& Sender, QString& DisplayValue, bool& Error);
    void OnSpinEditIntegerPropertiesValidate(SpinEdit& Sender, QString& DisplayValue, bool& Error);
    void OnGPRSTabSheetShow();

    // ---- The device and its settings ----------------------------------------------------------
    // The owner sets this before OnFormCreate; without it the window works with files only.
    TKelmetEnvironment Env;
    std::unique_ptr<TAlarmButtonController> Controller;
    // The one settings record of the program: the controller reads into it and writes from it,
    // the binding moves it to and from the controls, a settings file is its byte image.
    TDeviceSettings DeviceSettings;

    // ---- Settings binding (KelmetSettingsBinding.cpp) ------------------------------------------
    void WriteDataToForm();
    bool ReadDataFromForm();
    void WriteEmptyDataToForm();
    // The model and versions of a button that is gone; the settings in the form are kept.
    void ForgetDeviceIdentity();

    // ---- Device workflow (KelmetWorkflow.cpp) --------------------------------------------------
    // The window's creation handler: logs, caption, controller, first search, start timer. The
    // owner calls it once after setting Env.
    void OnFormCreate();
    void OnStartProgramTimer();
    // Destroys the controller (closing the port); the window itself is not changed.
    void OnFormClose();
    void OnDeviceChange(const DeviceChangeMessage& Message);
    void OnDeviceStateChange();
    void OnPortOpen() {}
    void OnPortStringPacket();
    void OnPortPacketTimeout();
    void ErrorEndCommand();
    void ShowCurrentState();
    void OnReadButtonToolClick();
    void OnWriteButtonToolClick();
    void OnCancelToolItemClick();

    // ---- Settings files (KelmetSettingsFiles.cpp) ----------------------------------------------
    TFileDialogSettings OpenDialog;
    TFileDialogSettings SaveDialog;
    // Shows a modal file dialog; tests replace it to choose a path without one.
    FileChooser FileChooserHandler;
    void OnOpenFileToolClick();
    // Opens the settings file at path as "Открыть" does after its dialog (kelmet FILE, the file
    // manager's "open with").
    void OpenSettingsFile(const QString& path);
    void OnSaveFileToolClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout (KelmetMainFormPages.cpp).
    void CreateNavigation();
    void CreatePages();
    void CreateInfoPage();
    void CreateCommonPage();
    void CreateVoicePage();
    void CreateGprsPage();
    void CreateCsdPage();
    void CreateStatusBar();
    void FillFixedLists();
    // Keys for the tool items: Ctrl+R read, Ctrl+W write, Ctrl+O open, Ctrl+S save, Esc cancel.
    void CreateAccelerators();

    // Input rules (KelmetInputRules.cpp).
    void ConnectInputRules();
    // A value the user enters into an unread setting's control makes it one Write sends.
    void ConnectUnreadMarks();
    bool FillingForm = false;  // the form is being filled from the record, not by the user
    static void LimitPhoneKeyPress(const MaskedEdit& edit, QChar& key);
    static void CutPastedPhone(MaskedEdit& edit);

    // Settings files (KelmetSettingsFiles.cpp): the file into the record and the form; throws
    // when it cannot be read, for the calling handler to log.
    void ReadSettingsFileIntoForm(const QString& path);

    // Settings binding (KelmetSettingsBinding.cpp).
    // The form's texts and channels as the settings model takes them; the settings without a
    // control as the record holds them.
    TShownSettings ShownTextsAndChannels();
    // The first check of the settings model that the form fails, shown and focused; false when
    // all pass.
    bool ShowFailedFormCheck(const TShownSettings& shown);
    void FocusControl(QWidget* page, QWidget* control);

    // Device workflow (KelmetWorkflow.cpp).
    void ConnectToolItems();
    void ShowProgress(bool visible);
    // Ends a completed read or write: progress hidden, idle, the record shown again; rows the
    // button refused are named on red instead of the plain completion text.
    void EndParameterChain(const char* completionText, const char* refusedPrefix);
    // Read or Write that the controller did not start ends the running state at once.
    void EndNotStarted();
    // A read or write that Cancel let go on still fills or sends the one settings record.
    bool ParameterChainGoesOn() const;
    std::unique_ptr<OneShot> StartProgramTimer;

    // Settings files (KelmetSettingsFiles.cpp).
    void CreateFileDialogs();
};

}  // namespace ostrel
