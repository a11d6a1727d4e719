// The binding between the settings record and the controls: record to controls after a read, a
// write or opening a file; controls to record (after the checks) before a write or a save; and the
// window's empty state. Texts are code page 1251 in the record and UTF-8 in the controls.

#include "common/CommonUtils.h"
#include "configurator/qt/AutoTests.h"
#include "configurator/qt/KelmetMainForm.h"
#include "configurator/qt/KelmetMessageBox.h"
#include "configurator/qt/KelmetSettingLabels.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/NavBarGroup.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "configurator/qt/KelmetTexts.h"
#include "settings/SettingNames.h"
#include "settings/SettingTexts.h"
#include "settings/SettingsChecks.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStackedWidget>

#include <string_view>
#include <vector>

namespace ostrel {

namespace {
// The mark of a setting the button would not read: a pale yellow background (and the property).
constexpr const char* kNotReadStyle = "background-color: #fff1b8;";

// The settings model is UTF-8 std::string; the controls are QString.
QString Shown(const TShownSettings& shown, std::string_view name)
{
    return QString::fromStdString(shown.text(name));
}

int ShownNumber(const TShownSettings& shown, std::string_view name)
{
    return static_cast<int>(shown.number(name));
}

void TakeText(TShownSettings& shown, const char* name, const QLineEdit* edit)
{
    shown.Texts[name] = edit->text().toStdString();
}

// Commits what the user is still typing (its correction and validation run) and takes the value.
void TakeNumber(TShownSettings& shown, const char* name, SpinEdit* edit)
{
    edit->commitPendingEdit();
    shown.Numbers[name] = static_cast<std::uint32_t>(edit->value());
}

// The text the record keeps of the edit's text; a cut text is shown cut in the edit too.
void CutToFieldInEdit(const char* name, QLineEdit* edit)
{
    const QString kept = QString::fromStdString(CutToField(*FindParam(name), edit->text().toStdString()));
    if (kept != edit->text())
        edit->setText(kept);
}

}  // namespace

void TKelmetMainForm::WriteDataToForm()
{
    const bool filling = FillingForm;
    FillingForm = true;
    RunGuarded("TKelmetMainForm.WriteDataToForm", [&] {
        const TShownSettings s = TShownSettings::FromRecord(DeviceSettings);
        // 1. GPRS.
        GPRSAccessPointEdit->setText(Shown(s, "APNN1"));
        GPRSUserNameEdit->setText(Shown(s, "GPRSU"));
        GPRSPasswordEdit->setText(Shown(s, "GPRSP"));
        GPRSAddressEdit->setText(Shown(s, "ADRN1"));
        GRRS_DNS1Edit->setText(Shown(s, "DNSN1"));
        GPRS_DNS2Edit->setText(Shown(s, "DNSN2"));
        GPRSPortSEdit->setValue(ShownNumber(s, "PORT1"));
        GPRSAutotestTimeSEdit->setValue(ShownNumber(s, "PINGT"));
        AttemptsCountSEdit->setValue(ShownNumber(s, "GPRSN"));
        GPRSRecoveryTimeSEdit->setValue(ShownNumber(s, "RCONT"));
        GPRSNetworkTimeOutSEdit->setValue(ShownNumber(s, "ACKTM"));

        // 2. Voice, then the subscriber number.
        CIDPhone1Edit->setText(Shown(s, "TNUM1"));
        CIDPhone2Edit->setText(Shown(s, "TNUM2"));
        CIDHandshakeWaitSEdit->setValue(ShownNumber(s, "HANDT"));
        CIDKissOffWaitSEdit->setValue(ShownNumber(s, "KISST"));
        CIDRepeatCountSEdit->setValue(ShownNumber(s, "NKISS"));
        CIDRingCountSEdit->setValue(ShownNumber(s, "DIALN"));
        CIDPauseSEdit->setValue(ShownNumber(s, "DIALP"));
        SubscriberNumberEdit->setText(Shown(s, "ACCTN"));

        // 3. Main channel; a change rebuilds the reserve list (input rules). A code that names no
        // channel leaves the selection as it is.
        for (std::size_t i = kFirstMainChannelMode; i < DeviceModes.size(); ++i) {
            if (DeviceModes[i].Code == s.Channels.Main) {
                MainChannelComboBox->setCurrentIndex(static_cast<int>(i) - kFirstMainChannelMode);
                break;
            }
        }
        // 4. Reserve channel: its name in the rebuilt list, else the list's first item ("Нет").
        if (const TDeviceMode* reserve = FindDeviceMode(s.Channels.Reserve)) {
            const int at = ReserveChannelComboBox->findData(static_cast<int>(reserve->Code));
            ReserveChannelComboBox->setCurrentIndex(at >= 0 ? at : 0);
        }

        // 5. The rest of the Common page and CSD.
        ResponseTimeSEdit->setValue(ShownNumber(s, "KEYTM"));
        CSDPhone1Edit->setText(Shown(s, "TNCSD1"));
        CSDPhone2Edit->setText(Shown(s, "TNCSD2"));
        CSDRingCountSEdit->setValue(ShownNumber(s, "DCSDN"));
        CSDPauseSEdit->setValue(ShownNumber(s, "DCSDP"));
        CSDRepeatCountSEdit->setValue(ShownNumber(s, "CSDN"));
        CSDNetworkTimeOutSEdit->setValue(ShownNumber(s, "ACSDTM"));
        SoundProofCB->setChecked(s.SoundProof);
        LBeepTimeSE->setValue(ShownNumber(s, "LBEEP_T"));
        MBeepTimeSE->setValue(ShownNumber(s, "MBEEP_T"));

        // 6. The work profile; a change replaces the auto-test frame (and the hot profile fixes
        // the main channel to GPRS).
        WorkProfileComboBox->setCurrentIndex(s.WorkProfile);

        // 7. The auto-test periods.
        if (AutoTestFrame) {
            AutoTestFrame->SetMainAutoTestTime(s.AutoTests.Main);
            AutoTestFrame->SetReserveAutoTestTime(s.AutoTests.Reserve);
        }
    });
    FillingForm = filling;
    ShowUnreadSettings();
}

std::vector<std::pair<std::string_view, QWidget*>> TKelmetMainForm::SettingControls() const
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

void TKelmetMainForm::ConnectUnreadMarks()
{
    for (const auto& [setting, control] : SettingControls()) {
        const std::string name(setting);
        const auto entered = [this, name] {
            if (FillingForm || UnreadSettings.empty())
                return;
            bool changed = UnreadSettings.erase(name) > 0;
            if (name == setting_names::kWorkProfile) {
                changed |= UnreadSettings.erase(std::string(setting_names::kMainAutoTest)) > 0;
                changed |= UnreadSettings.erase(std::string(setting_names::kReserveAutoTest)) > 0;
            }
            if (changed)
                ShowUnreadSettings();
        };
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            connect(edit, &QLineEdit::textChanged, this, entered);
        else if (auto* spin = qobject_cast<SpinEdit*>(control))
            connect(spin, &SpinEdit::valueChanged, this, entered);
        else if (auto* list = qobject_cast<QComboBox*>(control))
            connect(list, &QComboBox::currentIndexChanged, this, entered);
        else if (auto* box = qobject_cast<QCheckBox*>(control))
            connect(box, &QCheckBox::toggled, this, entered);
    }
}

void TKelmetMainForm::ShowUnreadSettings()
{
    for (const auto& [setting, control] : SettingControls()) {
        const bool unread = UnreadSettings.contains(setting);
        if (control->property(kNotReadProperty).toBool() == unread)
            continue;
        control->setProperty(kNotReadProperty, unread);
        control->setToolTip(unread ? tr(kelmet_texts::kNotReadMark) : QString());
        control->setStyleSheet(unread ? QString::fromLatin1(kNotReadStyle) : QString());
    }
}

void TKelmetMainForm::FocusControl(QWidget* page, QWidget* control)
{
    PageContol->setCurrentWidget(page);
    if (NavBar->allowSelectLinks())
        OnOptionGroupClick();  // the navigation bar marks the page now on show
    control->setFocus();
}

TShownSettings TKelmetMainForm::ShownTextsAndChannels()
{
    TShownSettings shown = TShownSettings::FromRecord(DeviceSettings);
    TakeText(shown, "APNN1", GPRSAccessPointEdit);
    TakeText(shown, "GPRSU", GPRSUserNameEdit);
    TakeText(shown, "GPRSP", GPRSPasswordEdit);
    TakeText(shown, "ADRN1", GPRSAddressEdit);
    TakeText(shown, "DNSN1", GRRS_DNS1Edit);
    TakeText(shown, "DNSN2", GPRS_DNS2Edit);
    TakeText(shown, "TNUM1", CIDPhone1Edit);
    TakeText(shown, "TNUM2", CIDPhone2Edit);
    TakeText(shown, "ACCTN", SubscriberNumberEdit);
    TakeText(shown, "TNCSD1", CSDPhone1Edit);
    TakeText(shown, "TNCSD2", CSDPhone2Edit);
    shown.Channels = {ChannelCodeShown(*MainChannelComboBox), ChannelCodeShown(*ReserveChannelComboBox)};
    return shown;
}

bool TKelmetMainForm::ShowFailedFormCheck(const TShownSettings& shown)
{
    const std::vector<TSettingsFailure> failures = CheckBeforeWrite(shown);
    if (failures.empty())
        return false;
    const TSettingsFailure& failure = failures.front();
    // The page and control of the failed setting; a setting without a control keeps the page.
    struct Place {
        std::string_view setting;
        QWidget* page;
        QWidget* control;
    };
    const Place places[] = {
        {"APNN1", GPRSTabSheet, GPRSAccessPointEdit}, {"GPRSU", GPRSTabSheet, GPRSUserNameEdit},
        {"GPRSP", GPRSTabSheet, GPRSPasswordEdit},    {"ADRN1", GPRSTabSheet, GPRSAddressEdit},
        {"DNSN1", GPRSTabSheet, GRRS_DNS1Edit},       {"DNSN2", GPRSTabSheet, GPRS_DNS2Edit},
        {"TNUM1", CIDTabSheet, CIDPhone1Edit},        {"TNUM2", CIDTabSheet, CIDPhone2Edit},
        {"ACCTN", CommonTabSheet, SubscriberNumberEdit}, {"TNCSD1", CSDTabSheet, CSDPhone1Edit},
        {"TNCSD2", CSDTabSheet, CSDPhone2Edit},
    };
    for (const Place& place : places)
        if (place.setting == failure.Setting)
            FocusControl(place.page, place.control);
    // The settings model's messages are translated in their own context.
    QString message = QCoreApplication::translate("CheckMessages", failure.Message.c_str());
    if (failure.Check == scControlCharacter)
        message += QStringLiteral(": ") + SettingLabel(failure.Setting);
    ShowMessageBox(message, kMessageBoxIconError | kMessageBoxOk);
    return true;
}

bool TKelmetMainForm::ReadDataFromForm()
{
    bool filled = false;
    RunGuarded("TKelmetMainForm.ReadDataFromForm", [&] {
        // Text still being typed counts as typed: its own rules run first.
        for (MaskedEdit* edit : {SubscriberNumberEdit, CIDPhone1Edit, CIDPhone2Edit, CSDPhone1Edit, CSDPhone2Edit})
            edit->commitPendingEdit();
        for (const auto& [setting, control] : SettingControls())
            if (auto* spin = qobject_cast<SpinEdit*>(control))
                spin->commitPendingEdit();

        // The corrections below are the form's own, not values the user entered: an unread setting
        // stays unread (and left alone by Write).
        const bool filling = FillingForm;
        FillingForm = true;
        const auto filledAgain = qScopeGuard([this, filling] { FillingForm = filling; });

        // 1. Zero fill of the subscriber number (12 -> 0012, empty -> 0000).
        const QString subscriber =
            QString::fromStdString(FilledSubscriberNumber(SubscriberNumberEdit->text().toStdString()));
        if (subscriber != SubscriberNumberEdit->text())
            SubscriberNumberEdit->setText(subscriber);

        // 2. The checks; the record is untouched when one fails.
        TShownSettings s = ShownTextsAndChannels();
        if (ShowFailedFormCheck(s))
            return;

        // 3.
        StatusBar->Panels(2)->setText(QString());

        // 4. Controls to record: the texts cut to their fields (and shown cut), the numbers as
        // their edits commit them, the work profile and the auto-test periods.
        CutToFieldInEdit("APNN1", GPRSAccessPointEdit);
        CutToFieldInEdit("GPRSU", GPRSUserNameEdit);
        TakeText(s, "APNN1", GPRSAccessPointEdit);
        TakeText(s, "GPRSU", GPRSUserNameEdit);
        TakeNumber(s, "PORT1", GPRSPortSEdit);
        TakeNumber(s, "ACKTM", GPRSNetworkTimeOutSEdit);
        TakeNumber(s, "GPRSN", AttemptsCountSEdit);
        TakeNumber(s, "PINGT", GPRSAutotestTimeSEdit);
        TakeNumber(s, "RCONT", GPRSRecoveryTimeSEdit);
        TakeNumber(s, "HANDT", CIDHandshakeWaitSEdit);
        TakeNumber(s, "KISST", CIDKissOffWaitSEdit);
        TakeNumber(s, "NKISS", CIDRepeatCountSEdit);
        TakeNumber(s, "DIALN", CIDRingCountSEdit);
        TakeNumber(s, "DIALP", CIDPauseSEdit);
        TakeNumber(s, "KEYTM", ResponseTimeSEdit);
        TakeNumber(s, "ACSDTM", CSDNetworkTimeOutSEdit);
        TakeNumber(s, "CSDN", CSDRepeatCountSEdit);
        TakeNumber(s, "DCSDN", CSDRingCountSEdit);
        TakeNumber(s, "DCSDP", CSDPauseSEdit);
        s.WorkProfile = static_cast<TWorkProfile>(WorkProfileComboBox->currentIndex());
        if (AutoTestFrame)
            s.AutoTests = {AutoTestFrame->GetMainAutoTestTime(), AutoTestFrame->GetReserveAutoTestTime()};
        s.SoundProof = SoundProofCB->isChecked();
        TakeNumber(s, "LBEEP_T", LBeepTimeSE);
        TakeNumber(s, "MBEEP_T", MBeepTimeSE);
        s.StoreInto(DeviceSettings);
        filled = true;
    });
    return filled;
}

void TKelmetMainForm::WriteEmptyDataToForm()
{
    UnreadSettings.clear();
    ShowUnreadSettings();
    RunGuarded("TKelmetMainForm.WriteEmptyDataToForm", [&] {
        ForgetDeviceIdentity();
        WorkProfileComboBox->setCurrentIndex(0);  // a change creates the hot profile's frame
        if (AutoTestFrame) {
            AutoTestFrame->SetMainAutoTestTime(0);
            AutoTestFrame->SetReserveAutoTestTime(0);
        }
    });
}

}  // namespace ostrel
