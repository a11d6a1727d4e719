// End to end: ostrel-sim as a separate process on a real pseudo-terminal, registered in a registry
// folder of this test's own, and the configurator window (offscreen) with the production adapters:
// Qt's loop, the serial port, udev and the registry folder. The window connects, reads, a setting is
// changed as a user does it, the window writes, and the simulator's state file holds the change;
// and the button pulled out and plugged in again.

#include "configurator/qt/KelmetWindow.h"

#include "common/PumpUntil.h"
#include "common/TempFolder.h"
#include "configurator/qt/KelmetScreenshots.h"
#include "configurator/KelmetTexts.h"
#include "common/TextFit.h"
#include "configurator/qt/UserInput.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/NavBarItem.h"
#include "configurator/qt/widgets/PanelStatusBar.h"
#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/StatusPanel.h"
#include "platform/CombinedDeviceSource.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/UdevDeviceSource.h"
#include "simulator/ChildProcess.h"
#include "i18n/SpokenLanguage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace ostrel::testing {
namespace {

namespace texts = kelmet_texts;

constexpr int kProcessStartMs = 10000;
constexpr int kConnectLimitMs = 30000;
// 39 rows and "save" on a pseudo-terminal, with the controller's pauses between lines.
constexpr int kChainLimitMs = 60000;

// ostrel-sim registered in a folder of the test's own, and the window on the production adapters.
struct KelmetOnSimulator : ::testing::Test {
    KelmetOnSimulator()
    {
        ::setenv("OSTREL_DEVICE_DIR", devices.c_str(), 1);
        NewForm();
    }
    // A window made anew (in the language the application speaks now).
    void NewForm()
    {
        form = std::make_unique<TKelmetWindow>();
        form->MessageBoxHandler = [&](const QString&, const QString& text, int) { messages.push_back(text); };
        form->Form().Env.Loop = &loop;
        form->Form().Env.PortFactory = QtSerialPort::factory();
        form->Form().Env.Source = &source;
        form->Form().Env.ProgramPath = "/proc/self/exe";
        form->Form().Env.LogDir = folder.path().string();
    }
    // Starts the window as the program does, on a machine where the button is already plugged in
    // (listed by the device sources from the start, not announced).
    void CreateWindow()
    {
        source.add(std::make_unique<UdevDeviceSource>());
        source.add(std::make_unique<RegistryDeviceSource>(devices));
        form->Form().OnFormCreate();
    }
    ~KelmetOnSimulator() override
    {
        form->close();
        form.reset();
        StopSimulator();
    }
    // Plugs the button in: the simulator starts and registers itself, with the same settings as
    // the last time it ran.
    void StartSimulator()
    {
        sim = std::make_unique<ChildProcess>(ChildProcess::Setup{
            {OSTREL_SIM_PATH, "--state", state}, {{"OSTREL_DEVICE_DIR", devices}}, {}, folder.file("sim.err")});
        ASSERT_TRUE(sim->readLine(kProcessStartMs)) << "ostrel-sim did not start";
    }
    // Pulls the button out: the simulator ends, and its port and registration go with it.
    void StopSimulator()
    {
        if (!sim)
            return;
        sim->signal(SIGTERM);
        EXPECT_EQ(sim->wait(kProcessStartMs), 0);
        sim.reset();
    }
    QString Status() const { return form->StatusBar->Panels(2)->text(); }
    QString Connection() const { return form->StatusBar->Panels(1)->text(); }
    bool Identified() const { return !form->SoftVersionInfoEdit->text().isEmpty(); }

    TempFolder folder;
    const std::string devices = folder.file("devices");
    const std::string state = folder.file("button-state.txt");
    std::unique_ptr<ChildProcess> sim;
    QtEventLoop loop;
    CombinedDeviceSource source;
    std::unique_ptr<TKelmetWindow> form;
    std::vector<QString> messages;
};

// In English (as on a machine with another locale): connected, read, every page with its texts
// whole; the English pictures in docs/screenshots.
TEST_F(KelmetOnSimulator, InEnglishTheWindowReadsTheButtonWithEveryTextWhole)
{
    SpokenLanguage english(UiLanguage::English);
    ASSERT_TRUE(english.loaded());
    NewForm();
    StartSimulator();
    CreateWindow();
    ASSERT_TRUE(PumpUntil([&] { return Identified(); }, kConnectLimitMs)) << Status().toStdString();
    EXPECT_EQ(Connection(), QStringLiteral("Online"));
    form->ReadButtonToolItem->click();
    ASSERT_TRUE(PumpUntil([&] { return Status() == QStringLiteral("Reading finished"); }, kChainLimitMs))
        << Status().toStdString();
    for (NavBarItem* page : {form->InfoOptionItem, form->CommonOptionItem, form->VoiceOptionItem,
                             form->GPRSOptionItem, form->CSDOptionItem}) {
        page->click();
        QCoreApplication::processEvents();
        EXPECT_EQ(CutTexts(*form).join(QStringLiteral(" | ")).toStdString(), "") << page->caption().toStdString();
    }
    if (const char* dir = std::getenv("OSTREL_SCREENSHOT_DIR"); dir && *dir) {
        QString error;
        WritePageScreenshots(*form, QString::fromLocal8Bit(dir), error, QStringLiteral("-en"));
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
}

TEST_F(KelmetOnSimulator, ReadChangeAndWriteReachTheSimulatorsStoredSettings)
{
    StartSimulator();
    CreateWindow();

    ASSERT_TRUE(PumpUntil([&] { return Identified(); }, kConnectLimitMs)) << Status().toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Connection(), QString::fromUtf8(texts::kConnected));
    EXPECT_EQ(form->ModelInfoEdit->text(), QStringLiteral("OST-1"));

    form->ReadButtonToolItem->click();
    ASSERT_TRUE(PumpUntil([&] { return Status() == QString::fromUtf8(texts::kReadComplete); }, kChainLimitMs))
        << Status().toStdString();
    EXPECT_EQ(form->GPRSAccessPointEdit->text(), QStringLiteral("internet"));
    EXPECT_EQ(form->SubscriberNumberEdit->text(), QStringLiteral("1234"));

    // The pictures in docs/screenshots: the window on a simulated button with its settings read.
    if (const char* dir = std::getenv("OSTREL_SCREENSHOT_DIR"); dir && *dir) {
        QString error;
        WritePageScreenshots(*form, QString::fromLocal8Bit(dir), error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    form->GPRSOptionItem->click();
    TypeOver(form->GPRSAccessPointEdit, QStringLiteral("e2e.example"));
    form->CommonOptionItem->click();
    TypeAndCommit(form->LBeepTimeSE, QStringLiteral("9"));
    form->WriteButtonToolItem->click();
    ASSERT_TRUE(PumpUntil([&] { return Status() == QString::fromUtf8(texts::kWriteComplete); }, kChainLimitMs))
        << Status().toStdString();
    EXPECT_TRUE(messages.empty());

    const std::string stored = ReadFile(state);
    EXPECT_NE(stored.find("APNN1=e2e.example\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("LBEEP_T=9\n"), std::string::npos) << stored;
    EXPECT_NE(stored.find("ACCTN=1234\n"), std::string::npos) << stored;
}

// The user pulls the button out and plugs it in again: the window follows the cable both ways and
// works with the button again once it is back.
TEST_F(KelmetOnSimulator, ButtonPulledOutAndPluggedInAgainIsFollowedAndUsable)
{
    StartSimulator();
    CreateWindow();
    ASSERT_TRUE(PumpUntil([&] { return Identified(); }, kConnectLimitMs)) << Status().toStdString();

    StopSimulator();
    ASSERT_TRUE(PumpUntil([&] { return !form->Form().DeviceConnected; }, kConnectLimitMs));
    EXPECT_EQ(Connection(), QString::fromUtf8(texts::kDisconnected));
    EXPECT_EQ(Status(), QString::fromUtf8(texts::kConnectRequest));
    EXPECT_TRUE(form->ModelInfoEdit->text().isEmpty());
    EXPECT_FALSE(form->ReadButtonToolItem->isEnabled());

    StartSimulator();
    ASSERT_TRUE(PumpUntil([&] { return Identified(); }, kConnectLimitMs)) << Status().toStdString();
    EXPECT_EQ(Connection(), QString::fromUtf8(texts::kConnected));
    EXPECT_EQ(form->ModelInfoEdit->text(), QStringLiteral("OST-1"));
    EXPECT_EQ(Status(), QString());
    form->ReadButtonToolItem->click();
    ASSERT_TRUE(PumpUntil([&] { return Status() == QString::fromUtf8(texts::kReadComplete); }, kChainLimitMs))
        << Status().toStdString();
    EXPECT_EQ(form->SubscriberNumberEdit->text(), QStringLiteral("1234"));
}

}  // namespace
}  // namespace ostrel::testing
