// The binding between the settings record and the controls: record to controls after a read, a
// write or opening a file; controls to record (after the checks) before a write or a save; and the
// window's empty state. Texts are code page 1251 in the record and UTF-8 in the controls.

#include "common/CommonUtils.h"
#include "common/Cp1251.h"
#include "configurator/AutoTests.h"
#include "configurator/KelmetMainForm.h"
#include "configurator/KelmetMessageBox.h"
#include "configurator/KelmetTexts.h"
#include "configurator/widgets/MaskedEdit.h"
#include "configurator/widgets/NavBarGroup.h"
#include "configurator/widgets/NavBarItem.h"
#include "configurator/widgets/NavigationBar.h"
#include "configurator/widgets/PanelStatusBar.h"
#include "configurator/widgets/SpinEdit.h"
#include "configurator/widgets/StatusPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>

#include <string_view>

namespace ostrel {

namespace texts = kelmet_texts;

namespace {
constexpr int kSubscriberNumberLength = 4;
// The edits whose text is cut (and shown cut) when it is longer than its setting takes.
constexpr int kAccessPointLength = 30;
constexpr int kUserNameLength = 16;
// MODE: byte 0 the main channel's code, byte 1 the reserve channel's, byte 2 always 0.
constexpr std::size_t kMainChannelByte = 0;
constexpr std::size_t kReserveChannelByte = 1;
constexpr std::size_t kModeBytes = 3;
// PWRPF is the work-profile list position plus one.
constexpr std::uint32_t kFirstWorkProfile = 1;
constexpr std::uint32_t kLastWorkProfile = 3;
constexpr std::uint32_t kSoundProofOn = 1;

const TParamRow& Row(std::string_view name) { return *FindParam(name); }

// A field without its closing NUL (a damaged or foreign file) is shown cut to what the record
// keeps when it is written back, so that the form's checks judge the value that will be saved.
QString TextOf(const TDeviceSettings& settings, std::string_view name)
{
    const TParamRow& row = Row(name);
    std::string text = settings.text(row);
    if (text.size() >= row.Size)
        text.resize(row.Size - 1);
    return QString::fromStdString(Cp1251ToUtf8(text));
}

void SetTextOf(TDeviceSettings& settings, std::string_view name, const QString& text)
{
    settings.setText(Row(name), Utf8ToCp1251(text.toStdString()));
}

int NumberOf(const TDeviceSettings& settings, std::string_view name)
{
    return static_cast<int>(settings.number(Row(name)));
}

// Commits what the user is still typing (its correction and validation run) and takes the value.
void SetNumberOf(TDeviceSettings& settings, std::string_view name, SpinEdit* edit)
{
    edit->commitPendingEdit();
    settings.setNumber(Row(name), static_cast<std::uint32_t>(edit->value()));
}

// The edit's text cut to length; the cut text is shown in the edit too.
QString CutEditText(QLineEdit* edit, int length)
{
    if (edit->text().size() > length)
        edit->setText(edit->text().left(length));
    return edit->text();
}

bool UsesChannel(const QComboBox* main, const QComboBox* reserve, int mode)
{
    const QString name = QString::fromUtf8(DeviceModes[static_cast<std::size_t>(mode)].Name);
    return main->currentText() == name || reserve->currentText() == name;
}

constexpr int kVoiceMode = 1;
constexpr int kGprsMode = 2;
constexpr int kCsdMode = 3;
}  // namespace

void TKelmetMainForm::WriteDataToForm()
{
    RunGuarded("TKelmetMainForm.WriteDataToForm", [&] {
        const TDeviceSettings& s = DeviceSettings;
        // 1. GPRS.
        GPRSAccessPointEdit->setText(TextOf(s, "APNN1"));
        GPRSUserNameEdit->setText(TextOf(s, "GPRSU"));
        GPRSPasswordEdit->setText(TextOf(s, "GPRSP"));
        GPRSAddressEdit->setText(TextOf(s, "ADRN1"));
        GRRS_DNS1Edit->setText(TextOf(s, "DNSN1"));
        GPRS_DNS2Edit->setText(TextOf(s, "DNSN2"));
        bool portIsNumber = false;
        const int port = TextOf(s, "PORT1").toInt(&portIsNumber);
        GPRSPortSEdit->setValue(portIsNumber ? port : 0);
        GPRSAutotestTimeSEdit->setValue(NumberOf(s, "PINGT"));
        AttemptsCountSEdit->setValue(NumberOf(s, "GPRSN"));
        GPRSRecoveryTimeSEdit->setValue(NumberOf(s, "RCONT"));
        GPRSNetworkTimeOutSEdit->setValue(NumberOf(s, "ACKTM"));

        // 2. Voice, then the subscriber number.
        CIDPhone1Edit->setText(TextOf(s, "TNUM1"));
        CIDPhone2Edit->setText(TextOf(s, "TNUM2"));
        CIDHandshakeWaitSEdit->setValue(NumberOf(s, "HANDT"));
        CIDKissOffWaitSEdit->setValue(NumberOf(s, "KISST"));
        CIDRepeatCountSEdit->setValue(NumberOf(s, "NKISS"));
        CIDRingCountSEdit->setValue(NumberOf(s, "DIALN"));
        CIDPauseSEdit->setValue(NumberOf(s, "DIALP"));
        SubscriberNumberEdit->setText(TextOf(s, "ACCTN"));

        // 3. Main channel; a change rebuilds the reserve list (input rules).
        const TParamRow& mode = Row("MODE");
        const char mainCode = static_cast<char>(s.bytes[mode.Offset + kMainChannelByte]);
        const char reserveCode = static_cast<char>(s.bytes[mode.Offset + kReserveChannelByte]);
        for (std::size_t i = kFirstMainChannelMode; i < DeviceModes.size(); ++i) {
            if (DeviceModes[i].Code == mainCode) {
                MainChannelComboBox->setCurrentIndex(static_cast<int>(i) - kFirstMainChannelMode);
                break;
            }
        }
        // 4. Reserve channel: its name in the rebuilt list, else the list's first item ("Нет").
        for (const TDeviceMode& entry : DeviceModes) {
            if (entry.Code == reserveCode) {
                const int at = ReserveChannelComboBox->findText(QString::fromUtf8(entry.Name));
                ReserveChannelComboBox->setCurrentIndex(at >= 0 ? at : 0);
                break;
            }
        }

        // 5. The rest of the Common page and CSD.
        ResponseTimeSEdit->setValue(NumberOf(s, "KEYTM"));
        CSDPhone1Edit->setText(TextOf(s, "TNCSD1"));
        CSDPhone2Edit->setText(TextOf(s, "TNCSD2"));
        CSDRingCountSEdit->setValue(NumberOf(s, "DCSDN"));
        CSDPauseSEdit->setValue(NumberOf(s, "DCSDP"));
        CSDRepeatCountSEdit->setValue(NumberOf(s, "CSDN"));
        CSDNetworkTimeOutSEdit->setValue(NumberOf(s, "ACSDTM"));
        SoundProofCB->setChecked(s.number(Row("BPAL")) == kSoundProofOn);
        LBeepTimeSE->setValue(NumberOf(s, "LBEEP_T"));
        MBeepTimeSE->setValue(NumberOf(s, "MBEEP_T"));

        // 6. The work profile; a change replaces the auto-test frame (and the hot profile fixes
        // the main channel to GPRS).
        const std::uint32_t profile = s.number(Row("PWRPF"));
        const bool known = profile >= kFirstWorkProfile && profile <= kLastWorkProfile;
        WorkProfileComboBox->setCurrentIndex(known ? static_cast<int>(profile - kFirstWorkProfile) : 0);

        // 7. The auto-test periods.
        if (AutoTestFrame) {
            AutoTestFrame->SetMainAutoTestTime(s.number(Row("ATEST1")));
            AutoTestFrame->SetReserveAutoTestTime(s.number(Row("ATEST2")));
        }
    });
}

void TKelmetMainForm::FocusControl(QWidget* page, QWidget* control)
{
    PageContol->setCurrentWidget(page);
    if (NavBar->allowSelectLinks())
        OnOptionGroupClick();  // the navigation bar marks the page now on show
    control->setFocus();
}

bool TKelmetMainForm::ShowFailedFormCheck()
{
    struct Failure {
        QWidget* page;
        QWidget* control;
        const char* message;
    };
    auto fail = [&](const Failure& f) {
        FocusControl(f.page, f.control);
        ShowMessageBox(QString::fromUtf8(f.message), kMessageBoxIconError | kMessageBoxOk);
        return true;
    };
    const QString subscriber = SubscriberNumberEdit->text();
    if (subscriber.size() < kSubscriberNumberLength || subscriber.toInt() == 0)
        return fail({CommonTabSheet, SubscriberNumberEdit, texts::kEnterSubscriberNumber});
    const QComboBox* main = MainChannelComboBox;
    const QComboBox* reserve = ReserveChannelComboBox;
    if (UsesChannel(main, reserve, kVoiceMode) && CIDPhone1Edit->text().isEmpty() && CIDPhone2Edit->text().isEmpty())
        return fail({CIDTabSheet, CIDPhone1Edit, texts::kEnterVoicePhone});
    if (UsesChannel(main, reserve, kCsdMode) && CSDPhone1Edit->text().isEmpty() && CSDPhone2Edit->text().isEmpty())
        return fail({CSDTabSheet, CSDPhone1Edit, texts::kEnterCsdPhone});
    if (UsesChannel(main, reserve, kGprsMode) && GPRSAddressEdit->text().isEmpty())
        return fail({GPRSTabSheet, GPRSAddressEdit, texts::kEnterGprsAddress});
    return false;
}

bool TKelmetMainForm::ReadDataFromForm()
{
    bool filled = false;
    RunGuarded("TKelmetMainForm.ReadDataFromForm", [&] {
        // Text still being typed counts as typed: its own rules run first.
        for (MaskedEdit* edit : {SubscriberNumberEdit, CIDPhone1Edit, CIDPhone2Edit, CSDPhone1Edit, CSDPhone2Edit})
            edit->commitPendingEdit();

        // 1. Zero fill of the subscriber number (12 -> 0012, empty -> 0000).
        if (SubscriberNumberEdit->text().size() < kSubscriberNumberLength)
            SubscriberNumberEdit->setText(
                SubscriberNumberEdit->text().rightJustified(kSubscriberNumberLength, QLatin1Char('0')));

        // 2. The checks; the record is untouched when one fails.
        if (ShowFailedFormCheck())
            return;

        // 3.
        StatusBar->Panels(2)->setText(QString());

        // 4. Controls to record.
        TDeviceSettings& s = DeviceSettings;
        SetTextOf(s, "APNN1", CutEditText(GPRSAccessPointEdit, kAccessPointLength));
        SetTextOf(s, "GPRSU", CutEditText(GPRSUserNameEdit, kUserNameLength));
        SetTextOf(s, "GPRSP", GPRSPasswordEdit->text());
        SetTextOf(s, "ADRN1", GPRSAddressEdit->text());
        SetTextOf(s, "DNSN1", GRRS_DNS1Edit->text());
        SetTextOf(s, "DNSN2", GPRS_DNS2Edit->text());
        GPRSPortSEdit->commitPendingEdit();
        SetTextOf(s, "PORT1", QString::number(GPRSPortSEdit->value()));
        SetNumberOf(s, "ACKTM", GPRSNetworkTimeOutSEdit);
        SetNumberOf(s, "GPRSN", AttemptsCountSEdit);
        SetNumberOf(s, "PINGT", GPRSAutotestTimeSEdit);
        SetNumberOf(s, "RCONT", GPRSRecoveryTimeSEdit);
        SetTextOf(s, "TNUM1", CIDPhone1Edit->text());
        SetTextOf(s, "TNUM2", CIDPhone2Edit->text());
        SetNumberOf(s, "HANDT", CIDHandshakeWaitSEdit);
        SetNumberOf(s, "KISST", CIDKissOffWaitSEdit);
        SetNumberOf(s, "NKISS", CIDRepeatCountSEdit);
        SetNumberOf(s, "DIALN", CIDRingCountSEdit);
        SetNumberOf(s, "DIALP", CIDPauseSEdit);
        SetTextOf(s, "ACCTN", SubscriberNumberEdit->text());

        // 5. MODE: the codes of the channels whose names the lists show; an empty choice is 0.
        const TParamRow& mode = Row("MODE");
        for (std::size_t i = 0; i < kModeBytes; ++i)
            s.bytes[mode.Offset + i] = 0;
        for (const TDeviceMode& entry : DeviceModes) {
            const QString name = QString::fromUtf8(entry.Name);
            if (MainChannelComboBox->currentText() == name)
                s.bytes[mode.Offset + kMainChannelByte] = static_cast<std::uint8_t>(entry.Code);
            if (ReserveChannelComboBox->currentText() == name)
                s.bytes[mode.Offset + kReserveChannelByte] = static_cast<std::uint8_t>(entry.Code);
        }

        SetNumberOf(s, "KEYTM", ResponseTimeSEdit);
        SetTextOf(s, "TNCSD1", CSDPhone1Edit->text());
        SetTextOf(s, "TNCSD2", CSDPhone2Edit->text());
        SetNumberOf(s, "ACSDTM", CSDNetworkTimeOutSEdit);
        SetNumberOf(s, "CSDN", CSDRepeatCountSEdit);
        SetNumberOf(s, "DCSDN", CSDRingCountSEdit);
        SetNumberOf(s, "DCSDP", CSDPauseSEdit);
        s.setNumber(Row("PWRPF"), static_cast<std::uint32_t>(WorkProfileComboBox->currentIndex() + 1));
        if (AutoTestFrame) {
            s.setNumber(Row("ATEST1"), AutoTestFrame->GetMainAutoTestTime());
            s.setNumber(Row("ATEST2"), AutoTestFrame->GetReserveAutoTestTime());
        }
        s.setNumber(Row("BPAL"), SoundProofCB->isChecked() ? kSoundProofOn : 0);
        SetNumberOf(s, "LBEEP_T", LBeepTimeSE);
        SetNumberOf(s, "MBEEP_T", MBeepTimeSE);
        filled = true;
    });
    return filled;
}

void TKelmetMainForm::WriteEmptyDataToForm()
{
    RunGuarded("TKelmetMainForm.WriteEmptyDataToForm", [&] {
        ModelText.clear();
        HardVersionText.clear();
        SoftVersionText.clear();
        WorkProfileComboBox->setCurrentIndex(0);  // a change creates the hot profile's frame
        if (AutoTestFrame) {
            AutoTestFrame->SetMainAutoTestTime(0);
            AutoTestFrame->SetReserveAutoTestTime(0);
        }
        ProgressBar->setValue(0);
    });
}

}  // namespace ostrel
