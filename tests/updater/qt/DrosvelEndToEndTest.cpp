// End to end: ostrel-sim as a separate process on a real pseudo-terminal, registered in a registry
// folder of this test's own, images from "ostrel-sim make-images", and the updater window
// (offscreen) with the production adapters: Qt's loop, the serial port, udev and the registry folder.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "common/FirmwareImage.h"
#include "common/PumpUntil.h"
#include "common/TempFolder.h"
#include "common/TextFit.h"
#include "i18n/SpokenLanguage.h"
#include "platform/CombinedDeviceSource.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/RegistryDeviceSource.h"
#include "platform/qt/UdevDeviceSource.h"
#include "simulator/ChildProcess.h"
#include "updater/DrosvelMainForm.h"
#include "updater/UpdaterTexts.h"
#include "updater/qt/DrosvelWindow.h"
#include "updater/qt/Screenshots.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;
namespace fs = std::filesystem;

constexpr int kProcessStartMs = 10000;
constexpr int kVerdictLimitMs = 30000;
// Six steps on the real timers: two 4 s reconnects, the 20 s one after the last "run", transfers.
constexpr int kUpdateLimitMs = 120000;
constexpr int kAnswerLimitMs = 5000;

// Sends a line to the button and returns its answer text (the line between CR LFs); what came
// before the line was sent is dropped.
std::string Ask(SerialPort& port, const std::string& line) {
    std::string received;
    port.flushInput();
    port.onData = [&](std::string_view bytes) { received.append(bytes); };
    port.write(line + "\r\n");
    std::string answer = received;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kAnswerLimitMs) {
        QTest::qWait(20);
        answer = received;
        const auto start = received.find("\r\n");
        if (start == std::string::npos) continue;
        const auto end = received.find("\r\n", start + 2);
        if (end == std::string::npos) continue;
        answer = received.substr(start + 2, end - start - 2);
        break;
    }
    port.onData = nullptr;
    return answer;
}

class DrosvelEndToEndTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string devices = folder.file("devices");
    std::string images = folder.file("images");
    std::string kept = folder.file("kept");

    void SetUp() override {
        // This test process and the simulator look in the same registry folder, and nobody else does.
        ::setenv("OSTREL_DEVICE_DIR", devices.c_str(), 1);
        fs::create_directories(kept);
        ChildProcess make({{OSTREL_SIM_PATH, "make-images", images}, {}, {}, folder.file("make-images.err")});
        ASSERT_TRUE(make.started());
        ASSERT_EQ(make.wait(kProcessStartMs), 0);
    }
};

// In English (as on a machine with another locale): a two-step update of a button whose boot
// loader is current, every text whole at the window's size; the English pictures in docs/screenshots.
TEST_F(DrosvelEndToEndTest, InEnglishTwoStepUpdateEndsWithSuccessAndEveryTextWhole) {
    SpokenLanguage english(UiLanguage::English);
    ASSERT_TRUE(english.loaded());
    const std::string bootVersion = GetSoftFileVersion(images + "/Boot.bin");
    ChildProcess sim({{OSTREL_SIM_PATH, "--boot-version", bootVersion}, {{"OSTREL_DEVICE_DIR", devices}}, {},
                      folder.file("sim.err")});
    ASSERT_TRUE(sim.readLine(kProcessStartMs)) << "ostrel-sim did not start";

    QtEventLoop loop;
    CombinedDeviceSource source;
    source.add(std::make_unique<RegistryDeviceSource>(devices));
    TDrosvelWindow window;
    TDrosvelEnvironment env;
    env.Loop = &loop;
    env.PortFactory = QtSerialPort::factory();
    env.Source = &source;
    env.ProgramPath = "/proc/self/exe";
    env.ImagesDir = images;
    env.LogDir = folder.path().string();
    auto form = std::make_unique<TDrosvelMainForm>(env, window);
    window.onUpdateClicked = [&] { form->OnUpdateButtonClick(); };
    form->OnFormCreate();

    ASSERT_TRUE(PumpUntil([&] { return form->DeviceReady && window.isVisible(); }, kVerdictLimitMs))
        << window.InfoLabel->text().toStdString();
    EXPECT_EQ(window.InfoLabel->text(), QStringLiteral("The connected Button's software can be updated."));
    EXPECT_EQ(window.UpdateButton->text(), QStringLiteral("Update device"));
    EXPECT_EQ(CutTexts(window).join(QStringLiteral(" | ")).toStdString(), "");
    SaveScreenshot(window, "drosvel-verdict-en.png");

    QTest::mouseClick(window.UpdateButton, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return !form->UpdateInProgress && !form->ProgressBarVisible; }, kUpdateLimitMs))
        << window.InfoLabel->text().toStdString();
    EXPECT_EQ(form->StepNumber, 3);
    EXPECT_TRUE(window.InfoLabel->text().startsWith(QStringLiteral("The connected Button's software was updated")))
        << window.InfoLabel->text().toStdString();
    EXPECT_EQ(CutTexts(window).join(QStringLiteral(" | ")).toStdString(), "");
    SaveScreenshot(window, "drosvel-success-en.png");
    form.reset();
}

TEST_F(DrosvelEndToEndTest, SixStepUpdateOfTheSimulatorEndsWithSuccess) {
    ChildProcess sim({{OSTREL_SIM_PATH, "--keep-images", kept},
                      {{"OSTREL_DEVICE_DIR", devices}},
                      {},
                      folder.file("sim.err")});
    const auto startLine = sim.readLine(kProcessStartMs);
    ASSERT_TRUE(startLine) << "ostrel-sim did not start";
    const std::string pty = startLine->substr(0, startLine->find(' '));

    const std::string baseVersion = GetSoftFileVersion(images + "/Base.bin");
    const std::string bootVersion = GetSoftFileVersion(images + "/Boot.bin");
    ASSERT_FALSE(baseVersion.empty());
    ASSERT_FALSE(bootVersion.empty());

    QtEventLoop loop;
    CombinedDeviceSource source;
    source.add(std::make_unique<UdevDeviceSource>());
    source.add(std::make_unique<RegistryDeviceSource>(devices));
    TDrosvelWindow window;
    TDrosvelEnvironment env;
    env.Loop = &loop;
    env.PortFactory = QtSerialPort::factory();
    env.Source = &source;
    env.ProgramPath = "/proc/self/exe";
    env.ImagesDir = images;
    env.LogDir = folder.path().string();
    auto form = std::make_unique<TDrosvelMainForm>(env, window);
    window.onUpdateClicked = [&] { form->OnUpdateButtonClick(); };
    form->OnFormCreate();

    ASSERT_TRUE(PumpUntil([&] { return form->DeviceReady && window.isVisible(); }, kVerdictLimitMs))
        << window.InfoLabel->text().toStdString();
    EXPECT_EQ(window.InfoLabel->text(), QString::fromUtf8(texts::kCanUpdate));
    EXPECT_EQ(window.NewSoftVersionEdit->text().toStdString(), baseVersion);
    SaveScreenshot(window, "drosvel-verdict.png");
    ASSERT_TRUE(window.UpdateButton->isEnabled());

    QTest::mouseClick(window.UpdateButton, Qt::LeftButton);
    ASSERT_TRUE(PumpUntil([&] { return !form->UpdateInProgress && !form->ProgressBarVisible; }, kUpdateLimitMs))
        << window.InfoLabel->text().toStdString();
    EXPECT_EQ(window.InfoLabel->text(), DisplayText(texts::kUpdateSucceeded));
    EXPECT_EQ(window.ImageIndex(), iiOk);
    EXPECT_EQ(form->StepNumber, 7);
    EXPECT_EQ(window.CurrSoftVersionEdit->text().toStdString(), baseVersion);
    EXPECT_FALSE(window.UpdateButton->isEnabled());
    SaveScreenshot(window, "drosvel-success.png");

    // The window lets go of the port; then the simulator itself is asked for its versions.
    form.reset();
    const auto port = QtSerialPort::factory()();
    ASSERT_TRUE(port->open(pty)) << port->errorString();
    EXPECT_EQ(Ask(*port, "versw?"), "VERSW=" + baseVersion);
    EXPECT_EQ(Ask(*port, "boot"), "BOOTLOADER");
    QTest::qWait(1000);  // the restart into the boot loader
    EXPECT_EQ(Ask(*port, "versw?"), "VERSW=" + bootVersion);

    // What it received: the boot-loader updater, the boot loader, the main program.
    EXPECT_TRUE(fs::exists(kept + "/1-program.bin"));
    EXPECT_EQ(ReadFile(kept + "/2-boot.bin"), ReadFile(images + "/Boot.bin"));
    EXPECT_EQ(ReadFile(kept + "/3-program.bin"), ReadFile(images + "/Base.bin"));

    sim.signal(SIGTERM);
    EXPECT_EQ(sim.wait(kProcessStartMs), 0);
}

// The program file itself: a command line it cannot use ends it at once with a usage message.
TEST_F(DrosvelEndToEndTest, ProgramRefusesImagesWithoutAFolder) {
    ChildProcess drosvel({{DROSVEL_PATH, "--images"}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, folder.file("d.err")});
    ASSERT_TRUE(drosvel.started());
    EXPECT_EQ(drosvel.wait(kProcessStartMs), 2);
    EXPECT_NE(ReadFile(folder.file("d.err")).find("--images"), std::string::npos);
}

}  // namespace
}  // namespace ostrel::testing
