// The configurator's logic with the in-process button on virtual time, seen through a recording
// view: start, the identity chain, arrival and removal, Read, Write with refused rows, Cancel,
// time-outs, and the settings kept when the cable is pulled.

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/Cp1251.h"
#include "configurator/ConfiguratorRig.h"
#include "configurator/KelmetTexts.h"
#include "settings/CheckMessages.h"

namespace ostrel::testing {
namespace {

namespace texts = kelmet_texts;
using Lines = std::vector<std::string>;

// The Cancel test waits until the progress bar reaches this position before cancelling, so the
// cancel falls in the middle of the read.
constexpr int kSomeRows = 5;  // a read stopped part-way: this many rows answered

// Row dereferences FindParam's result, so tests pass only names the parameter table holds.
const TParamRow& Row(const char* name) { return *FindParam(name); }

// Idle means no operation is running and the progress bar is hidden; readWriteEnabled is expected
// true with a connected button and false without one.
void ExpectIdle(const ConfiguratorRig& rig, bool readWriteEnabled)
{
    EXPECT_EQ(rig.view.readWriteEnabled, readWriteEnabled);
    EXPECT_FALSE(rig.view.operationRunning);
    EXPECT_FALSE(rig.view.progressVisible);
}

TEST(KelmetFormWorkflow, StartWithoutAButtonAsksForOneAndChoosesTheHotProfile)
{
    ConfiguratorRig rig({}, false);
    rig.Start();
    // Discovery gets the whole connect limit, so the empty LinesFrom(0) below shows that nothing
    // was sent even after waiting.
    rig.loop().advance(kConnectLimitMs);

    EXPECT_TRUE(rig.view.shown);
    EXPECT_EQ(rig.view.connection, texts::kDisconnected);
    EXPECT_FALSE(rig.view.connected);
    EXPECT_EQ(rig.view.status, texts::kConnectRequest);
    ExpectIdle(rig, false);
    EXPECT_EQ(rig.view.page, kpInfo);
    // With no button the start timer chooses the hot profile, which fixes the main channel on
    // GPRS, disables the main list, and offers "Нет" plus the remaining channels as reserve.
    EXPECT_EQ(rig.view.workProfile, wpHot);
    EXPECT_EQ(rig.view.MainChannel(), "GPRS");
    EXPECT_FALSE(rig.view.channels.MainEnabled);
    EXPECT_EQ(rig.view.channels.ReserveItems, (Lines{"Нет", "Голос", "CSD"}));
    ASSERT_NE(rig.view.frame, nullptr);
    // The view shows the form's own frame object, not a copy.
    EXPECT_EQ(rig.view.frame, rig.form.AutoTestFrame.get());
    EXPECT_EQ(rig.form.AutoTestFrame->GetReserveAutoTestTime(), 0u);
    EXPECT_TRUE(rig.LinesFrom(0).empty());
}

TEST(KelmetFormWorkflow, ButtonAtStartIsIdentifiedAndTheCaptionCarriesTheVersion)
{
    sim::SimOptions options;
    // The simulated button reports its model in code page 1251, and the view is expected to show
    // it as UTF-8.
    options.model = Utf8ToCp1251("Кнопка-1");  // the button's texts are code page 1251
    ConfiguratorRig rig(options);
    rig.StartConnected();

    const Lines lines = rig.LinesFrom(0);
    ASSERT_GE(lines.size(), 4u);
    // The first four lines are the loader entry, then the identity queries in a fixed order:
    // model, hardware version, software version.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"loader", "model?", "verhw?", "versw?"}));
    EXPECT_EQ(rig.view.connection, texts::kConnected);
    EXPECT_TRUE(rig.view.connected);
    EXPECT_EQ(rig.view.model, "Кнопка-1");
    EXPECT_EQ(rig.view.hardVersion, "2.1");
    EXPECT_EQ(rig.view.softVersion, "2.1.5.7");
    EXPECT_EQ(rig.view.status, "");
    ExpectIdle(rig, true);
    // rfind with position 0 tests for a prefix: the caption is the program caption followed by "
    // v" and the version.
    EXPECT_EQ(rig.view.caption.rfind(std::string(texts::kKelmetCaption) + " v", 0), 0u) << rig.view.caption;
}

// A technician reads a button, changes the profile, pulls the cable and saves: the Info page is
// emptied, the settings in the form are kept, and the file holds them.
TEST(KelmetFormWorkflow, PulledCableEmptiesTheInfoPageAndKeepsTheSettingsForASave)
{
    ConfiguratorRig rig;
    TDeviceSettings on = rig.button.button().settings().stored();
    on.setText(Row("ACCTN"), "0042");
    on.setText(Row("MODE"), "V");
    on.setText(Row("TNUM1"), "5551234");
    on.setNumber(Row("PWRPF"), 3);
    // 259200 s is three days; both auto-test periods are equal in the record the button holds
    // before it connects.
    on.setNumber(Row("ATEST1"), 259200);
    on.setNumber(Row("ATEST2"), 259200);
    rig.button.button().settings().load(on);
    rig.StartConnected();
    rig.form.OnReadButtonToolClick();
    ASSERT_TRUE(rig.RunUntilIdle());
    ASSERT_EQ(rig.view.status, texts::kReadComplete);
    // Changed after the read, to show that losing the button does not reset what the user edited.
    rig.view.SetSettingText("ADRN1", "kept.example.net");

    rig.button.unplug();
    // The loop runs until the form itself notices the removal, not merely until the simulator is
    // unplugged.
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.DeviceConnected; }, kConnectLimitMs));
    EXPECT_EQ(rig.view.connection, texts::kDisconnected);
    EXPECT_EQ(rig.view.status, texts::kConnectRequest);
    EXPECT_EQ(rig.view.model, "");
    EXPECT_EQ(rig.view.softVersion, "");
    ExpectIdle(rig, false);
    // The profile the read produced stays on view after the disconnect.
    EXPECT_EQ(rig.view.workProfile, wpCold);
    EXPECT_EQ(rig.view.SettingText("ADRN1"), "kept.example.net");

    rig.view.chosenPath = rig.folder.file("pulled.tkconf");
    rig.form.OnSaveFileToolClick();
    ASSERT_EQ(rig.view.status, texts::kSaveComplete) << rig.view.messageBoxes.size();
    std::ifstream in(rig.view.chosenPath, std::ios::binary);
    TDeviceSettings saved;
    // The saved file is read as raw bytes straight into a record, so the checks below hold only if
    // the file's first bytes are the record's layout.
    in.read(reinterpret_cast<char*>(saved.bytes.data()), static_cast<std::streamsize>(saved.bytes.size()));
    for (const char* name : {"PWRPF", "ATEST1", "ATEST2"})
        EXPECT_EQ(saved.number(Row(name)), on.number(Row(name))) << name;
    EXPECT_EQ(saved.text(Row("MODE")), "V");
    EXPECT_EQ(saved.text(Row("ADRN1")), "kept.example.net");

    // Plugged in again, the identity is asked afresh.
    rig.button.plug();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.view.softVersion.empty(); }, kConnectLimitMs));
    // With default options the simulator reports this model; seeing it means the identity chain
    // ran again after the plug.
    EXPECT_EQ(rig.view.model, "OST-1");
}

TEST(KelmetFormWorkflow, ReadFillsTheControlsFromTheButton)
{
    ConfiguratorRig rig;
    TDeviceSettings on = rig.button.button().settings().stored();
    on.setText(Row("APNN1"), "internet.example");
    on.setText(Row("GPRSP"), Utf8ToCp1251("пароль"));
    on.setText(Row("PORT1"), "5050");
    on.setText(Row("ACCTN"), "0042");
    on.setText(Row("MODE"), "GC");
    on.setNumber(Row("PWRPF"), 2);
    on.setNumber(Row("ATEST1"), 7200);  // the warm profile tests both channels at one period
    on.setNumber(Row("ATEST2"), 7200);
    on.setNumber(Row("BPAL"), 1);
    on.setNumber(Row("LBEEP_T"), 17);
    rig.button.button().settings().load(on);
    rig.StartConnected();

    // Counting starts here so that only the lines of the Read are checked, not those of the
    // identity chain.
    const std::size_t before = rig.LineCount();
    rig.form.OnReadButtonToolClick();
    EXPECT_TRUE(rig.view.progressVisible);
    // The maximum is one step per row, matching the 39 lines sent below.
    EXPECT_EQ(rig.view.progressMaximum, 39);
    EXPECT_TRUE(rig.view.operationRunning);
    ASSERT_TRUE(rig.RunUntilIdle());

    EXPECT_EQ(rig.LinesFrom(before).size(), 39u);
    EXPECT_EQ(rig.view.status, texts::kReadComplete);
    EXPECT_FALSE(rig.view.statusError);
    ExpectIdle(rig, true);
    // The whole record must equal the button's, including rows without a control.
    EXPECT_EQ(rig.form.DeviceSettings, on);
    EXPECT_EQ(rig.view.SettingText("APNN1"), "internet.example");
    EXPECT_EQ(rig.view.SettingText("GPRSP"), "пароль");
    // PORT1 is stored as text but shown in a number control.
    EXPECT_EQ(rig.view.SettingNumber("PORT1"), 5050);
    EXPECT_EQ(rig.view.SettingText("ACCTN"), "0042");
    // MODE "GC" reads back as main GPRS and reserve CSD; with equal periods of 7200 s the view
    // shows the warm profile.
    EXPECT_EQ(rig.view.MainChannel(), "GPRS");
    EXPECT_EQ(rig.view.ReserveChannel(), "CSD");
    EXPECT_EQ(rig.view.workProfile, wpWarm);
    EXPECT_EQ(rig.form.AutoTestFrame->GetMainAutoTestTime(), 7200u);
    // BPAL 1 shows as the sound-proof box being checked.
    EXPECT_TRUE(rig.view.soundProof);
    EXPECT_EQ(rig.view.SettingNumber("LBEEP_T"), 17);
}

TEST(KelmetFormWorkflow, WriteLeavesTheButtonHoldingExactlyTheFormsValues)
{
    ConfiguratorRig rig;
    rig.StartConnected();
    rig.form.SelectWorkProfile(wpWarm);  // the main channel is free
    rig.PickMain("Голос");
    rig.PickReserve("GPRS");
    // "77" is written as "0077", and the control is updated to the padded value as well.
    rig.view.SetSettingText("ACCTN", "77");
    rig.view.SetSettingText("TNUM2", "+79001234567");
    rig.view.SetSettingText("ADRN1", "alarm.example.net");
    rig.view.SetSettingText("GPRSU", "оператор");
    rig.view.SetSettingNumber("PORT1", 8080);
    rig.view.SetSettingNumber("NKISS", 7);
    rig.view.SetSoundProof(true);

    const std::size_t before = rig.LineCount();
    rig.form.OnWriteButtonToolClick();
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.view.status, texts::kWriteComplete);
    EXPECT_TRUE(rig.view.messageBoxes.empty());

    const Lines sent = rig.LinesFrom(before);
    // 40 lines are the 39 rows followed by "save".
    ASSERT_EQ(sent.size(), 40u);
    EXPECT_EQ(sent.back(), "save");
    const TDeviceSettings& stored = rig.button.button().settings().stored();
    EXPECT_EQ(stored, rig.form.DeviceSettings);
    EXPECT_EQ(stored.text(Row("ACCTN")), "0077");
    EXPECT_EQ(rig.view.SettingText("ACCTN"), "0077");
    // Main voice and reserve GPRS are written as MODE "VG".
    EXPECT_EQ(stored.text(Row("MODE")), "VG");
    EXPECT_EQ(stored.text(Row("PORT1")), "8080");
    EXPECT_EQ(stored.text(Row("GPRSU")), Utf8ToCp1251("оператор"));
    EXPECT_EQ(stored.text(Row("TNUM2")), "+79001234567");
    EXPECT_EQ(stored.number(Row("NKISS")), 7u);
    // No control sets PWRPF in this test; after choosing the warm profile the button is expected
    // to hold 2.
    EXPECT_EQ(stored.number(Row("PWRPF")), 2u);
    EXPECT_EQ(stored.number(Row("BPAL")), 1u);
}

TEST(KelmetFormWorkflow, WriteOfAFormThatFailsItsCheckSendsNothing)
{
    ConfiguratorRig rig;
    rig.StartConnected();
    const std::size_t before = rig.LineCount();
    rig.form.OnWriteButtonToolClick();  // subscriber number empty
    // The loop is advanced after the refused click to show that no exchange starts later either.
    rig.loop().advance(kConnectLimitMs);
    ASSERT_EQ(rig.view.messageBoxes.size(), 1u);
    EXPECT_EQ(rig.view.messageBoxes[0].text, check_messages::kEnterSubscriberNumber);
    EXPECT_EQ(rig.view.messageBoxes[0].caption, texts::kKelmetCaption);
    EXPECT_EQ(rig.view.messageBoxes[0].flags, kMessageBoxIconError);
    // The failed check moves focus to the subscriber number it names.
    EXPECT_EQ(rig.view.focusedSetting, "ACCTN");
    EXPECT_TRUE(rig.LinesFrom(before).empty());
    ExpectIdle(rig, true);
}

// Rows the button refuses do not pass for read or written: they are named on red by their labels
// (by parameter name where the window shows no control), and listed one a line on a click.
TEST(KelmetFormWorkflow, RefusedRowsAreNamedAfterAReadOrAWrite)
{
    struct Case {
        const char* what;
        std::set<std::string> refused;
        bool write;
        // write chooses Write rather than Read; expected is the status-bar text, and list is the
        // message shown when that panel is clicked.
        const char* expected;
        const char* list;
    };
    const Case cases[] = {
        {"read", {"GPRSU", "TCMN1"}, false, "Не считаны настройки: Имя пользователя, TCMN1",
         "Не считаны настройки:\nИмя пользователя\nTCMN1"},
        {"write", {"KEYTM", "TNCSD1"}, true,
         "Не записаны настройки: Время срабатывания кнопки, с, Телефонный номер 1 (CSD)",
         "Не записаны настройки:\nВремя срабатывания кнопки, с\nТелефонный номер 1 (CSD)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimOptions options;
        options.refuse = c.refused;
        ConfiguratorRig rig(options);
        rig.StartConnected();
        // Needed only for the write case here; the read case calls it again later because a read
        // refills these controls from the button.
        rig.MakeWritable();
        c.write ? rig.form.OnWriteButtonToolClick() : rig.form.OnReadButtonToolClick();
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.view.status, c.expected);
        EXPECT_TRUE(rig.view.statusError);
        ExpectIdle(rig, true);
        // Clicking the status panel lists the refused rows, one per line, in a message box.
        rig.form.OnStatusBarPanels2Click();
        ASSERT_EQ(rig.view.messageBoxes.size(), 1u);
        EXPECT_EQ(rig.view.messageBoxes.back().text, c.list);
        if (!c.write) {
            // What the button would not read is marked, and a write leaves it alone.
            EXPECT_EQ(rig.view.unread, (std::set<std::string, std::less<>>{"GPRSU", "TCMN1"}));
            rig.MakeWritable();
            const std::size_t before = rig.LineCount();
            rig.form.OnWriteButtonToolClick();
            ASSERT_TRUE(rig.RunUntilIdle());
            EXPECT_EQ(rig.view.status, texts::kWriteComplete);
            // A write sends rows as "NAME=value", and rows marked unread are skipped, so no line
            // may start with "GPRSU=".
            for (const std::string& line : rig.LinesFrom(before))
                EXPECT_NE(line.rfind("GPRSU=", 0), 0u) << line;
            // Entered by the user, it is written again.
            rig.view.SetSettingText("GPRSU", "user");
            // Entering a value in the control removes that row from the unread set, so the next
            // write sends it again.
            rig.form.OnSettingEntered("GPRSU");
            EXPECT_EQ(rig.view.unread, (std::set<std::string, std::less<>>{"TCMN1"}));
        }
    }
}

TEST(KelmetFormWorkflow, CancelIdlesAtOnceAndTheReadStillLandsAtItsEnd)
{
    ConfiguratorRig rig;
    rig.StartConnected();
    rig.form.OnReadButtonToolClick();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.progressPosition >= kSomeRows; }, kChainLimitMs));
    // Cancel returns the view to idle at once, even though the exchange with the button goes on in
    // the background.
    rig.form.OnCancelToolItemClick();
    EXPECT_EQ(rig.view.status, texts::kOperationCancelled);
    ExpectIdle(rig, true);

    // Neither Write nor a file may mix with the record the read still fills.
    rig.MakeWritable();
    rig.form.OnWriteButtonToolClick();
    // While the cancelled read is still running, Write is refused with a "not ready" status and
    // Open is refused before any dialog appears.
    EXPECT_EQ(rig.view.status, texts::kButtonNotReady);
    EXPECT_TRUE(rig.view.statusError);
    rig.form.OnOpenFileToolClick();
    EXPECT_EQ(rig.view.status, texts::kSettingsExchangeRunning);
    EXPECT_TRUE(rig.view.dialogs.empty());

    // The read that is still running completes and fills the record with the button's stored
    // values.
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.status == texts::kReadComplete; }, kChainLimitMs));
    EXPECT_EQ(rig.form.DeviceSettings, rig.button.button().settings().stored());
}

TEST(KelmetFormWorkflow, UnansweredRowAndRefusedSaveEndOnRed)
{
    {
        sim::SimOptions options;
        // The simulator leaves GPRSP unanswered, so the read ends only by time-out, well within
        // the chain limit.
        options.silent = {"GPRSP"};
        ConfiguratorRig rig(options);
        rig.StartConnected();
        rig.form.OnReadButtonToolClick();
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.view.status, texts::kNoAnswer);
        EXPECT_TRUE(rig.view.statusError);
        EXPECT_TRUE(rig.view.progressVisible) << "the bar stays at its last position";
        // The bar stays where the unanswered row stopped it.
        EXPECT_EQ(rig.view.progressPosition, 1);
    }
    {
        sim::SimOptions options;
        // A refused "save" is reported as a wrong answer, not as a list of refused rows.
        options.refuse = {"save"};
        ConfiguratorRig rig(options);
        rig.StartConnected();
        rig.MakeWritable();
        rig.form.OnWriteButtonToolClick();
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.view.status, texts::kWrongAnswer);
        EXPECT_TRUE(rig.view.statusError);
    }
}

}  // namespace
}  // namespace ostrel::testing
