// The binding between the settings record and the controls: the checks before writing in their
// order, the channel, work-profile and sound-confirmation encodings, the text cuts, and CP1251.

#include "configurator/qt/KelmetWindow.h"

#include "common/Cp1251.h"
#include "configurator/AutoTests.h"
#include "configurator/qt/AutoTestFrameWidget.h"
#include "configurator/KelmetSettingLabels.h"
#include "configurator/KelmetTexts.h"
#include "settings/CheckMessages.h"
#include "settings/ShownSettings.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ostrel {
namespace {

namespace texts = kelmet_texts;

// The texts of the channel list items as the tests pick and compare them; Pick finds an item by
// its text, so a text no list holds gives index -1 and clears the choice.
const QString kNone = QStringLiteral("Нет");
const QString kVoice = QStringLiteral("Голос");
const QString kGprs = QStringLiteral("GPRS");
const QString kCsd = QStringLiteral("CSD");
// Indices into WorkProfileComboBox; the normalisation test shows record profile 1 as kHot, 2 as
// kWarm and 3 as kCold.
enum { kHot = 0, kWarm = 1, kCold = 2 };

// The table row of a named parameter, whose Offset and Size the tests also use for direct byte
// access.
const TParamRow& Row(const char* name) { return *FindParam(name); }
// The three bytes from offset 233 to 236, compared with the channel codes: one letter for the main
// channel, one for the reserve, zero bytes where none is set, e.g. "GC\0" for GPRS main with CSD
// reserve and "C\0\0" for CSD with no reserve.
std::string Mode(const TDeviceSettings& s) { return {s.bytes.begin() + 233, s.bytes.begin() + 236}; }

// The window as after start: main list filled, hot profile, messages recorded.
struct KelmetBinding : ::testing::Test {
    // Each test gets a fresh window in the state it has after start, so no control keeps a value
    // from an earlier test.
    KelmetBinding()
    {
        // Every message box these tests raise must carry flags 16; the texts are collected so a
        // case can compare the whole list and see that exactly one message came.
        form.MessageBoxHandler = [this](const QString&, const QString& text, int flags) {
            messages.push_back(text);
            EXPECT_EQ(flags, 16);
        };
        // The main list is filled first so that Pick can find kGprs, kVoice and kCsd in it, then
        // the empty data puts the window on the hot profile.
        form.Form().FillMainChannelList();
        form.Form().WriteEmptyDataToForm();
    }
    void Pick(QComboBox* list, const QString& text) { list->setCurrentIndex(list->findText(text)); }
    // Sets the warm profile before picking, so that any main channel can be chosen; the main is
    // picked before the reserve.
    void Channels(const QString& main, const QString& reserve)
    {
        form.WorkProfileComboBox->setCurrentIndex(kWarm);
        Pick(form.MainChannelComboBox, main);
        Pick(form.ReserveChannelComboBox, reserve);
    }
    // Loads a record into the controls.
    void Show(const TDeviceSettings& s)
    {
        // The record is replaced whole before WriteDataToForm, so tests that compare
        // DeviceSettings with s after a refused ReadDataFromForm compare against exactly this
        // record.
        form.Form().DeviceSettings = s;
        form.Form().WriteDataToForm();
    }

    TKelmetWindow form;
    std::vector<QString> messages;
};

// Each case gets past the earlier checks and fails the one it names, so the table follows the
// order ReadDataFromForm checks in: e.g. "voice before GPRS" has GPRS main, Voice reserve, no
// voice phone and no address, and only the voice-phone message comes.
TEST_F(KelmetBinding, ChecksRunInTheirOrderAndShowTheOffendingPage)
{
    struct Case {
        const char* what;
        QString subscriber, main, reserve, voicePhone, csdPhone, address;
        const char* message;  // nullptr: passes
        // A pointer to member, so each page is read from this form when the case is checked.
        QWidget* TKelmetWindow::*page;
        QWidget* focused;
    };
    // Shown so the check can move the focus and focusWidget reports the control it focused.
    form.show();
    // "0000" is refused like an empty subscriber number even when the address is there; "one voice
    // phone is enough" passes with only CIDPhone1 filled.
    const Case cases[] = {
        {"empty subscriber number", "", kGprs, kVoice, "", "", "", check_messages::kEnterSubscriberNumber,
         &TKelmetWindow::CommonTabSheet, form.SubscriberNumberEdit},
        {"0000", "0000", kGprs, kNone, "", "", "a", check_messages::kEnterSubscriberNumber, &TKelmetWindow::CommonTabSheet,
         form.SubscriberNumberEdit},
        {"voice before GPRS", "7", kGprs, kVoice, "", "", "", check_messages::kEnterVoicePhone, &TKelmetWindow::CIDTabSheet,
         form.CIDPhone1Edit},
        {"CSD before GPRS", "7", kCsd, kGprs, "", "", "", check_messages::kEnterCsdPhone, &TKelmetWindow::CSDTabSheet,
         form.CSDPhone1Edit},
        {"GPRS address", "7", kVoice, kGprs, "123", "", "", check_messages::kEnterGprsAddress, &TKelmetWindow::GPRSTabSheet,
         form.GPRSAddressEdit},
        {"one voice phone is enough", "7", kVoice, kNone, "123", "", "", nullptr, nullptr, nullptr},
        {"all there", "7", kCsd, kGprs, "", "456", "a.net", nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        Channels(c.main, c.reserve);
        // CIDPhone2 and CSDPhone1 are cleared each round, so a phone from an earlier case cannot
        // satisfy a later check.
        form.SubscriberNumberEdit->setText(c.subscriber);
        form.CIDPhone1Edit->setText(c.voicePhone);
        form.CIDPhone2Edit->clear();
        form.CSDPhone1Edit->clear();
        form.CSDPhone2Edit->setText(c.csdPhone);
        form.GPRSAddressEdit->setText(c.address);
        // Each case starts on the Info page, so a switch to the offending page can be seen.
        form.PageContol->setCurrentWidget(form.InfoTabSheet);
        // A copy of the record before the read proves that a refused check writes nothing into it.
        const TDeviceSettings before = form.Form().DeviceSettings;

        const bool filled = form.Form().ReadDataFromForm();
        if (!c.message) {
            EXPECT_TRUE(filled);
            EXPECT_TRUE(messages.empty());
            continue;
        }
        EXPECT_FALSE(filled);
        EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8(c.message)});
        EXPECT_EQ(form.ActivePage(), form.*c.page);
        EXPECT_EQ(form.focusWidget(), c.focused);
        EXPECT_EQ(form.Form().DeviceSettings, before) << "a failed check leaves the record alone";
    }
}

// The window asks the settings model's checks: records it used to write as they were are refused
// now as the command line refuses them (a subscriber number that is not four digits; a line break
// in a setting the window does not show, which would split the command line to the button).
TEST_F(KelmetBinding, RecordsTheSettingsModelRefusesAreNotWritten)
{
    // These records come in through WriteDataToForm, not by typing, so they test the settings
    // model's checks that ReadDataFromForm asks.
    struct Case {
        const char* what;
        const char* setting;
        std::string value;
        QString message;
        QWidget* page;
    };
    form.show();
    // TCMN1 has no control, so its message names the parameter and the page stays on Info; APNN1
    // has a label and sends the user to the GPRS page.
    const Case cases[] = {
        {"subscriber number with a space", "ACCTN", " 123", QString::fromUtf8(check_messages::kEnterSubscriberNumber),
         form.CommonTabSheet},
        {"line break in TCMN1", "TCMN1", "12\r\nsave", QString::fromUtf8(check_messages::kControlCharacter) + ": TCMN1",
         form.InfoTabSheet},
        {"line break in APNN1", "APNN1", "a\rb", QString::fromUtf8(check_messages::kControlCharacter) + ": " +
                                                      QString::fromUtf8(SettingLabelId("APNN1")), form.GPRSTabSheet},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // A base record that passes: a four-digit subscriber number, GPRS mode with its address
        // and profile 1; the case then overwrites one setting.
        TDeviceSettings s;
        s.setText(Row("ACCTN"), "1234");
        s.setText(Row("MODE"), "G");
        s.setText(Row("ADRN1"), "a.net");
        s.setNumber(Row("PWRPF"), 1);
        s.setText(Row(c.setting), c.value);
        Show(s);
        form.PageContol->setCurrentWidget(form.InfoTabSheet);
        EXPECT_FALSE(form.Form().ReadDataFromForm());
        EXPECT_EQ(messages, std::vector<QString>{c.message});
        EXPECT_EQ(form.ActivePage(), c.page);
        // A refusal leaves the record exactly as shown.
        EXPECT_EQ(form.Form().DeviceSettings, s);
    }
}

// The GPRS address is set so the hot profile's GPRS check passes and the padding is what is
// tested.
TEST_F(KelmetBinding, SubscriberNumberIsFilledWithZerosInFront)
{
    form.GPRSAddressEdit->setText(QStringLiteral("a.net"));
    form.SubscriberNumberEdit->setText(QStringLiteral("7"));
    ASSERT_TRUE(form.Form().ReadDataFromForm());
    // "7" is padded to four digits, "0007", in the record and in the edit alike.
    EXPECT_EQ(form.Form().DeviceSettings.text(Row("ACCTN")), "0007");
    EXPECT_EQ(form.SubscriberNumberEdit->text(), QStringLiteral("0007"));
}

// The phones and address are filled so every channel mix below passes its checks.
TEST_F(KelmetBinding, ChannelsAreStoredAsTheirCodesAndShownFromThem)
{
    form.SubscriberNumberEdit->setText(QStringLiteral("1234"));
    form.CIDPhone1Edit->setText(QStringLiteral("1"));
    form.CSDPhone1Edit->setText(QStringLiteral("2"));
    form.GPRSAddressEdit->setText(QStringLiteral("a.net"));
    const struct {
        QString main, reserve;
        std::string mode;
    } cases[] = {
        {kCsd, kNone, std::string("C\0\0", 3)},
        {kVoice, kGprs, std::string("VG\0", 3)},
        {kGprs, kCsd, std::string("GC\0", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Channels(c.main, c.reserve);
        ASSERT_TRUE(form.Form().ReadDataFromForm());
        EXPECT_EQ(Mode(form.Form().DeviceSettings), c.mode);
        // Other choices first, so the WriteDataToForm that follows has to restore the lists from
        // the record.
        Channels(kVoice, kNone);  // something else, then back from the record
        form.Form().WriteDataToForm();
        EXPECT_EQ(form.MainChannelComboBox->currentText(), c.main);
        EXPECT_EQ(form.ReserveChannelComboBox->currentText(), c.reserve);
    }

    // A reserve equal to the main channel (from a file) cannot be shown: the reserve list's first
    // item is chosen. An unknown main code leaves the main choice as it was.
    TDeviceSettings s = form.Form().DeviceSettings;
    // Warm profile with "VV": the reserve equals the main, so the reserve list falls back to its
    // first item, kNone.
    s.setNumber(Row("PWRPF"), 2);
    s.setText(Row("MODE"), "VV");
    Show(s);
    EXPECT_EQ(form.MainChannelComboBox->currentText(), kVoice);
    EXPECT_EQ(form.ReserveChannelComboBox->currentText(), kNone);
    // "X" is no known main code, so the main list keeps kVoice from the previous Show.
    s.setText(Row("MODE"), "X");
    Show(s);
    EXPECT_EQ(form.MainChannelComboBox->currentText(), kVoice);
}

// Out-of-range profiles 0 and 4 are shown as hot and stored back as 1; only BPAL 1 checks the box,
// and an unchecked box stores 0, so 2 and 255 come back as 0.
TEST_F(KelmetBinding, WorkProfileAndSoundConfirmationAreNormalisedOnTheWayBack)
{
    const struct {
        std::uint32_t profile, shownProfile, storedProfile, bpal, storedBpal;
        bool checked;
    } cases[] = {
        {1, kHot, 1, 1, 1, true},   {2, kWarm, 2, 0, 0, false}, {3, kCold, 3, 2, 0, false},
        {0, kHot, 1, 255, 0, false}, {4, kHot, 1, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        // The record passes the checks for mode "GC": an address for GPRS main and a first CSD
        // phone for the CSD reserve.
        TDeviceSettings s;
        s.setText(Row("ACCTN"), "1234");
        s.setText(Row("ADRN1"), "a.net");
        s.setText(Row("TNCSD1"), "2");
        s.setNumber(Row("PWRPF"), c.profile);
        s.setNumber(Row("BPAL"), c.bpal);
        s.setText(Row("MODE"), "GC");
        Show(s);
        EXPECT_EQ(form.WorkProfileComboBox->currentIndex(), static_cast<int>(c.shownProfile));
        EXPECT_EQ(form.SoundProofCB->isChecked(), c.checked);
        ASSERT_TRUE(form.Form().ReadDataFromForm());
        EXPECT_EQ(form.Form().DeviceSettings.number(Row("PWRPF")), c.storedProfile);
        EXPECT_EQ(form.Form().DeviceSettings.number(Row("BPAL")), c.storedBpal);
    }
}

// Reading back cuts APNN1 to 30 characters and GPRSU to 16, in the record and in the edit.
TEST_F(KelmetBinding, OverlongTextsAreCutInTheRecordAndInTheEdit)
{
    TDeviceSettings s;
    // Fields without their end mark, as a file made elsewhere may hold them.
    for (const char* name : {"APNN1", "GPRSU"}) {
        const TParamRow& row = Row(name);
        std::fill_n(s.bytes.begin() + static_cast<std::ptrdiff_t>(row.Offset), row.Size, 'x');
    }
    // "80a" is no number: the spin edit shows 0 and the record gets "0" back.
    s.setText(Row("PORT1"), "80a");
    // The password is CP1251 in the record, Unicode in the edit, and the same bytes again after
    // the read.
    s.setText(Row("GPRSP"), Utf8ToCp1251("секрет"));
    Show(s);
    EXPECT_EQ(form.GPRSPortSEdit->value(), 0) << "a port that is no number shows 0";
    EXPECT_EQ(form.GPRSPasswordEdit->text(), QStringLiteral("секрет"));

    // The limit is widened so the edit can hold more than the field; the read must do the cutting.
    form.GPRSAccessPointEdit->setMaxLength(32767);  // as if the edit took the whole field
    form.GPRSAccessPointEdit->setText(QString(31, QLatin1Char('x')));
    form.GPRSUserNameEdit->setMaxLength(32767);
    form.GPRSUserNameEdit->setText(QString(17, QLatin1Char('x')));
    form.SubscriberNumberEdit->setText(QStringLiteral("1"));
    form.GPRSAddressEdit->setText(QStringLiteral("a.net"));
    ASSERT_TRUE(form.Form().ReadDataFromForm());
    EXPECT_EQ(form.Form().DeviceSettings.text(Row("APNN1")), std::string(30, 'x'));
    EXPECT_EQ(form.GPRSAccessPointEdit->text().size(), 30);
    EXPECT_EQ(form.Form().DeviceSettings.text(Row("GPRSU")), std::string(16, 'x'));
    EXPECT_EQ(form.GPRSUserNameEdit->text().size(), 16);
    EXPECT_EQ(form.Form().DeviceSettings.text(Row("GPRSP")), Utf8ToCp1251("секрет"));
    EXPECT_EQ(form.Form().DeviceSettings.text(Row("PORT1")), "0");
}

// Settings without a control, and the bytes no setting uses, pass through the form unchanged.
TEST_F(KelmetBinding, HiddenSettingsAndUnnamedBytesSurviveAFormRoundTrip)
{
    // Each unnamed byte gets a different value, 0xA0 plus its index, so a byte moved or zeroed by
    // the round trip shows.
    TDeviceSettings s;
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i)
        s.bytes[kUnnamedGapOffset + i] = static_cast<std::uint8_t>(0xA0 + i);
    // TCMN1, AXLMD and BPGSM have no control in the window; ACCTN, ADRN1 and PWRPF make the record
    // pass the checks.
    s.setText(Row("TCMN1"), "hidden-1");
    s.setNumber(Row("AXLMD"), 3);
    s.setNumber(Row("BPGSM"), 9);
    s.setText(Row("ACCTN"), "1234");
    s.setText(Row("ADRN1"), "a.net");
    s.setNumber(Row("PWRPF"), 1);
    Show(s);
    ASSERT_TRUE(form.Form().ReadDataFromForm());
    EXPECT_EQ(form.Form().DeviceSettings.text(Row("TCMN1")), "hidden-1");
    EXPECT_EQ(form.Form().DeviceSettings.number(Row("AXLMD")), 3u);
    EXPECT_EQ(form.Form().DeviceSettings.number(Row("BPGSM")), 9u);
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i)
        EXPECT_EQ(form.Form().DeviceSettings.bytes[kUnnamedGapOffset + i], 0xA0 + i);
}

// The settings model knows what the window stores for a record it opens (the command line writes
// records that way): the same periods from the frames, channels from the lists, sound-proof from
// its box and port from its spin edit, the numbers as they came.
TEST(KelmetBindingModel, AnOpenedRecordIsStoredAsTheSettingsModelSays)
{
    // Each case opens a record into a fresh window, reads it back and compares with
    // StoredLikeTheForm; the ports cover a leading space, letters, empty, five digits and a sign.
    struct Case {
        const char* what;
        std::uint32_t profile;
        const char* mode;
        std::uint32_t mainPeriod, reservePeriod, bpal;
        const char* port;
    };
    const Case cases[] = {
        {"hot, short periods", 1, "GV", 10, 90, 1, "5050"},
        {"hot, long main period", 1, "GC", 2 * 3600 + 5, 49 * 3600, 0, " 21"},
        {"warm, part hours", 2, "VG", 25 * 3600 + 59 * 60, 0, 2, "x"},
        {"warm, reserve without main", 2, "CV", 0, 2 * 3600, 1, ""},
        {"cold, below a day", 3, "V", 3600, 7 * 86400, 255, "99999"},
        {"cold, reserve only", 3, "GC", 0, 3 * 86400, 1, "+8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TDeviceSettings s;
        s.setText(Row("ACCTN"), "1234");
        s.setText(Row("ADRN1"), "a.net");
        s.setText(Row("TNUM2"), "+7");
        s.setText(Row("TNCSD1"), "8");
        s.setText(Row("MODE"), c.mode);
        s.setNumber(Row("PWRPF"), c.profile);
        s.setNumber(Row("ATEST1"), c.mainPeriod);
        s.setNumber(Row("ATEST2"), c.reservePeriod);
        s.setNumber(Row("BPAL"), c.bpal);
        s.setText(Row("PORT1"), c.port);
        s.setNumber(Row("KEYTM"), 200);  // outside the edit's range: kept, as the button had it
        s.setText(Row("TCMN2"), "hidden");
        // A fresh window per case, so no control keeps a value from the case before.
        TKelmetWindow form;  // as after start: hot profile
        form.Form().FillMainChannelList();
        form.Form().WriteEmptyDataToForm();
        form.Form().DeviceSettings = s;
        form.Form().WriteDataToForm();
        ASSERT_TRUE(form.Form().ReadDataFromForm());
        EXPECT_EQ(form.Form().DeviceSettings, StoredLikeTheForm(s));
    }
}

}  // namespace
}  // namespace ostrel
