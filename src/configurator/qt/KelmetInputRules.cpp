// The rules that check and correct what the user types, and the handlers that keep dependent
// controls consistent: the two channel lists exclude each other, the work profile chooses the
// auto-test frame (and under the hot profile fixes the main channel to GPRS).

#include "common/CommonUtils.h"
#include "configurator/qt/ColdAutoTestProfile.h"
#include "configurator/qt/HotAutoTestProfile.h"
#include "configurator/qt/KelmetMainForm.h"
#include "configurator/qt/WarmAutoTestProfile.h"
#include "configurator/qt/widgets/ComboBoxItems.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/WholeNumber.h"
#include "settings/SettingLimits.h"
#include "settings/SettingTexts.h"
#include "settings/SettingsChecks.h"
#include "settings/WorkProfiles.h"

#include <QComboBox>
#include <QGroupBox>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <optional>

namespace ostrel {

namespace {
// A phone number fills its 20-character setting (all four phone settings are alike).
int PhoneNumberLength() { return static_cast<int>(LongestText(*FindParam("TNUM1"))); }
// Character code 8 is compared with the typed key so that Backspace is never blocked.
constexpr char16_t kBackspace = 8;
const QString kLonePlus = QStringLiteral("+");

// The main list shows DeviceModes from kFirstMainChannelMode on, so a table index minus that
// offset is the list index. The result is -1 when no entry has the code, and setCurrentIndex takes
// -1 as no selection.
int MainListIndexOf(char code)
{
    for (std::size_t i = kFirstMainChannelMode; i < DeviceModes.size(); ++i)
        if (DeviceModes[i].Code == code)
            return static_cast<int>(i) - kFirstMainChannelMode;
    return -1;
}
}  // namespace

void TKelmetMainForm::ConnectInputRules()
{
    // Each handler runs on every index change, including changes made by code, such as a forced
    // main channel.
    connect(MainChannelComboBox, &QComboBox::currentIndexChanged, this,
            &TKelmetMainForm::OnMainChannelComboBoxPropertiesChange);
    connect(ReserveChannelComboBox, &QComboBox::currentIndexChanged, this,
            &TKelmetMainForm::OnReserveChanneComboBoxlPropertiesChange);
    connect(WorkProfileComboBox, &QComboBox::currentIndexChanged, this,
            &TKelmetMainForm::OnWorkProfileComboBoxPropertiesChange);

    SubscriberNumberEdit->setValidateHandler([this](MaskedEdit&, QString& display, QString&, bool& error) {
        OnSubscriberNumberEditPropertiesValidate(display, error);
    });

    CIDPhone1Edit->setKeyPressHandler([this](MaskedEdit&, QChar& key) { OnCIDPhone1EditKeyPress(key); });
    CIDPhone2Edit->setKeyPressHandler([this](MaskedEdit&, QChar& key) { OnCIDPhone2EditKeyPress(key); });
    CSDPhone1Edit->setKeyPressHandler([this](MaskedEdit&, QChar& key) { OnCSDPhone1EditKeyPress(key); });
    CSDPhone2Edit->setKeyPressHandler([this](MaskedEdit&, QChar& key) { OnCSDPhone2EditKeyPress(key); });
    connect(CIDPhone1Edit, &QLineEdit::textChanged, this, &TKelmetMainForm::OnCIDPhone1EditPropertiesChange);
    connect(CIDPhone2Edit, &QLineEdit::textChanged, this, &TKelmetMainForm::OnCIDPhone2EditPropertiesChange);
    connect(CSDPhone1Edit, &QLineEdit::textChanged, this, &TKelmetMainForm::OnCSDPhone1EditPropertiesChange);
    connect(CSDPhone2Edit, &QLineEdit::textChanged, this, &TKelmetMainForm::OnCSDPhone2EditPropertiesChange);
    // All four phone edits share one check, and the sender tells them apart.
    for (MaskedEdit* phone : {CIDPhone1Edit, CIDPhone2Edit, CSDPhone1Edit, CSDPhone2Edit})
        phone->setValidateHandler([this](MaskedEdit& sender, QString& display, QString&, bool& error) {
            OnPhonesEditPropertiesValidate(sender, display, error);
        });

    for (SpinEdit* spin : {ResponseTimeSEdit, LBeepTimeSE, MBeepTimeSE, CIDRingCountSEdit, CIDPauseSEdit,
                           CIDHandshakeWaitSEdit, CIDKissOffWaitSEdit, CIDRepeatCountSEdit,
                           GPRSRecoveryTimeSEdit, GPRSPortSEdit, GPRSNetworkTimeOutSEdit,
                           AttemptsCountSEdit, GPRSAutotestTimeSEdit, CSDRingCountSEdit, CSDPauseSEdit,
                           CSDNetworkTimeOutSEdit, CSDRepeatCountSEdit})
        spin->setValidateHandler([this](SpinEdit& sender, QString& display, QString&, bool& error) {
            OnSpinEditIntegerPropertiesValidate(sender, display, error);
        });

    // This runs on each change of the current page, so the GPRS check is repeated every time that
    // page is shown.
    connect(PageContol, &QStackedWidget::currentChanged, this, [this] {
        if (ActivePage() == GPRSTabSheet)
            OnGPRSTabSheetShow();
    });
}

void TKelmetMainForm::OnMainChannelComboBoxPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnMainChannelComboBoxPropertiesChange", [&] { UpdateReserveChannelList(); });
}

void TKelmetMainForm::UpdateReserveChannelList()
{
    RunGuarded("TKelmetMainForm.UpdateReserveChannelList", [&] {
        // The reserve is read before the list is refilled, because refilling loses the selection.
        // An index of -1 means nothing was selected, so nothing is kept.
        const bool hadReserve = ReserveChannelComboBox->currentIndex() >= 0;
        const int remembered = ChannelCodeShown(*ReserveChannelComboBox);
        FillChannelList(*ReserveChannelComboBox, ReserveChannelChoices(ChannelCodeShown(*MainChannelComboBox)));
        // The remembered reserve, unless it just became the main channel; else "Нет".
        const int kept = hadReserve ? ReserveChannelComboBox->findData(remembered) : -1;
        // Changing the reserve index emits currentIndexChanged, so the auto-test frame's reserve
        // box follows.
        ReserveChannelComboBox->setCurrentIndex(kept >= 0 ? kept : kNoChannelMode);
    });
}

void TKelmetMainForm::OnReserveChanneComboBoxlPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnReserveChanneComboBoxlPropertiesChange", [&] {
        // No frame exists until a known work profile has been chosen.
        if (AutoTestFrame)
            AutoTestFrame->SetReserveAutoTestEnabled(ReserveChannelComboBox->currentIndex() != kNoChannelMode);
    });
}

void TKelmetMainForm::OnWorkProfileComboBoxPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnWorkProfileComboBoxPropertiesChange", [&] {
        if (AutoTestFrame) {
            // The old frame is deleted before the new one is built, and the pointer is cleared so
            // that an unknown profile leaves no frame behind.
            delete AutoTestFrame;
            AutoTestFrame = nullptr;
        }
        MainChannelComboBox->setEnabled(true);
        const int profile = WorkProfileComboBox->currentIndex();
        switch (profile) {
        case wpHot:
            AutoTestFrame = new THotAutoTestProfileFrame(TransmitChannelGB);
            break;
        case wpWarm:
            AutoTestFrame = new TWarmAutoTestProfileFrame(TransmitChannelGB);
            break;
        case wpCold:
            AutoTestFrame = new TColdAutoTestProfileFrame(TransmitChannelGB);
            break;
        default:
            // An unknown index, such as -1 for an empty list, leaves no frame and keeps the main
            // list enabled.
            return;
        }
        // Under the hot profile the main channel is always GPRS; the reserve list follows.
        if (const std::optional<char> forced = ForcedMainChannel(static_cast<TWorkProfile>(profile))) {
            // Setting the index runs OnMainChannelComboBoxPropertiesChange, which rebuilds the
            // reserve list for the forced channel.
            MainChannelComboBox->setCurrentIndex(MainListIndexOf(*forced));
            MainChannelComboBox->setEnabled(false);
        }
        // The reserve box's enabled state is set before the periods below, so
        // SetReserveAutoTestTime works on a box that already matches the current reserve.
        AutoTestFrame->SetReserveAutoTestEnabled(ReserveChannelComboBox->currentIndex() > kNoChannelMode);
        TransmitChannelGB->layout()->addWidget(AutoTestFrame);  // docked at the bottom of the group
        // A new frame starts with both auto-tests at their "off" values.
        AutoTestFrame->SetMainAutoTestTime(0);
        AutoTestFrame->SetReserveAutoTestTime(0);
    });
}

void TKelmetMainForm::OnSubscriberNumberEditPropertiesValidate(QString& DisplayValue, bool& Error)
{
    RunGuarded("TKelmetMainForm.OnSubscriberNumberEditPropertiesValidate", [&] {
        // The text makes a round trip through std::string, with toStdString encoding it as UTF-8,
        // and the result replaces the text being committed.
        DisplayValue = QString::fromStdString(FilledSubscriberNumber(DisplayValue.toStdString()));
        Error = false;
    });
}

void TKelmetMainForm::LimitPhoneKeyPress(const MaskedEdit& edit, QChar& key)
{
    // A full number takes no more characters, not even over a selection; Backspace still works.
    if (edit.text().size() >= PhoneNumberLength() && key != QChar(kBackspace))
        key = QChar();
}

void TKelmetMainForm::OnCIDPhone1EditKeyPress(QChar& Key)
{
    RunGuarded("TKelmetMainForm.OnCIDPhone1EditKeyPress", [&] { LimitPhoneKeyPress(*CIDPhone1Edit, Key); });
}

void TKelmetMainForm::OnCIDPhone2EditKeyPress(QChar& Key)
{
    RunGuarded("TKelmetMainForm.OnCIDPhone2EditKeyPress", [&] { LimitPhoneKeyPress(*CIDPhone2Edit, Key); });
}

void TKelmetMainForm::OnCSDPhone1EditKeyPress(QChar& Key)
{
    RunGuarded("TKelmetMainForm.OnCSDPhone1EditKeyPress", [&] { LimitPhoneKeyPress(*CSDPhone1Edit, Key); });
}

void TKelmetMainForm::OnCSDPhone2EditKeyPress(QChar& Key)
{
    RunGuarded("TKelmetMainForm.OnCSDPhone2EditKeyPress", [&] { LimitPhoneKeyPress(*CSDPhone2Edit, Key); });
}

void TKelmetMainForm::CutPastedPhone(MaskedEdit& edit)
{
    // This catches text that arrives in one change, such as a paste: 25 characters are cut to the
    // first 20. setText emits textChanged again, but the text then has exactly the allowed length,
    // so it stops there.
    if (edit.text().size() > PhoneNumberLength())
        edit.setText(edit.text().left(PhoneNumberLength()));
}

void TKelmetMainForm::OnCIDPhone1EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCIDPhone1EditPropertiesChange", [&] { CutPastedPhone(*CIDPhone1Edit); });
}

void TKelmetMainForm::OnCIDPhone2EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCIDPhone2EditPropertiesChange", [&] { CutPastedPhone(*CIDPhone2Edit); });
}

void TKelmetMainForm::OnCSDPhone1EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCSDPhone1EditPropertiesChange", [&] { CutPastedPhone(*CSDPhone1Edit); });
}

void TKelmetMainForm::OnCSDPhone2EditPropertiesChange()
{
    RunGuarded("TKelmetMainForm.OnCSDPhone2EditPropertiesChange", [&] { CutPastedPhone(*CSDPhone2Edit); });
}

void TKelmetMainForm::OnPhonesEditPropertiesValidate(MaskedEdit& Sender, QString& DisplayValue, bool& Error)
{
    RunGuarded("TKelmetMainForm.OnPhonesEditPropertiesValidate", [&] {
        // A lone plus sign is undone; an empty number is a valid "no number".
        if (DisplayValue == kLonePlus)
            DisplayValue = Sender.committedText();
        Error = false;
    });
}

void TKelmetMainForm::OnSpinEditIntegerPropertiesValidate(SpinEdit& Sender, QString& DisplayValue, bool& Error)
{
    RunGuarded("TKelmetMainForm.OnSpinEditIntegerPropertiesValidate", [&] {
        // Every listed spin edit shares this check: an entry that is not a whole number falls back
        // to the edit's value, and no error is reported.
        RevertUnlessWholeNumber(DisplayValue, Sender.value());
        Error = false;
    });
}

void TKelmetMainForm::OnGPRSTabSheetShow()
{
    RunGuarded("TKelmetMainForm.OnGPRSTabSheetShow", [&] {
        // Each time the page is shown, a zero period is raised to kShortestGprsAutotestTime and
        // the edit is enabled.
        if (GPRSAutotestTimeSEdit->value() == 0)
            GPRSAutotestTimeSEdit->setValue(kShortestGprsAutotestTime);
        GPRSAutotestTimeSEdit->setEnabled(true);
    });
}

}  // namespace ostrel
