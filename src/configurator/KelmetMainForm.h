#pragma once
// The configurator's one window: navigation bar, five settings pages, status bar, and the rules
// that keep the settings controls consistent while the user types.
//
// Members are grouped by concern. This header holds the window shell (layout, controls, status
// helpers, navigation) and the input rules; the settings binding, the device workflow and the
// settings files add their members in their own sections and source files.

#include "configurator/DeviceModes.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;

namespace ostrel {

class MaskedEdit;
class NavBarGroup;
class NavBarItem;
class NavigationBar;
class PanelStatusBar;
class SpinEdit;
class TAutoTestsFrame;

// The window's caption and the caption of its message boxes.
inline constexpr const char* kKelmetCaption = "Конфигуратор Кнопки";

// Status bar colours: the connection panel (yellow text) on green or red; errors on red.
inline constexpr QRgb kConnectionTextColor = qRgb(255, 255, 0);
inline constexpr QRgb kConnectedColor = qRgb(0, 128, 0);
inline constexpr QRgb kDisconnectedColor = qRgb(255, 0, 0);
inline constexpr QRgb kErrorPanelColor = qRgb(255, 0, 0);

class TKelmetMainForm : public QWidget {
    Q_OBJECT

public:
    explicit TKelmetMainForm(QWidget* parent = nullptr);
    ~TKelmetMainForm() override;

    // ---- Window state -------------------------------------------------------------------------
    TAutoTestsFrame* AutoTestFrame = nullptr;  // the current work profile's frame, owned by Qt
    QString ModelText;
    QString HardVersionText;
    QString SoftVersionText;
    bool DeviceConnected = false;
    QString StatusText;
    bool ControllerLogEnabled = true;
    QString ControllerLogFileName;

    // Shows a modal message box: caption, text and style flags (icon and buttons as kMessageBox*
    // in KelmetMessageBox.h). Tests replace it to see what would be shown.
    std::function<void(const QString& caption, const QString& text, int flags)> MessageBoxHandler;

    // ---- Navigation ---------------------------------------------------------------------------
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
    // Tool items usable while idle; "Отмена" shown while an operation runs.
    void SetOperationRunning(bool Running);
    // An error text on red in the status panel; it stays red until the state is shown again.
    void ErrorMessage(const QString& Text);
    void ShowMessageBox(const QString& Text, int Flags);
    // Refills the main-channel list with the channels of DeviceModes a button can transmit on
    // ("Голос", "GPRS", "CSD"), leaving it without a selection.
    void FillMainChannelList();

    void OnOptionGroupClick();
    void OnOptionGroupSelectedLinkChanged();
    void OnToolsGroupClick();
    void OnStatusBarPanels1Click() {}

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

    // ---- Settings binding, device workflow and settings files: their own sections and files ----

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

    // Input rules (KelmetInputRules.cpp).
    void ConnectInputRules();
    static void LimitPhoneKeyPress(const MaskedEdit& edit, QChar& key);
    static void CutPastedPhone(MaskedEdit& edit);
};

}  // namespace ostrel
