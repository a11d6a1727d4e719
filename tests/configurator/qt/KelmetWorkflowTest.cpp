// The window's life with the button on virtual time: start with and without a button, arrival and
// removal, the identity chain, Read, Write, Cancel, time-outs and refusals.

#include "configurator/qt/KelmetWindow.h"

#include "common/Cp1251.h"
#include "configurator/AutoTests.h"
#include "configurator/qt/AutoTestFrameWidget.h"
#include "configurator/qt/KelmetRig.h"
#include "configurator/KelmetTexts.h"
#include "settings/CheckMessages.h"
#include "configurator/KelmetTimings.h"
#include "configurator/qt/UserInput.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/NavigationBar.h"
#include "configurator/qt/widgets/SpinEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QToolButton>
#include <QTest>
#include <QProgressBar>
#include <QStackedWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

namespace ostrel::testing {
namespace {

namespace texts = kelmet_texts;
using Lines = std::vector<std::string>;

// A read stopped part-way: this many rows answered.
constexpr int kSomeRows = 5;

QString Utf8(const char* text) { return QString::fromUtf8(text); }

const TParamRow& Row(const char* name) { return *FindParam(name); }

void ExpectIdle(const TKelmetWindow& form, bool readWriteEnabled)
{
    EXPECT_EQ(form.ReadButtonToolItem->isEnabled(), readWriteEnabled);
    EXPECT_EQ(form.WriteButtonToolItem->isEnabled(), readWriteEnabled);
    EXPECT_TRUE(form.OpenFileToolItem->isEnabled());
    EXPECT_TRUE(form.SaveFileToolItem->isEnabled());
    EXPECT_TRUE(form.CancelToolItem->isHidden());
    EXPECT_TRUE(form.ProgressBar->isHidden());
}

// A form the checks let through: a subscriber number and the server address the hot profile's
// GPRS channel needs.
void MakeWritable(TKelmetWindow& form)
{
    form.SubscriberNumberEdit->setText(QStringLiteral("1234"));
    form.GPRSAddressEdit->setText(QStringLiteral("alarm.example.net"));
}

TEST(KelmetWorkflow, StartWithoutAButtonAsksForOneAndKeepsFilesUsable)
{
    KelmetRig rig({}, false);
    rig.Start();
    rig.loop().advance(kConnectLimitMs);

    EXPECT_TRUE(rig.form.isVisible());
    EXPECT_FALSE(rig.form.Form().DeviceConnected);
    EXPECT_EQ(rig.ConnectionText(), Utf8(texts::kDisconnected));
    EXPECT_EQ(rig.form.StatusBar->Panels(1)->color(), QColor(kDisconnectedColor));
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kConnectRequest));
    ExpectIdle(rig.form, false);
    EXPECT_EQ(rig.form.ActivePage(), rig.form.InfoTabSheet);
    // The hot profile is chosen and its main channel set, as with a button at start.
    EXPECT_EQ(rig.form.WorkProfileComboBox->currentIndex(), 0);
    EXPECT_EQ(rig.form.MainChannelComboBox->currentText(), QStringLiteral("GPRS"));
    ASSERT_NE(rig.form.AutoTestFrame, nullptr);
    EXPECT_EQ(rig.form.Form().AutoTestFrame->GetReserveAutoTestTime(), 0u);
    EXPECT_TRUE(rig.LinesFrom(0).empty());
}

TEST(KelmetWorkflow, ButtonAtStartIsProbedAndIdentifiedAndTheInfoPageFilled)
{
    KelmetRig rig;
    rig.StartConnected();

    const Lines lines = rig.LinesFrom(0);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"loader", "model?", "verhw?", "versw?"}));
    EXPECT_TRUE(rig.form.Form().DeviceConnected);
    EXPECT_EQ(rig.ConnectionText(), Utf8(texts::kConnected));
    EXPECT_EQ(rig.form.StatusBar->Panels(1)->color(), QColor(kConnectedColor));
    EXPECT_EQ(rig.form.ModelInfoEdit->text(), QStringLiteral("OST-1"));
    EXPECT_EQ(rig.form.HardVersionInfoEdit->text(), QStringLiteral("2.1"));
    EXPECT_EQ(rig.form.SoftVersionInfoEdit->text(), QStringLiteral("2.1.5.7"));
    EXPECT_EQ(rig.StatusText(), QString());
    ExpectIdle(rig.form, true);
    EXPECT_EQ(rig.form.MainChannelComboBox->currentText(), QStringLiteral("GPRS"));
    EXPECT_TRUE(rig.form.windowTitle().startsWith(QStringLiteral("Конфигуратор Кнопки v")));
}

// A fast button may answer the first identity queries before the loop gets to the start timer (it
// does on a pseudo-terminal): the empty state the timer sets up must not forget those answers, or
// the Info page ends the chain without them. Here the chain stops after the model, so the start
// timer surely comes in the middle of it.
TEST(KelmetWorkflow, IdentityAnsweredBeforeTheStartTimerIsKept)
{
    sim::SimOptions options;
    options.silent = {"verhw"};
    KelmetRig rig(options);
    rig.form.Form().OnFormCreate();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.Form().ModelText.empty(); }, 0)) << "no model before the start timer";
    rig.loop().advance(kKelmetStartProgramDelayMs);
    ASSERT_TRUE(rig.form.isVisible()) << "the start timer has run";
    EXPECT_EQ(rig.form.Form().ModelText, "OST-1");
}

// The button's texts are code page 1251, its identity as much as its settings.
TEST(KelmetWorkflow, InfoPageShowsTheIdentityInCyrillic)
{
    sim::SimOptions options;
    options.model = Utf8ToCp1251("Кнопка-1");
    options.hardwareVersion = Utf8ToCp1251("2.1б");
    KelmetRig rig(options);
    rig.StartConnected();
    EXPECT_EQ(rig.form.ModelInfoEdit->text(), QStringLiteral("Кнопка-1"));
    EXPECT_EQ(rig.form.HardVersionInfoEdit->text(), QStringLiteral("2.1б"));
}

TEST(KelmetWorkflow, ArrivalAndRemovalFollowTheCable)
{
    KelmetRig rig({}, false);
    rig.Start();
    rig.loop().advance(kConnectLimitMs);
    ASSERT_EQ(rig.ConnectionText(), Utf8(texts::kDisconnected));

    rig.button.plug();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.SoftVersionInfoEdit->text().isEmpty(); }, kConnectLimitMs));
    EXPECT_EQ(rig.ConnectionText(), Utf8(texts::kConnected));
    EXPECT_EQ(rig.form.ModelInfoEdit->text(), QStringLiteral("OST-1"));
    EXPECT_EQ(rig.StatusText(), QString());
    ExpectIdle(rig.form, true);

    // Removal: the Info page is emptied; every setting in the form keeps what it shows.
    rig.form.WorkProfileComboBox->setCurrentIndex(2);
    rig.form.Form().AutoTestFrame->SetReserveAutoTestTime(86400);
    rig.form.GPRSAddressEdit->setText(QStringLiteral("kept.example.net"));
    rig.button.unplug();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.Form().DeviceConnected; }, kConnectLimitMs));
    rig.loop().advance(1000);
    EXPECT_EQ(rig.ConnectionText(), Utf8(texts::kDisconnected));
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kConnectRequest));
    EXPECT_TRUE(rig.form.ModelInfoEdit->text().isEmpty());
    EXPECT_TRUE(rig.form.SoftVersionInfoEdit->text().isEmpty());
    EXPECT_EQ(rig.form.WorkProfileComboBox->currentIndex(), 2);
    EXPECT_EQ(rig.form.Form().AutoTestFrame->GetReserveAutoTestTime(), 86400u);
    EXPECT_EQ(rig.form.GPRSAddressEdit->text(), QStringLiteral("kept.example.net"));
    ExpectIdle(rig.form, false);

    // Plugged in again, the identity is asked afresh.
    rig.button.plug();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.SoftVersionInfoEdit->text().isEmpty(); }, kConnectLimitMs));
    EXPECT_EQ(rig.form.ModelInfoEdit->text(), QStringLiteral("OST-1"));
}

// A technician reads a button, pulls the cable and saves: the file holds what was read, not the
// empty form's profile, channel and auto-tests.
TEST(KelmetWorkflow, PullingTheCableAfterAReadKeepsTheSettingsForASave)
{
    KelmetRig rig;
    TDeviceSettings on = rig.button.button().settings().stored();
    on.setText(Row("ACCTN"), "0042");
    on.setText(Row("MODE"), "V");
    on.setNumber(Row("PWRPF"), 3);
    on.setNumber(Row("ATEST1"), 259200);
    on.setNumber(Row("ATEST2"), 259200);
    rig.button.button().settings().load(on);
    rig.StartConnected();
    rig.form.ReadButtonToolItem->click();
    ASSERT_TRUE(rig.RunUntilIdle());
    ASSERT_EQ(rig.StatusText(), Utf8(texts::kReadComplete));

    rig.button.unplug();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.Form().DeviceConnected; }, kConnectLimitMs));
    rig.chosenPath = QString::fromStdString(rig.folder.file("pulled.tkconf"));
    rig.form.SaveFileToolItem->click();
    ASSERT_EQ(rig.StatusText(), Utf8(texts::kSaveComplete)) << rig.messages.size();
    std::ifstream in(rig.chosenPath.toStdString(), std::ios::binary);
    TDeviceSettings saved;
    in.read(reinterpret_cast<char*>(saved.bytes.data()), static_cast<std::streamsize>(saved.bytes.size()));
    for (const char* name : {"PWRPF", "ATEST1", "ATEST2"})
        EXPECT_EQ(saved.number(Row(name)), on.number(Row(name))) << name;
    EXPECT_EQ(saved.text(Row("MODE")).substr(0, 1), "V");
}

// Each outcome brings its own colour: a completion after an error is not shown on red.
TEST(KelmetWorkflow, ACompletionAfterAnErrorIsNotShownOnRed)
{
    KelmetRig rig;
    rig.StartConnected();
    rig.form.Form().ErrorMessage(texts::kNoAnswer);
    ASSERT_TRUE(rig.StatusOnRed());
    rig.form.ReadButtonToolItem->click();
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kReadComplete));
    EXPECT_FALSE(rig.StatusOnRed());

    rig.form.Form().ErrorMessage(texts::kWrongAnswer);
    MakeWritable(rig.form);
    rig.form.WriteButtonToolItem->click();
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kWriteComplete));
    EXPECT_FALSE(rig.StatusOnRed());

    rig.form.Form().ErrorMessage(texts::kWrongAnswer);
    rig.form.ReadButtonToolItem->click();
    rig.form.CancelToolItem->click();
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kOperationCancelled));
    EXPECT_FALSE(rig.StatusOnRed());
}

TEST(KelmetWorkflow, ReadFillsTheControlsFromTheButton)
{
    KelmetRig rig;
    TDeviceSettings on = rig.button.button().settings().stored();
    on.setText(Row("APNN1"), "internet.example");
    on.setText(Row("GPRSP"), Utf8ToCp1251("пароль"));
    on.setText(Row("ADRN1"), "alarm.example.net");
    on.setText(Row("PORT1"), "5050");
    on.setText(Row("ACCTN"), "0042");
    on.setText(Row("MODE"), "GC");
    on.setNumber(Row("PWRPF"), 2);
    on.setNumber(Row("ATEST1"), 7200);  // the warm profile tests both channels at one period
    on.setNumber(Row("ATEST2"), 7200);
    on.setNumber(Row("BPAL"), 1);
    on.setNumber(Row("KEYTM"), 2);
    on.setNumber(Row("LBEEP_T"), 17);
    rig.button.button().settings().load(on);
    rig.StartConnected();

    const std::size_t before = rig.LineCount();
    rig.form.ReadButtonToolItem->click();
    EXPECT_FALSE(rig.form.ProgressBar->isHidden());
    EXPECT_FALSE(rig.form.CancelToolItem->isHidden());
    EXPECT_FALSE(rig.form.ReadButtonToolItem->isEnabled());
    EXPECT_EQ(rig.form.ProgressBar->maximum(), 39);
    ASSERT_TRUE(rig.RunUntilIdle());

    EXPECT_EQ(rig.LinesFrom(before).size(), 39u);
    EXPECT_EQ(rig.LinesFrom(before).front(), "APNN1?");
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kReadComplete));
    EXPECT_FALSE(rig.StatusOnRed());
    ExpectIdle(rig.form, true);
    EXPECT_EQ(rig.form.Form().DeviceSettings, on);
    EXPECT_EQ(rig.form.GPRSAccessPointEdit->text(), QStringLiteral("internet.example"));
    EXPECT_EQ(rig.form.GPRSPasswordEdit->text(), QStringLiteral("пароль"));
    EXPECT_EQ(rig.form.GPRSPortSEdit->value(), 5050);
    EXPECT_EQ(rig.form.SubscriberNumberEdit->text(), QStringLiteral("0042"));
    EXPECT_EQ(rig.form.MainChannelComboBox->currentText(), QStringLiteral("GPRS"));
    EXPECT_EQ(rig.form.ReserveChannelComboBox->currentText(), QStringLiteral("CSD"));
    EXPECT_EQ(rig.form.WorkProfileComboBox->currentIndex(), 1);
    EXPECT_EQ(rig.form.Form().AutoTestFrame->GetMainAutoTestTime(), 7200u);
    EXPECT_TRUE(rig.form.SoundProofCB->isChecked());
    EXPECT_EQ(rig.form.ResponseTimeSEdit->value(), 2);
    EXPECT_EQ(rig.form.LBeepTimeSE->value(), 17);
}

TEST(KelmetWorkflow, WriteLeavesTheButtonHoldingExactlyTheFormsValues)
{
    KelmetRig rig;
    rig.StartConnected();
    TKelmetWindow& f = rig.form;
    f.WorkProfileComboBox->setCurrentIndex(1);  // warm: the main channel is free
    Pick(f.MainChannelComboBox, QStringLiteral("Голос"));
    Pick(f.ReserveChannelComboBox, QStringLiteral("GPRS"));
    f.SubscriberNumberEdit->setText(QStringLiteral("77"));
    f.CIDPhone2Edit->setText(QStringLiteral("+79001234567"));
    f.GPRSAddressEdit->setText(QStringLiteral("alarm.example.net"));
    f.GPRSUserNameEdit->setText(QStringLiteral("оператор"));
    TypeAndCommit(f.GPRSPortSEdit, QStringLiteral("8080"));
    TypeOver(f.CIDRepeatCountSEdit, QStringLiteral("7"));  // still being typed when Write is chosen
    f.SoundProofCB->setChecked(true);

    const std::size_t before = rig.LineCount();
    f.WriteButtonToolItem->click();
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kWriteComplete));
    EXPECT_TRUE(rig.messages.empty());

    const Lines sent = rig.LinesFrom(before);
    ASSERT_EQ(sent.size(), 40u);
    EXPECT_EQ(sent.back(), "save");
    const TDeviceSettings& stored = rig.button.button().settings().stored();
    EXPECT_EQ(stored, f.Form().DeviceSettings);
    EXPECT_EQ(stored.text(Row("ACCTN")), "0077");
    EXPECT_EQ(f.SubscriberNumberEdit->text(), QStringLiteral("0077"));
    EXPECT_EQ(stored.text(Row("MODE")), "VG");
    EXPECT_EQ(stored.text(Row("PORT1")), "8080");
    EXPECT_EQ(stored.text(Row("GPRSU")), Utf8ToCp1251("оператор"));
    EXPECT_EQ(stored.text(Row("TNUM2")), "+79001234567");
    EXPECT_EQ(stored.number(Row("NKISS")), 7u);
    EXPECT_EQ(stored.number(Row("PWRPF")), 2u);
    EXPECT_EQ(stored.number(Row("BPAL")), 1u);
}

TEST(KelmetWorkflow, WriteOfAFormThatFailsItsCheckSendsNothing)
{
    KelmetRig rig;
    rig.StartConnected();
    const std::size_t before = rig.LineCount();
    rig.form.WriteButtonToolItem->click();  // subscriber number empty
    rig.loop().advance(kConnectLimitMs);
    EXPECT_EQ(rig.messages, std::vector<QString>{Utf8(check_messages::kEnterSubscriberNumber)});
    EXPECT_TRUE(rig.LinesFrom(before).empty());
    ExpectIdle(rig.form, true);
}

TEST(KelmetWorkflow, CancelDuringAReadIdlesAtOnceAndTheReadStillLandsAtItsEnd)
{
    KelmetRig rig;
    rig.StartConnected();
    rig.form.ReadButtonToolItem->click();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.form.ProgressBar->value() >= kSomeRows; }, kChainLimitMs));
    ASSERT_FALSE(rig.form.CancelToolItem->isHidden());
    rig.form.CancelToolItem->click();
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kOperationCancelled));
    ExpectIdle(rig.form, true);

    // Read or Write again while the first read still runs: neither can start, and the window says
    // so; nor does the form go into the record that the read is still filling.
    MakeWritable(rig.form);
    for (NavBarItem* again : {rig.form.ReadButtonToolItem, rig.form.WriteButtonToolItem}) {
        again->click();
        ExpectIdle(rig.form, true);
        EXPECT_EQ(rig.StatusText(), Utf8(texts::kButtonNotReady));
        EXPECT_TRUE(rig.StatusOnRed());
    }

    ASSERT_TRUE(rig.RunUntil([&] { return rig.StatusText() == Utf8(texts::kReadComplete); }, kChainLimitMs));
    EXPECT_EQ(rig.form.Form().DeviceSettings, rig.button.button().settings().stored());
}

// After Cancel the button goes on with the read or the write, on the one settings record. A file
// opened or saved meanwhile would mix with it: the button would keep part of the file and part of
// the form under "Запись завершена", or the window would show part file, part button under "Чтение
// завершено". So the files wait, as Read and Write do, until the button is done.
TEST(KelmetWorkflow, FilesWaitForTheReadOrWriteThatGoesOnAfterCancel)
{
    for (bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        KelmetRig rig;
        rig.StartConnected();
        MakeWritable(rig.form);
        TDeviceSettings other = rig.button.button().settings().stored();
        other.setText(Row("APNN1"), "from.a.file");
        const std::string path = rig.folder.file("other.tkconf");
        WriteFile(path, std::string(other.bytes.begin(), other.bytes.end()));
        rig.chosenPath = QString::fromStdString(path);

        (write ? rig.form.WriteButtonToolItem : rig.form.ReadButtonToolItem)->click();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.form.ProgressBar->value() >= kSomeRows; }, kChainLimitMs));
        rig.form.CancelToolItem->click();
        const TDeviceSettings during = rig.form.Form().DeviceSettings;
        for (NavBarItem* file : {rig.form.OpenFileToolItem, rig.form.SaveFileToolItem}) {
            file->click();
            EXPECT_TRUE(rig.dialogs.empty()) << "no dialog while the button is busy";
            EXPECT_EQ(rig.StatusText(), Utf8(texts::kSettingsExchangeRunning));
            EXPECT_TRUE(rig.StatusOnRed());
            EXPECT_EQ(rig.form.Form().DeviceSettings, during);
        }

        const char* done = write ? texts::kWriteComplete : texts::kReadComplete;
        ASSERT_TRUE(rig.RunUntil([&] { return rig.StatusText() == Utf8(done); }, kChainLimitMs));
        EXPECT_EQ(rig.button.button().settings().stored(), rig.form.Form().DeviceSettings);
        rig.form.OpenFileToolItem->click();
        EXPECT_EQ(rig.form.Form().DeviceSettings, other) << "once the button is done the file goes ahead";
        EXPECT_FALSE(rig.StatusOnRed());
    }
}

TEST(KelmetWorkflow, UnansweredRowEndsTheReadWithTheNoAnswerTextOnRed)
{
    sim::SimOptions options;
    options.silent = {"GPRSP"};
    KelmetRig rig(options);
    rig.StartConnected();
    rig.form.ReadButtonToolItem->click();
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kNoAnswer));
    EXPECT_TRUE(rig.StatusOnRed());
    EXPECT_TRUE(rig.form.ReadButtonToolItem->isEnabled());
    EXPECT_FALSE(rig.form.ProgressBar->isHidden()) << "the bar stays at its last position";
    EXPECT_EQ(rig.form.ProgressBar->value(), 1);
}

// Rows the button refuses do not pass for read or written: they are named on red by their labels
// (by parameter name where the window shows no control).
TEST(KelmetWorkflow, RefusedRowsAreNamedAfterAReadOrAWrite)
{
    struct Case {
        const char* what;
        std::set<std::string> refused;
        bool write;
        const char* expected;
        const char* list;
    };
    const Case cases[] = {
        {"read", {"GPRSU", "TCMN1"}, false, "Не считаны настройки: Имя пользователя, TCMN1",
         "Не считаны настройки:\nИмя пользователя\nTCMN1"},
        {"read, last row", {"MBEEP_T"}, false,
         "Не считаны настройки: Интервал подачи звуковых сигналов при уровне заряда меньше 10%, минуты",
         "Не считаны настройки:\nИнтервал подачи звуковых сигналов при уровне заряда меньше 10%, минуты"},
        {"write", {"KEYTM", "TNCSD1"}, true,
         "Не записаны настройки: Время срабатывания кнопки, с, Телефонный номер 1 (CSD)",
         "Не записаны настройки:\nВремя срабатывания кнопки, с\nТелефонный номер 1 (CSD)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimOptions options;
        options.refuse = c.refused;
        KelmetRig rig(options);
        rig.StartConnected();
        MakeWritable(rig.form);
        (c.write ? rig.form.WriteButtonToolItem : rig.form.ReadButtonToolItem)->click();
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.StatusText(), Utf8(c.expected));
        EXPECT_TRUE(rig.StatusOnRed());
        ExpectIdle(rig.form, true);
        // A click on the panel lists them in full, one a line.
        rig.form.OnStatusBarPanels2Click();
        ASSERT_EQ(rig.messages.size(), 1u);
        EXPECT_EQ(rig.messages.back(), Utf8(c.list));
    }
}

TEST(KelmetWorkflow, RefusedSaveOrIdentityEndsWithTheReconnectText)
{
    {
        sim::SimOptions options;
        options.refuse = {"save"};
        KelmetRig rig(options);
        rig.StartConnected();
        MakeWritable(rig.form);
        rig.form.WriteButtonToolItem->click();
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.StatusText(), Utf8(texts::kWrongAnswer));
        EXPECT_TRUE(rig.StatusOnRed());
        EXPECT_NE(rig.button.button().settings().stored(), rig.form.Form().DeviceSettings);
    }
    for (const char* query : {"model", "verhw", "versw"}) {
        SCOPED_TRACE(query);
        sim::SimOptions options;
        options.refuse = {query};
        KelmetRig rig(options);
        rig.Start();
        ASSERT_TRUE(rig.RunUntil([&] { return rig.StatusText() == Utf8(texts::kWrongAnswer); }, kConnectLimitMs));
        EXPECT_TRUE(rig.StatusOnRed());
        EXPECT_TRUE(rig.form.SoftVersionInfoEdit->text().isEmpty());
    }
}

TEST(KelmetWorkflow, RemovalDuringAReadLeavesCancelToEndIt)
{
    KelmetRig rig;
    rig.StartConnected();
    rig.form.ReadButtonToolItem->click();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.form.ProgressBar->value() >= kSomeRows; }, kChainLimitMs));
    rig.button.unplug();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.Form().DeviceConnected; }, kConnectLimitMs));
    EXPECT_TRUE(rig.form.ProgressBar->isHidden());
    EXPECT_FALSE(rig.form.ReadButtonToolItem->isEnabled());
    EXPECT_FALSE(rig.form.CancelToolItem->isHidden());

    rig.form.CancelToolItem->click();
    rig.form.OpenFileToolItem->click();
    EXPECT_EQ(rig.dialogs.size(), 1u) << "with the button gone nothing goes on: the files are free";
    // Read now has no button to start on: it ends at once instead of leaving the window running.
    rig.form.ReadButtonToolItem->click();
    ExpectIdle(rig.form, false);
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kButtonNotReady));
}

// The key the user presses goes to the widget that has the focus, as the platform would deliver it.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, static_cast<Qt::Key>(key), modifiers);
}

// A read and a write from the keyboard alone: Tab to the operations, the arrow keys and Enter on
// the navigation bar, typing into the pages, and the accelerator for Write.
TEST(KelmetWorkflow, KeyboardAloneReadsAndWritesTheButton)
{
    KelmetRig rig;
    rig.StartConnected();
    rig.form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.form));
    QToolButton* operations = rig.form.NavBar->groupHeader(rig.form.ToolGroup);
    rig.form.InfoOptionItem->setFocus();
    for (int i = 0; i < 20 && QApplication::focusWidget() != operations; ++i)
        Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), operations);
    Press(Qt::Key_Enter);
    ASSERT_EQ(rig.form.NavBar->activeGroup(), rig.form.ToolGroup);
    Press(Qt::Key_Down);  // from the last header round to the first item
    ASSERT_EQ(QApplication::focusWidget(), rig.form.ReadButtonToolItem);
    const std::size_t before = rig.LineCount();
    Press(Qt::Key_Return);
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.LinesFrom(before).size(), 39u);
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kReadComplete));

    // To the Common page: up to the settings header, Enter, on to "Общие", Enter; Tab to the
    // subscriber number and type it.
    QToolButton* settings = rig.form.NavBar->groupHeader(rig.form.OptionGroup);
    for (int i = 0; i < 10 && QApplication::focusWidget() != settings; ++i)
        Press(Qt::Key_Up);
    ASSERT_EQ(QApplication::focusWidget(), settings);
    Press(Qt::Key_Return);
    for (int i = 0; i < 10 && QApplication::focusWidget() != rig.form.CommonOptionItem; ++i)
        Press(Qt::Key_Down);
    ASSERT_EQ(QApplication::focusWidget(), rig.form.CommonOptionItem);
    Press(Qt::Key_Return);
    ASSERT_EQ(rig.form.ActivePage(), rig.form.CommonTabSheet);
    for (int i = 0; i < 20 && QApplication::focusWidget() != rig.form.SubscriberNumberEdit; ++i)
        Press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), rig.form.SubscriberNumberEdit);
    QTest::keyClicks(rig.form.SubscriberNumberEdit, QStringLiteral("4321"));
    rig.form.GPRSAddressEdit->setText(QStringLiteral("alarm.example.net"));

    Press(Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(rig.form.CancelToolItem->isHidden()) << "Ctrl+W starts the write";
    ASSERT_TRUE(rig.RunUntilIdle());
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kWriteComplete));
    EXPECT_EQ(rig.button.button().settings().stored().text(Row("ACCTN")), "4321");
}

// Read or Write started from the bar keeps the keyboard there: the item that is disabled hands the
// focus to Cancel and gets it back at the end, so the next arrow key moves in the bar and does not
// turn the work profile in the page behind it (it once changed Warm to Cold). A pulled cable that
// disables Read leaves the focus in the bar too.
TEST(KelmetWorkflow, ReadAndWriteFromTheBarKeepTheFocusInTheBar)
{
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        KelmetRig rig;
        rig.StartConnected();
        rig.form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.form));
        rig.form.CommonOptionItem->click();
        ASSERT_EQ(rig.form.ActivePage(), rig.form.CommonTabSheet);
        rig.form.WorkProfileComboBox->setCurrentIndex(wpWarm);
        MakeWritable(rig.form);
        rig.form.NavBar->groupHeader(rig.form.ToolGroup)->click();
        NavBarItem* operation = write ? rig.form.WriteButtonToolItem : rig.form.ReadButtonToolItem;
        operation->setFocus();
        Press(Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), rig.form.CancelToolItem);
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.StatusText(), Utf8(write ? texts::kWriteComplete : texts::kReadComplete));
        EXPECT_EQ(QApplication::focusWidget(), operation);
        const int profile = rig.form.WorkProfileComboBox->currentIndex();
        Press(Qt::Key_Down);
        Press(Qt::Key_Up);
        EXPECT_TRUE(rig.form.NavBar->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(rig.form.WorkProfileComboBox->currentIndex(), profile);

        operation->setFocus();
        rig.button.unplug();
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.Form().DeviceConnected; }, kConnectLimitMs));
        EXPECT_EQ(QApplication::focusWidget(), rig.form.OpenFileToolItem);
    }
}

// Another program holds the button's port: the status says so instead of asking for the button,
// and the button is read once the port is free.
TEST(KelmetWorkflow, APortInUseByAnotherProgramIsNamedAsSuch)
{
    KelmetRig rig;
    const std::unique_ptr<SerialPort> otherProgram = rig.button.portFactory()();
    ASSERT_TRUE(otherProgram->open(rig.button.portName()));
    rig.Start();
    rig.loop().advance(5000);
    EXPECT_EQ(rig.StatusText(), Utf8(texts::kPortInUse));
    EXPECT_FALSE(rig.form.Form().DeviceConnected);

    otherProgram->close();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.form.SoftVersionInfoEdit->text().isEmpty(); }, 60000));
    EXPECT_TRUE(rig.StatusText().isEmpty());
}

// A setting the button would not read is marked, and Write leaves it alone (the button keeps its
// value, where it once got 0) unless the user enters a value into it; a marked setting the user
// fills in loses its mark and is written.
TEST(KelmetWorkflow, ASettingTheButtonWouldNotReadIsMarkedAndLeftAloneByWrite)
{
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "typed in" : "left as it is");
        sim::SimOptions options;
        options.refuse = {"KEYTM?"};
        KelmetRig rig(options);
        rig.StartConnected();
        const std::uint32_t before = rig.button.button().settings().stored().number(Row("KEYTM"));
        ASSERT_NE(before, 0u);
        rig.form.ReadButtonToolItem->click();
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_TRUE(rig.form.ResponseTimeSEdit->property(TKelmetWindow::kNotReadProperty).toBool());
        EXPECT_FALSE(rig.form.ResponseTimeSEdit->toolTip().isEmpty());
        EXPECT_FALSE(rig.form.SubscriberNumberEdit->property(TKelmetWindow::kNotReadProperty).toBool());

        if (typed) {
            rig.form.CommonOptionItem->click();
            TypeAndCommit(rig.form.ResponseTimeSEdit, QStringLiteral("3"));
            EXPECT_FALSE(rig.form.ResponseTimeSEdit->property(TKelmetWindow::kNotReadProperty).toBool());
        }
        MakeWritable(rig.form);
        const std::size_t sent = rig.LineCount();
        rig.form.WriteButtonToolItem->click();
        ASSERT_TRUE(rig.RunUntilIdle());
        EXPECT_EQ(rig.StatusText(), Utf8(texts::kWriteComplete));
        const Lines lines = rig.LinesFrom(sent);
        const bool keytmSent = std::any_of(lines.begin(), lines.end(),
                                           [](const std::string& line) { return line.rfind("KEYTM=", 0) == 0; });
        EXPECT_EQ(keytmSent, typed);
        EXPECT_EQ(rig.button.button().settings().stored().number(Row("KEYTM")), typed ? 3u : before);
        EXPECT_EQ(rig.form.ResponseTimeSEdit->property(TKelmetWindow::kNotReadProperty).toBool(), !typed)
            << "what was not written is still not known";
    }
}

TEST(KelmetWorkflow, ClosingTheWindowLetsGoOfTheButton)
{
    KelmetRig rig;
    rig.StartConnected();
    EXPECT_TRUE(rig.button.link().rts());
    rig.form.close();
    EXPECT_EQ(rig.form.Form().Controller, nullptr);
    EXPECT_FALSE(rig.button.link().rts()) << "the controller drops its lines as it closes the port";
    rig.button.unplug();
    rig.loop().advance(kConnectLimitMs);  // nothing reaches the window any more
}

}  // namespace
}  // namespace ostrel::testing
