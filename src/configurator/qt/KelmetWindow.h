#pragma once
// The configurator's window on Qt Widgets: navigation bar, five settings pages, status bar. It
// implements KelmetView and owns the logic (TKelmetMainForm), which decides everything it shows;
// the window passes the user's clicks, picks and typing to the logic's handlers.
//
//   KelmetWindow.cpp       the shell: creation, tool items, navigation, status bar, focus
//   KelmetWindowPages.cpp  the layout: the pages with every settings control and its limits
//   KelmetWindowView.cpp   the view: what the logic shows, and the input it is handed
//
// An owner (the program's main, or a test) runs it like this:
//
//     TKelmetWindow window;
//     window.Form().Env = {loop, portFactory, &deviceSource, programPath, logDir};
//     window.Form().OnFormCreate();   // the window shows itself once the loop runs

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "configurator/KelmetMainForm.h"
#include "configurator/KelmetView.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;

namespace ostrel {

class AutoTestFrameWidget;
class MaskedEdit;
class NavBarGroup;
class NavBarItem;
class NavigationBar;
class PanelStatusBar;
class SpinEdit;

// Status bar colours: the connection panel (yellow text) on green or red; errors on red.
inline constexpr QRgb kConnectionTextColor = qRgb(255, 255, 0);
inline constexpr QRgb kConnectedColor = qRgb(0, 128, 0);
inline constexpr QRgb kDisconnectedColor = qRgb(255, 0, 0);
inline constexpr QRgb kErrorPanelColor = qRgb(255, 0, 0);

// A settings-file dialog's chooser: the chosen path, or an empty text when the user cancels.
using FileChooser = std::function<QString(const TFileDialogSettings&)>;

class TKelmetWindow : public QWidget, public KelmetView {
    Q_OBJECT

public:
    explicit TKelmetWindow(QWidget* parent = nullptr);
    // Destroys the logic first (it lets go of the button), while every control still exists.
    ~TKelmetWindow() override;

    TKelmetMainForm& Form() { return *form_; }
    const TKelmetMainForm& Form() const { return *form_; }

    // Shows a modal message box: caption, text and style flags (icon and buttons as kMessageBox*
    // in KelmetView.h). Tests replace it to see what would be shown.
    std::function<void(const QString& caption, const QString& text, int flags)> MessageBoxHandler;
    // Shows a modal file dialog; tests replace it to choose a path without one.
    FileChooser FileChooserHandler;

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
    // The frame of the logic's auto-test frame, in TransmitChannelGB; owned by Qt.
    AutoTestFrameWidget* AutoTestFrame = nullptr;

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

    // ---- Shell --------------------------------------------------------------------------------
    // The property that is true on the control of an unread setting.
    static constexpr const char* kNotReadProperty = "settingNotRead";
    // Each setting's control, for the marks, the binding and noticing what the user enters.
    std::vector<std::pair<std::string_view, QWidget*>> SettingControls() const;
    // Before the items going are disabled or hidden: when one of them has the focus it goes to next
    // (or to the operations' header when next is not usable), so it never falls into a page.
    void KeepFocusInNavBar(std::initializer_list<QWidget*> going, QWidget* next);
    // The item that started the running operation (Read or Write); the focus returns there.
    QWidget* OperationItem = nullptr;

    void OnOptionGroupClick();
    void OnOptionGroupSelectedLinkChanged();
    void OnToolsGroupClick();
    void OnStatusBarPanels1Click() {}
    // The status text in full in a message box: the list of refused settings, or a text cut to
    // fit the panel; an uncut plain text needs none.
    void OnStatusBarPanels2Click();

    // ---- KelmetView (KelmetWindowView.cpp) ------------------------------------------------------
    // Through Qt's translation, in the context the text is marked with.
    std::string Translate(const char* context, const char* textId) const override;
    void SetCaption(const std::string& caption) override;
    void ShowWindow() override;
    void ShowConnection(const std::string& text, bool connected) override;
    void ShowStatus(const std::string& text, bool error) override;
    void ShowProgress(bool visible, int position, int maximum) override;
    void SetReadWriteEnabled(bool enabled) override;
    void SetOperationRunning(bool running) override;
    void ShowIdentity(const std::string& model, const std::string& hardVersion,
                      const std::string& softVersion) override;
    void ShowPage(TKelmetPage page) override;
    void FocusSetting(std::string_view name) override;
    void ShowMessageBox(const std::string& text, const std::string& caption, int flags) override;
    std::string ChooseFile(const TFileDialogSettings& dialog) override;
    std::string SettingText(std::string_view name) const override;
    void SetSettingText(std::string_view name, const std::string& text) override;
    int SettingNumber(std::string_view name) const override;
    void SetSettingNumber(std::string_view name, int value) override;
    void SetSettingEnabled(std::string_view name, bool enabled) override;
    bool SoundProof() const override;
    void SetSoundProof(bool checked) override;
    void CommitPendingEdits() override;
    void ShowWorkProfile(int index) override;
    void ShowChannelLists(const TChannelLists& lists) override;
    void ShowAutoTestFrame(TAutoTestsFrame* frame) override;
    void ShowUnreadSettings(const std::set<std::string, std::less<>>& names) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Layout (KelmetWindowPages.cpp).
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

    // Input (KelmetWindowView.cpp): the user's picks, typing and clicks to the logic.
    void ConnectToolItems();
    void ConnectInputRules();
    // A value the user enters into a setting's control.
    void ConnectSettingEntries();
    QWidget* SettingControl(std::string_view name) const;
    QLineEdit* TextControl(std::string_view name) const;
    SpinEdit* SpinControl(std::string_view name) const;

    std::unique_ptr<TKelmetMainForm> form_;
    // The logic is setting the controls: their change signals are not the user's input.
    int applying_ = 0;
};

}  // namespace ostrel
