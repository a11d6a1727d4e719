// The window as the logic's view: what TKelmetMainForm shows goes into the controls, and what the
// user does with them (clicks, picks, typing, commits) goes to the logic's handlers. While the
// logic sets a control, the control's change signals are not the user's input (applying_).

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "configurator/AutoTests.h"
#include "configurator/KelmetTexts.h"
#include "configurator/qt/AutoTestFrameWidget.h"
#include "configurator/qt/KelmetWindow.h"
#include "configurator/qt/widgets/ComboBoxItems.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "settings/SettingNames.h"

namespace ostrel {

namespace {
// The mark of a setting the button would not read: a pale yellow background (and the property).
constexpr const char* kNotReadStyle = "background-color: #fff1b8;";

// Converts through QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Counts the logic's changes of the controls, so that their signals are not taken for input.
class Applying {
public:
    // A counter rather than a flag: nested guards keep applying_ above zero until the outermost
    // one ends, so an inner setter cannot let signals through early.
    explicit Applying(int& depth) : depth_(depth) { ++depth_; }
    ~Applying() { --depth_; }
    // Not copyable, so that no copy decrements the counter a second time.
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    int& depth_;
};

// Returns an empty string when the dialog is cancelled or nothing is selected, and otherwise the
// first selected file. Open mode accepts only an existing file, while save mode accepts any name.
QString ShowFileDialog(QWidget* parent, const TFileDialogSettings& settings)
{
    QFileDialog dialog(parent, Q(settings.Title), Q(settings.InitialDir), Q(settings.Filter));
    dialog.setDefaultSuffix(Q(settings.DefaultSuffix));
    if (settings.Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // a file is replaced without asking
    }
    // Application modal, so that no other window takes input while exec() runs.
    dialog.setWindowModality(Qt::ApplicationModal);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
}  // namespace

// ---- Input ------------------------------------------------------------------------------------

void TKelmetWindow::ConnectToolItems()
{
    // Read and Write record themselves in OperationItem before the logic runs, so
    // SetOperationRunning(false) can return the focus to the item that started the operation. The
    // other items leave OperationItem as it is.
    connect(ReadButtonToolItem, &NavBarItem::clicked, this, [this] {
        OperationItem = ReadButtonToolItem;
        Form().OnReadButtonToolClick();
    });
    connect(WriteButtonToolItem, &NavBarItem::clicked, this, [this] {
        OperationItem = WriteButtonToolItem;
        Form().OnWriteButtonToolClick();
    });
    connect(CancelToolItem, &NavBarItem::clicked, this, [this] { Form().OnCancelToolItemClick(); });
    connect(OpenFileToolItem, &NavBarItem::clicked, this, [this] { Form().OnOpenFileToolClick(); });
    connect(SaveFileToolItem, &NavBarItem::clicked, this, [this] { Form().OnSaveFileToolClick(); });
}

// The list handlers report a pick only when applying_ is zero, so the logic's own ShowWorkProfile
// and ShowChannelLists calls are not echoed back as user picks. The validate and key handlers
// below have no such check.
void TKelmetWindow::ConnectInputRules()
{
    connect(WorkProfileComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!applying_)
            Form().SelectWorkProfile(index);
    });
    connect(MainChannelComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!applying_)
            Form().SelectMainChannel(index);
    });
    connect(ReserveChannelComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!applying_)
            Form().SelectReserveChannel(index);
    });

    // The logic may rewrite the text and set error; the rewritten text goes back into display,
    // which is passed by reference.
    SubscriberNumberEdit->setValidateHandler([this](MaskedEdit&, QString& display, QString&, bool& error) {
        std::string text = display.toStdString();
        Form().OnSubscriberNumberEditPropertiesValidate(text, error);
        display = Q(text);
    });

    using KeyPress = void (TKelmetMainForm::*)(char32_t&);
    using TextChange = void (TKelmetMainForm::*)();
    // One row per phone field with its two logic handlers as member pointers, so that a single
    // loop wires all four.
    const struct {
        MaskedEdit* edit;
        KeyPress keyPress;
        TextChange textChange;
    } phones[] = {
        {CIDPhone1Edit, &TKelmetMainForm::OnCIDPhone1EditKeyPress, &TKelmetMainForm::OnCIDPhone1EditPropertiesChange},
        {CIDPhone2Edit, &TKelmetMainForm::OnCIDPhone2EditKeyPress, &TKelmetMainForm::OnCIDPhone2EditPropertiesChange},
        {CSDPhone1Edit, &TKelmetMainForm::OnCSDPhone1EditKeyPress, &TKelmetMainForm::OnCSDPhone1EditPropertiesChange},
        {CSDPhone2Edit, &TKelmetMainForm::OnCSDPhone2EditKeyPress, &TKelmetMainForm::OnCSDPhone2EditPropertiesChange},
    };
    for (const auto& phone : phones) {
        // The key is handed over as a char32_t; when the logic sets it to 0, the key becomes a
        // null QChar, which swallows it.
        phone.edit->setKeyPressHandler([this, keyPress = phone.keyPress](MaskedEdit&, QChar& key) {
            char32_t typed = key.unicode();
            (Form().*keyPress)(typed);
            if (typed == 0)
                key = QChar();
        });
        // Also when the logic sets the text: a pasted or loaded number is cut alike.
        connect(phone.edit, &QLineEdit::textChanged, this, [this, textChange = phone.textChange] {
            (Form().*textChange)();
        });
        // Phone validation gets the committed text as well as the shown one, and the same handler
        // serves all four fields.
        phone.edit->setValidateHandler([this](MaskedEdit& sender, QString& display, QString&, bool& error) {
            std::string text = display.toStdString();
            Form().OnPhonesEditPropertiesValidate(sender.committedText().toStdString(), text, error);
            display = Q(text);
        });
    }

    // Every SpinEdit among the setting controls gets the same validator, which is given the edit's
    // current value.
    for (const auto& [setting, control] : SettingControls())
        if (auto* spin = qobject_cast<SpinEdit*>(control))
            spin->setValidateHandler([this](SpinEdit& sender, QString& display, QString&, bool& error) {
                std::string text = display.toStdString();
                Form().OnSpinEditIntegerPropertiesValidate(sender.value(), text, error);
                display = Q(text);
            });

    // Runs on every page change, but only showing the GPRS page calls the logic.
    connect(PageContol, &QStackedWidget::currentChanged, this, [this] {
        if (ActivePage() == GPRSTabSheet)
            Form().OnGPRSTabSheetShow();
    });
}

// Line edits, masked ones among them, report through textChanged, spin edits through valueChanged
// and the check box through toggled. The combo boxes match none of these branches and report
// through ConnectInputRules. Each report is dropped while applying_ is nonzero.
void TKelmetWindow::ConnectSettingEntries()
{
    // The selections report themselves (SelectWorkProfile and the channel lists).
    for (const auto& [setting, control] : SettingControls()) {
        // The name is copied into a std::string, because the lambda outlives this call.
        const std::string name(setting);
        const auto entered = [this, name] {
            if (!applying_)
                Form().OnSettingEntered(name);
        };
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, entered);
        else if (auto* spin = qobject_cast<SpinEdit*>(control))
            connect(spin, &SpinEdit::valueChanged, this, entered);
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            connect(box, &QCheckBox::toggled, this, entered);
    }
}

// Rebuilt on each call as pairs of setting name and control. kMode appears twice, once per channel
// list: SettingControl finds the main list first, while the loops here visit both.
std::vector<std::pair<std::string_view, QWidget*>> TKelmetWindow::SettingControls() const
{
    // The auto-test periods (ATEST1, ATEST2) are in the work profile's frame, which the profile
    // replaces: a change of the profile counts as entering them.
    return {
        {"APNN1", GPRSAccessPointEdit}, {"GPRSU", GPRSUserNameEdit}, {"GPRSP", GPRSPasswordEdit},
        {"ADRN1", GPRSAddressEdit}, {"DNSN1", GRRS_DNS1Edit}, {"DNSN2", GPRS_DNS2Edit},
        {"PORT1", GPRSPortSEdit}, {"PINGT", GPRSAutotestTimeSEdit}, {"GPRSN", AttemptsCountSEdit},
        {"RCONT", GPRSRecoveryTimeSEdit}, {"ACKTM", GPRSNetworkTimeOutSEdit},
        {"TNUM1", CIDPhone1Edit}, {"TNUM2", CIDPhone2Edit}, {"HANDT", CIDHandshakeWaitSEdit},
        {"KISST", CIDKissOffWaitSEdit}, {"NKISS", CIDRepeatCountSEdit}, {"DIALN", CIDRingCountSEdit},
        {"DIALP", CIDPauseSEdit}, {"ACCTN", SubscriberNumberEdit},
        {setting_names::kMode, MainChannelComboBox}, {setting_names::kMode, ReserveChannelComboBox},
        {"KEYTM", ResponseTimeSEdit}, {"TNCSD1", CSDPhone1Edit}, {"TNCSD2", CSDPhone2Edit},
        {"DCSDN", CSDRingCountSEdit}, {"DCSDP", CSDPauseSEdit}, {"CSDN", CSDRepeatCountSEdit},
        {"ACSDTM", CSDNetworkTimeOutSEdit}, {setting_names::kSoundProof, SoundProofCB},
        {"LBEEP_T", LBeepTimeSE}, {"MBEEP_T", MBeepTimeSE},
        {setting_names::kWorkProfile, WorkProfileComboBox},
    };
}

// A linear search that returns the first match, or nullptr when no control has the name.
QWidget* TKelmetWindow::SettingControl(std::string_view name) const
{
    for (const auto& [setting, control] : SettingControls())
        if (setting == name)
            return control;
    return nullptr;
}

// Null both for an unknown name and for a control that is not a line edit.
QLineEdit* TKelmetWindow::TextControl(std::string_view name) const
{
    return qobject_cast<QLineEdit*>(SettingControl(name));
}

SpinEdit* TKelmetWindow::SpinControl(std::string_view name) const
{
    return qobject_cast<SpinEdit*>(SettingControl(name));
}

// The logic hears of the close before the base class handles the event.
void TKelmetWindow::closeEvent(QCloseEvent* event)
{
    Form().OnFormClose();
    QWidget::closeEvent(event);
}

// ---- What the logic shows ---------------------------------------------------------------------

std::string TKelmetWindow::Translate(const char* context, const char* textId) const
{
    // The result is converted to a std::string as UTF-8.
    return QCoreApplication::translate(context, textId).toStdString();
}

void TKelmetWindow::SetCaption(const std::string& caption) { setWindowTitle(Q(caption)); }

void TKelmetWindow::ShowWindow()
{
    // Syncs panel 0 with the navigation bar's actual width just before the window appears.
    StatusBar->Panels(0)->setPanelWidth(NavBar->width());
    show();
}

void TKelmetWindow::ShowConnection(const std::string& text, bool connected)
{
    StatusPanel* connection = StatusBar->Panels(1);
    connection->setText(Q(text));
    // Panel 1's text and color change together, so the color always matches the shown state.
    connection->setColor(QColor(connected ? kConnectedColor : kDisconnectedColor));
}

void TKelmetWindow::ShowStatus(const std::string& text, bool error)
{
    StatusPanel* status = StatusBar->Panels(2);
    // A default QColor, which is invalid, is passed when there is no error.
    status->setColor(error ? QColor(kErrorPanelColor) : QColor());
    status->setText(Q(text));
}

void TKelmetWindow::ShowProgress(bool visible, int position, int maximum)
{
    // The range is set before the value, so the position is applied against the new maximum.
    ProgressBar->setRange(0, maximum);
    ProgressBar->setValue(position);
    ProgressBar->setVisible(visible);
}

void TKelmetWindow::SetReadWriteEnabled(bool enabled)
{
    // Before Read and Write are disabled, the focus moves from either of them to Open File.
    if (!enabled)
        KeepFocusInNavBar({ReadButtonToolItem, WriteButtonToolItem}, OpenFileToolItem);
    ReadButtonToolItem->setEnabled(enabled);
    WriteButtonToolItem->setEnabled(enabled);
}

void TKelmetWindow::SetOperationRunning(bool running)
{
    // The focused item may be disabled or hidden here: the focus moves to the item that stays
    // usable (Cancel while the operation runs, Read or Write after it) before it goes.
    if (running) {
        // Cancel becomes visible before the focus is moved onto it.
        CancelToolItem->setVisible(true);
        KeepFocusInNavBar({ReadButtonToolItem, WriteButtonToolItem, OpenFileToolItem, SaveFileToolItem},
                          CancelToolItem);
    }
    ReadButtonToolItem->setEnabled(!running);
    WriteButtonToolItem->setEnabled(!running);
    OpenFileToolItem->setEnabled(!running);
    SaveFileToolItem->setEnabled(!running);
    if (!running) {
        // Falls back to Read when no operation item has been recorded.
        KeepFocusInNavBar({CancelToolItem}, OperationItem ? OperationItem : ReadButtonToolItem);
        // Hidden only after the focus has left it.
        CancelToolItem->setVisible(false);
    }
}

void TKelmetWindow::ShowIdentity(const std::string& model, const std::string& hardVersion,
                                 const std::string& softVersion)
{
    ModelInfoEdit->setText(Q(model));
    HardVersionInfoEdit->setText(Q(hardVersion));
    SoftVersionInfoEdit->setText(Q(softVersion));
}

void TKelmetWindow::ShowPage(TKelmetPage page)
{
    // The array follows the stack order of CreatePages, and the enum value is used directly as the
    // index, so TKelmetPage must list the pages in this same order.
    QWidget* const pages[] = {InfoTabSheet, CommonTabSheet, CIDTabSheet, GPRSTabSheet, CSDTabSheet};
    PageContol->setCurrentWidget(pages[page]);
    // Lets the navigation bar reflect the page just shown.
    OnOptionGroupClick();
}

// Walks up from the control to the widget whose parent is the stack, which is its page. For
// example, CIDPhone1Edit goes through CIDDialOptionGB to CIDTabSheet.
void TKelmetWindow::FocusSetting(std::string_view name)
{
    QWidget* control = SettingControl(name);
    if (!control)
        return;  // a setting without a control keeps the page
    QWidget* page = control;
    while (page && page->parentWidget() != PageContol)
        page = page->parentWidget();
    if (page)
        PageContol->setCurrentWidget(page);
    if (NavBar->allowSelectLinks())
        OnOptionGroupClick();  // the navigation bar marks the page now on show
    control->setFocus();
}

// Without a handler, nothing is shown and the call returns.
void TKelmetWindow::ShowMessageBox(const std::string& text, const std::string& caption, int flags)
{
    if (MessageBoxHandler)
        MessageBoxHandler(Q(caption), Q(text), flags);
}

std::string TKelmetWindow::ChooseFile(const TFileDialogSettings& dialog)
{
    // A handler, when set, replaces the dialog; in both cases a cancel yields an empty string.
    return (FileChooserHandler ? FileChooserHandler(dialog) : ShowFileDialog(this, dialog)).toStdString();
}

std::string TKelmetWindow::SettingText(std::string_view name) const
{
    const QLineEdit* edit = TextControl(name);
    // Empty when the name has no line edit.
    return edit ? edit->text().toStdString() : std::string();
}

void TKelmetWindow::SetSettingText(std::string_view name, const std::string& text)
{
    // The text is set only when it differs, so an unchanged value sends no textChanged.
    Applying applying(applying_);
    if (QLineEdit* edit = TextControl(name); edit && edit->text() != Q(text))
        edit->setText(Q(text));
}

int TKelmetWindow::SettingNumber(std::string_view name) const
{
    const SpinEdit* edit = SpinControl(name);
    // 0 when the name has no spin edit.
    return edit ? edit->value() : 0;
}

void TKelmetWindow::SetSettingNumber(std::string_view name, int value)
{
    Applying applying(applying_);
    if (SpinEdit* edit = SpinControl(name))
        edit->setValue(value);
}

void TKelmetWindow::SetSettingEnabled(std::string_view name, bool enabled)
{
    // Does nothing for a name without a control; both channel lists share kMode, and only the
    // first of them is reached here.
    if (QWidget* control = SettingControl(name))
        control->setEnabled(enabled);
}

bool TKelmetWindow::SoundProof() const { return SoundProofCB->isChecked(); }

void TKelmetWindow::SetSoundProof(bool checked)
{
    Applying applying(applying_);
    SoundProofCB->setChecked(checked);
}

void TKelmetWindow::CommitPendingEdits()
{
    // SpinEdit is tested before MaskedEdit; plain line edits and the other controls have nothing
    // pending and are skipped.
    for (const auto& [setting, control] : SettingControls()) {
        if (auto* spin = qobject_cast<SpinEdit*>(control))
            spin->commitPendingEdit();
        else if (auto* masked = qobject_cast<MaskedEdit*>(control))
            masked->commitPendingEdit();
    }
    if (AutoTestFrame)
        AutoTestFrame->CommitPendingEdits();
}

void TKelmetWindow::ShowWorkProfile(int index)
{
    Applying applying(applying_);
    // The guard keeps this index change from reaching SelectWorkProfile.
    WorkProfileComboBox->setCurrentIndex(index);
}

void TKelmetWindow::ShowChannelLists(const TChannelLists& lists)
{
    Applying applying(applying_);
    // The items are replaced only when the shown texts differ from the new ones, so an unchanged
    // list is not rebuilt; the index is then always set.
    const auto show = [](QComboBox& list, const std::vector<std::string>& items, int index) {
        QStringList names;
        for (const std::string& item : items)
            names.append(Q(item));
        QStringList shown;
        for (int i = 0; i < list.count(); ++i)
            shown.append(list.itemText(i));
        if (shown != names)
            ReplaceComboItems(list, names);
        list.setCurrentIndex(index);
    };
    show(*MainChannelComboBox, lists.MainItems, lists.MainIndex);
    // Only the main list's enabled state follows the lists; the reserve list's is left as it is.
    MainChannelComboBox->setEnabled(lists.MainEnabled);
    show(*ReserveChannelComboBox, lists.ReserveItems, lists.ReserveIndex);
}

void TKelmetWindow::ShowAutoTestFrame(TAutoTestsFrame* frame)
{
    // For the same frame the existing widget only refreshes. For a different one, the old widget
    // is detached and deleted first, and a new widget is made only when frame is not null.
    if (AutoTestFrame && AutoTestFrame->Frame() == frame) {
        AutoTestFrame->ShowFrame();
        return;
    }
    if (AutoTestFrame) {
        AutoTestFrame->Detach();
        delete AutoTestFrame;
        AutoTestFrame = nullptr;
    }
    if (!frame)
        return;
    AutoTestFrame = new AutoTestFrameWidget(*frame, TransmitChannelGB);
    // Appended after the group's stretch, which keeps it below the channel lists.
    TransmitChannelGB->layout()->addWidget(AutoTestFrame);  // docked at the bottom of the group
}

void TKelmetWindow::ShowUnreadSettings(const std::set<std::string, std::less<>>& names)
{
    // Controls whose mark already matches are skipped; for the others, the property, tooltip and
    // style sheet are set or cleared together.
    for (const auto& [setting, control] : SettingControls()) {
        const bool unread = names.contains(setting);
        if (control->property(kNotReadProperty).toBool() == unread)
            continue;
        control->setProperty(kNotReadProperty, unread);
        control->setToolTip(unread ? QCoreApplication::translate(kelmet_texts::kKelmetTextContext,
                                                                 kelmet_texts::kNotReadMark)
                                   : QString());
        control->setStyleSheet(unread ? QString::fromLatin1(kNotReadStyle) : QString());
    }
}

}  // namespace ostrel
