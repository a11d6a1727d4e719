// The update with the in-process button on virtual time: two and six steps to the success verdict,
// the watchdog, removal, a line that corrupts bytes, and the check after the update.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "controller/ScriptedPeer.h"
#include "platform/Xmodem1kSender.h"
#include "platform/testing/MemorySerialLink.h"
#include "platform/testing/ScriptedDeviceSource.h"
#include "updater/UpdaterRig.h"
#include "updater/UpdaterTexts.h"
#include "updater/UpdaterTimings.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;
using sim::ImageSlot;

std::string StepText(int step, int count, bool askToWait = false) {
    char text[256];
    std::snprintf(text, sizeof text, texts::kStepFormat, step, count);
    return std::string(text) + (askToWait ? texts::kWaitForEnd : "");
}

// The step texts among the info texts shown, in order, without the line that says what a step
// waits for.
std::vector<std::string> StepTexts(const RecordingView& view) {
    std::vector<std::string> steps;
    for (std::string text : view.infoHistory) {
        const std::size_t step = text.find("Шаг");
        if (step == std::string::npos) continue;
        std::size_t end = text.find("\r\r", step);
        if (end != std::string::npos && text.compare(end, std::string(texts::kWaitForEnd).size(), texts::kWaitForEnd) == 0)
            end = text.find("\r\r", end + 2);
        if (end != std::string::npos) text.erase(end);
        if (steps.empty() || steps.back() != text) steps.push_back(text);
    }
    return steps;
}

void ExpectSuccessVerdict(UpdaterRig& rig) {
    EXPECT_EQ(rig.view.info, texts::kUpdateSucceeded);
    EXPECT_EQ(rig.view.icon, iiOk);
    EXPECT_FALSE(rig.view.progressVisible);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_EQ(rig.view.currSoftVersion, kBaseVersion);
}

TEST(DrosvelUpdateTest, SameBootLoaderTakesTwoStepsToSuccess) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    ASSERT_TRUE(rig.UpdateToTheEnd());

    ExpectSuccessVerdict(rig);
    EXPECT_EQ(StepTexts(rig.view), (std::vector<std::string>{StepText(1, 2), StepText(2, 2, true)}));
    EXPECT_EQ(rig.f().StepNumber, 3);
    const auto& images = rig.button.button().imagesReceived();
    ASSERT_EQ(images.size(), 1u);  // UBoot.bin and Boot.bin are not sent
    EXPECT_EQ(images[0].slot, ImageSlot::Program);
    EXPECT_TRUE(images[0].accepted);
    EXPECT_EQ(rig.button.button().programVersion(), kBaseVersion);
    EXPECT_EQ(rig.button.button().running(), sim::RunningImage::MainProgram);
    EXPECT_FALSE(rig.f().WatchDogTimer->enabled());
}

TEST(DrosvelUpdateTest, OlderBootLoaderTakesSixStepsAndIsRewrittenFirst) {
    UpdaterRig rig;  // the button's boot loader 2.1.1.0 is older than Boot.bin's 2.1.2.0
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    const std::size_t before = rig.button.button().linesReceived().size();
    ASSERT_TRUE(rig.UpdateToTheEnd());

    ExpectSuccessVerdict(rig);
    EXPECT_EQ(StepTexts(rig.view),
              (std::vector<std::string>{StepText(1, 6), StepText(2, 6, true), StepText(3, 6), StepText(4, 6),
                                        StepText(5, 6), StepText(6, 6, true)}));
    EXPECT_EQ(rig.f().StepNumber, 7);
    EXPECT_EQ(rig.LinesFrom(before), (std::vector<std::string>{"wr_prog", "run", "uloader", "wr_boot", "boot",
                                                               "loader", "wr_prog", "run", "loader", "versw?"}));
    const auto& images = rig.button.button().imagesReceived();
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].slot, ImageSlot::Program);  // UBoot.bin, the boot-loader updater
    EXPECT_EQ(images[1].slot, ImageSlot::Boot);     // Boot.bin
    EXPECT_EQ(images[2].slot, ImageSlot::Program);  // Base.bin
    EXPECT_EQ(rig.button.button().programVersion(), kBaseVersion);
    EXPECT_EQ(rig.button.button().bootVersion(), kBootBinVersion);
    EXPECT_EQ(rig.button.button().running(), sim::RunningImage::MainProgram);
}

TEST(DrosvelUpdateTest, DuringTheUpdateTheProgressFollowsTheTransferAndTheButtonIsDisabled) {
    sim::SimOptions options;
    options.baud = 9600;  // blocks take their time, so the progress can be watched
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict(60000));
    rig.f().OnUpdateButtonClick();
    EXPECT_TRUE(rig.view.progressVisible);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_EQ(rig.view.icon, iiOk);
    EXPECT_EQ(rig.view.currSoftVersion, texts::kVersionMissing);
    EXPECT_EQ(rig.view.progressMaximum, static_cast<std::int64_t>(kImageBytes + 700));  // UBoot.bin goes first

    std::vector<std::int64_t> positions;
    const Millis giveUpAt = rig.loop().now() + 60000;
    while (rig.button.button().imagesReceived().empty() && rig.loop().now() < giveUpAt) {
        rig.loop().advance(10);
        if (positions.empty() || positions.back() != rig.view.progressPosition)
            positions.push_back(rig.view.progressPosition);
    }
    // Block by block up to the whole image.
    EXPECT_GE(positions.size(), 4u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    EXPECT_EQ(positions.back(), rig.view.progressMaximum);

    // A second click while the update runs changes nothing.
    const int step = rig.f().StepNumber;
    rig.f().OnUpdateButtonClick();
    EXPECT_EQ(rig.f().StepNumber, step);
}

TEST(DrosvelUpdateTest, WatchdogEndsAnUpdateWithoutProgressAfterThirtySeconds) {
    sim::SimOptions options;
    options.noC = true;  // the write request is never answered
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    const Millis clicked = rig.loop().now();

    rig.loop().advance(kWatchDogIntervalMs - 100);
    EXPECT_NE(rig.view.info, texts::kWatchDogFailure);
    EXPECT_TRUE(rig.f().UpdateInProgress);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.info == texts::kWatchDogFailure; }, 200));
    EXPECT_EQ(rig.loop().now() - clicked, kWatchDogIntervalMs);

    EXPECT_EQ(rig.view.icon, iiFailure);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_TRUE(rig.view.progressVisible);
    EXPECT_EQ(rig.view.progressPosition, 0);
    EXPECT_FALSE(rig.f().UpdateInProgress);
    EXPECT_FALSE(rig.f().DeviceReady);

    // Removed and plugged in again, the button is offered again, and a click starts at step 1.
    rig.button.unplug();
    rig.loop().advance(100);
    rig.button.plug();
    ASSERT_TRUE(rig.RunUntilVerdict(60000));
    EXPECT_TRUE(rig.view.updateEnabled);
    rig.f().OnUpdateButtonClick();
    EXPECT_EQ(rig.view.info, StepText(1, 6));
    EXPECT_EQ(rig.f().StepNumber, 2);
}

// A block that needs a third try can keep the transfer without progress for longer than the
// watchdog. Once the watchdog has ended the update and told the user to unplug the button, the
// transfer's late "OK" must not start the image or go on with the next step behind its back.
TEST(DrosvelUpdateTest, AfterTheWatchdogALateAnswerDoesNotGoOnWithTheUpdate) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    options.baud = 9600;  // about 1 s per 1K block
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict(60000));
    rig.f().OnUpdateButtonClick();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.progressPosition > 0; }, 10000));
    rig.f().OnWatchDogTimer();  // as if the last block had gone unanswered for 30 s
    const std::size_t before = rig.button.button().linesReceived().size();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.button.button().imagesReceived().empty(); }, 60000));
    rig.loop().advance(2 * kFinalReConnectIntervalMs);

    EXPECT_EQ(rig.LinesFrom(before), std::vector<std::string>{});
    EXPECT_EQ(rig.view.info, texts::kWatchDogFailure);
    EXPECT_EQ(rig.view.icon, iiFailure);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_FALSE(rig.f().UpdateFinished);
    EXPECT_FALSE(rig.f().ReConnectTimer->enabled());
}

TEST(DrosvelUpdateTest, TransferLongerThanTheWatchdogSucceedsWhileBlocksAreAcknowledged) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    options.baud = 9600;  // about 1 s per 1K block
    UpdaterRig rig(options);
    rig.Start();
    WriteFile(rig.folder.file("Base.bin"), MakeImage(kBaseVersion, 40 * 1024, 7));  // about 45 s on the line
    ASSERT_TRUE(rig.RunUntilVerdict(60000));
    ASSERT_TRUE(rig.UpdateToTheEnd());
    ExpectSuccessVerdict(rig);
}

TEST(DrosvelUpdateTest, TransferOverALineThatCorruptsBytesStillSucceeds) {
    sim::SimOptions options;
    options.corruptRate = 0.0004;  // about one block in three arrives damaged
    options.corruptSeed = 11;
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    // Counts the blocks the button answered NAK, so the test knows the line really damaged some.
    int resentBlocks = 0;
    auto windowHandler = rig.f().Controller->OnProtocolStatus;
    rig.f().Controller->OnProtocolStatus = [&](std::uint16_t options) {
        const Xmodem1kSender* protocol = rig.f().Controller->Protocol.get();
        if (protocol && protocol->ProtocolStatus() == Xmodem1kSender::psBlockCheckError) ++resentBlocks;
        windowHandler(options);
    };
    ASSERT_TRUE(rig.UpdateToTheEnd());
    ExpectSuccessVerdict(rig);
    EXPECT_EQ(rig.button.button().bootVersion(), kBootBinVersion);
    EXPECT_GT(resentBlocks, 0);
}

TEST(DrosvelUpdateTest, RemovalDuringTheTransferResetsTheWindow) {
    UpdaterRig rig;
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.progressPosition > 0; }, 10000));
    rig.button.unplug();
    rig.loop().advance(100);

    EXPECT_EQ(rig.view.info, texts::kConnectRequest);
    EXPECT_EQ(rig.view.icon, iiInformation);
    EXPECT_FALSE(rig.view.progressVisible);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_FALSE(rig.f().UpdateInProgress);
    // The update is over: no watchdog text later.
    rig.loop().advance(2 * kWatchDogIntervalMs);
    EXPECT_EQ(rig.view.info, texts::kConnectRequest);
}

TEST(DrosvelUpdateTest, RemovalAfterRunDoesNotResetAndTheUpdateEndsOnceTheButtonIsBack) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    options.unplugAfter = {"run"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.button.button().plugged(); }, 60000));
    rig.loop().advance(100);

    // Not reset: the update goes on, and says what it waits for.
    EXPECT_NE(rig.view.info.find("Ожидание ее возвращения"), std::string::npos) << rig.view.info;
    EXPECT_EQ(rig.view.icon, iiOk);
    EXPECT_TRUE(rig.view.progressVisible);
    EXPECT_TRUE(rig.f().UpdateFinished);
    rig.loop().advance(2000);
    rig.button.plug();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.f().ProgressBarVisible; }, 120000));
    ExpectSuccessVerdict(rig);
}

// The button left the bus at its last restart and stayed away past the watchdog: the update ended
// with the failure text. Plugged in again later, it is a new connection: the checks start afresh
// and the verdict follows the versions now read (the new release, the same as Base.bin's), with
// Update usable, instead of the old failure beside the new version.
TEST(DrosvelUpdateTest, ReplugAfterTheWatchdogStartsTheChecksAfresh) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    options.unplugAfter = {"run"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.button.button().plugged(); }, 60000));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.view.info == texts::kWatchDogFailure; }, 3 * kWatchDogIntervalMs));
    EXPECT_EQ(rig.view.icon, iiFailure);

    rig.button.plug();
    ASSERT_TRUE(rig.RunUntilVerdict(60000));
    rig.loop().advance(1000);
    EXPECT_EQ(rig.view.currSoftVersion, kBaseVersion);
    EXPECT_EQ(rig.view.info, texts::kSameRelease);
    EXPECT_EQ(rig.view.icon, iiWarning);
    EXPECT_TRUE(rig.view.updateEnabled);
}

// The new main program refuses "versw?": the check ends as a failed update instead of asking the
// same question again and again.
TEST(DrosvelUpdateTest, RefusedVersionQueryAfterTheUpdateEndsWithTheFailureVerdict) {
    sim::SimOptions options;
    options.startInBootLoader = true;
    options.refuse = {"versw?"};
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    const std::size_t before = rig.button.button().linesReceived().size();
    ASSERT_TRUE(rig.UpdateToTheEnd());
    rig.loop().advance(5 * kWatchDogIntervalMs);

    EXPECT_EQ(rig.view.info, texts::kUpdateFailed);
    EXPECT_EQ(rig.view.icon, iiFailure);
    EXPECT_FALSE(rig.view.progressVisible);
    EXPECT_FALSE(rig.view.updateEnabled);
    EXPECT_FALSE(rig.f().WatchDogTimer->enabled());
    const auto lines = rig.LinesFrom(before);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "versw?"), 1);
    EXPECT_EQ(lines.back(), "versw?");
}

// The new main program answers "versw?" with no version at all ("VERSW=" and nothing after it):
// like a refused query, asking again would only bring the same answer, flooding the line and the
// traffic log for ever. A scripted button gives that answer.
TEST(DrosvelUpdateTest, EmptyVersionAfterTheUpdateEndsWithTheFailureVerdict) {
    constexpr const char* kPort = "/dev/ttyACM0";
    TempFolder folder;
    WriteImages(folder.path(), {});
    ManualEventLoop loop;
    MemorySerialLink link(loop, kPort);
    link.setDelay(1);  // every answer takes time, so a loop of queries cannot stall the test
    ScriptedDeviceSource source;
    source.setDevices({ScriptedDeviceSource::deviceOn(kPort)});
    ScriptedPeer button(link);
    button.answerText("loader", "OK");  // its boot loader
    button.answerText("verhw?", "VERHW=2.1");
    button.answerText("versw?", std::string("VERSW=") + kBootBinVersion);
    button.answerText("uloader", "ERROR");  // the boot loader, not its updater image
    RecordingView view;
    TDrosvelMainForm form({&loop, link.pcPortFactory(), &source, ostrel::testing::ThisProgramPath(), folder.path().string(),
                           folder.path().string(), {}},
                          view);
    form.OnFormCreate();
    ASSERT_TRUE(loop.advanceUntil([&] { return form.DeviceReady && form.WindowShown; }, 10000));

    // Base.bin was started ("OK" to "run"); the button comes back as its new main program.
    button.answerText("loader", "ERROR");
    button.answerText("versw?", "VERSW=");
    form.UpdateInProgress = true;
    form.UpdateFinished = true;
    form.ProgressBarVisible = true;
    const int asked = button.count("versw?");
    form.OnReConnectTimer();
    loop.advance(2 * kWatchDogIntervalMs);

    EXPECT_EQ(button.count("versw?") - asked, 1);
    EXPECT_EQ(view.info, texts::kUpdateFailed);
    EXPECT_EQ(view.icon, iiFailure);
    EXPECT_FALSE(view.progressVisible);
    EXPECT_FALSE(view.updateEnabled);
    EXPECT_FALSE(form.UpdateInProgress);
    EXPECT_FALSE(form.WatchDogTimer->enabled());
    form.OnFormDestroy();
}

// ---- Checks before the first change, refusals and waits ------------------------------------

struct ImageCheckCase {
    const char* name;
    std::function<void(UpdaterRig&)> spoil;  // after the verdict, before the click
    const char* problemStart;                // the text begins with this
};

TEST(DrosvelUpdateTest, ImagesThatCannotBeSentStopTheUpdateBeforeTheButtonIsChanged) {
    const ImageCheckCase cases[] = {
        {"Base.bin over the sender's limit",
         [](UpdaterRig& rig) {
             WriteFile(rig.folder.file("Base.bin"),
                       MakeImage(kBaseVersion, static_cast<std::size_t>(Xmodem1kSender::kMaxFileBytes) + 1, 1));
         },
         "Файл Base.bin слишком велик"},
        {"UBoot.bin for other hardware",
         [](UpdaterRig& rig) { WriteFile(rig.folder.file("UBoot.bin"), MakeImage("2.2.2.0", 3000, 2, kUBootMarker)); },
         "Файл UBoot.bin предназначен для Кнопки с аппаратной версией 2.2"},
        {"Boot.bin without a version", [](UpdaterRig& rig) { WriteFile(rig.folder.file("Boot.bin"), MakeImage("", 3000, 3)); },
         "В файле Boot.bin нет версии"},
        {"Boot.bin gone", [](UpdaterRig& rig) { std::remove(rig.folder.file("Boot.bin").c_str()); },
         "Файл Boot.bin отсутствует"},
    };
    for (const ImageCheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        UpdaterRig rig;  // six steps: all three images are needed
        rig.Start();
        ASSERT_TRUE(rig.RunUntilVerdict());
        c.spoil(rig);
        const std::size_t before = rig.button.button().linesReceived().size();
        rig.f().OnUpdateButtonClick();
        rig.loop().advance(5000);

        EXPECT_EQ(rig.LinesFrom(before), std::vector<std::string>{});
        EXPECT_EQ(rig.view.info.rfind(c.problemStart, 0), 0u) << rig.view.info;
        EXPECT_NE(rig.view.info.find(texts::kUpdateNotStarted), std::string::npos);
        EXPECT_EQ(rig.view.icon, iiFailure);
        EXPECT_FALSE(rig.f().UpdateInProgress);
        EXPECT_EQ(rig.button.button().bootVersion(), "2.1.1.0");
    }
}

TEST(DrosvelUpdateTest, UnknownHardwareVersionAsksBeforeTheUpdateAndTheSwitchSkipsTheQuestion) {
    sim::SimOptions options;
    options.refuse = {"verhw?"};
    options.bootVersion = kBootBinVersion;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "answered yes" : "answered no");
        UpdaterRig rig(options);
        rig.view.answerYes = yes;
        rig.Start();
        ASSERT_TRUE(rig.RunUntilVerdict());
        EXPECT_EQ(rig.view.info, texts::kHardVersionUnknown);
        const std::size_t before = rig.button.button().linesReceived().size();
        rig.f().OnUpdateButtonClick();
        ASSERT_EQ(rig.view.questions, std::vector<std::string>{texts::kAskUnknownHardware});
        if (!yes) {
            rig.loop().advance(5000);
            EXPECT_EQ(rig.LinesFrom(before), std::vector<std::string>{});
            EXPECT_EQ(rig.view.info, std::string(texts::kUnknownHardwareRefused) + texts::kUpdateNotStarted);
            continue;
        }
        ASSERT_TRUE(rig.RunUntil([&] { return rig.button.button().programVersion() == kBaseVersion; }, 120000));
    }
    UpdaterRig rig(options);
    rig.Start({"-IgnoreHWVersion"});
    ASSERT_TRUE(rig.RunUntilVerdict());
    rig.f().OnUpdateButtonClick();
    EXPECT_TRUE(rig.view.questions.empty());
    EXPECT_TRUE(rig.f().UpdateInProgress);
}

// The button refuses a step: the update ends at once with its reason, not 30 s later.
TEST(DrosvelUpdateTest, RefusedImageOrCommandEndsTheUpdateAtOnce) {
    {
        sim::SimOptions options;
        options.bootVersion = kBootBinVersion;
        UpdaterRig rig(options);
        rig.Start();
        ASSERT_TRUE(rig.RunUntilVerdict());
        rig.f().OnUpdateButtonClick();
        // The file changes after the checks: the button gets an image without a version.
        WriteFile(rig.folder.file("Base.bin"), MakeImage("", kImageBytes, 9));
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.button.button().imagesReceived().empty(); }, 60000));
        const Millis refusedAt = rig.loop().now();
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.f().UpdateInProgress; }, kWatchDogIntervalMs));
        EXPECT_LT(rig.loop().now() - refusedAt, 1000);
        EXPECT_EQ(rig.view.info.rfind("Кнопка отвергла файл Base.bin.", 0), 0u) << rig.view.info;
        EXPECT_EQ(rig.view.icon, iiFailure);
        EXPECT_FALSE(rig.view.updateEnabled);
    }
    {
        sim::SimOptions options;
        options.bootVersion = kBootBinVersion;
        options.refuse = {"run"};
        UpdaterRig rig(options);
        rig.Start();
        ASSERT_TRUE(rig.RunUntilVerdict());
        rig.f().OnUpdateButtonClick();
        ASSERT_TRUE(rig.RunUntil([&] { return !rig.f().UpdateInProgress; }, 20000));
        EXPECT_EQ(rig.view.info.rfind("Кнопка отказалась выполнить команду \"run\".", 0), 0u) << rig.view.info;
        EXPECT_FALSE(rig.f().WatchDogTimer->enabled());
    }
}

// Every wait of the update says what it waits for and how long it may take.
TEST(DrosvelUpdateTest, WaitsSayWhatIsAwaitedAndForHowLong) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    UpdaterRig rig(options);
    rig.Start();
    ASSERT_TRUE(rig.RunUntilVerdict());
    ASSERT_TRUE(rig.UpdateToTheEnd());
    const auto shown = [&](const std::string& part) {
        return std::any_of(rig.view.infoHistory.begin(), rig.view.infoHistory.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    };
    EXPECT_TRUE(shown("Файл передан, Кнопка проверяет его. Ожидание: до 28 с."));
    EXPECT_TRUE(shown(StepText(2, 2, true) + "\r\rКнопка перезапускается. Ожидание: до 20 с."));
    ExpectSuccessVerdict(rig);
}

TEST(DrosvelUpdateTest, BootLoaderIsRewrittenWhenBootBinIsNewerOrTheBootLoaderUnknown) {
    struct Case {
        const char* bootLoader;
        const char* bootBin;
        bool rewrite;
    };
    const Case cases[] = {
        {"2.1.1.0", "2.1.2.0", true},   {"", "2.1.2.0", true},           {"2.1.2.0", "2.1.2.0", false},
        {"2.1.3.0", "2.1.2.0", false},  {"2.1.2.0-b", "2.1.2.0", false}, {"2.1.2.0", "", false},
        {"2.1.1.9", "2.1.1.10", false},  // release texts: 1.10 sorts before 1.9
    };
    RecordingView view;
    ManualEventLoop loop;
    TDrosvelMainForm form({&loop, {}, nullptr, {}, {}, {}, {}}, view);
    for (const Case& c : cases) {
        form.BootVersionText = c.bootLoader;
        form.BootBinVersionText = c.bootBin;
        form.BootLoaderStep = 2;
        form.CheckNeedProgBootLoader();
        EXPECT_EQ(form.NeedProgBootLoader, c.rewrite) << c.bootLoader << " / " << c.bootBin;
        EXPECT_EQ(form.BootLoaderStep, 0);
    }
}

}  // namespace
}  // namespace ostrel::testing
