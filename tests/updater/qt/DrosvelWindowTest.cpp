// The Qt window: its controls as it starts, the icons, and the window driven by the logic with the
// in-process button on virtual time.

#include "updater/qt/DrosvelWindow.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <cstdio>
#include <memory>
#include <vector>

#include "updater/UpdaterRig.h"
#include "updater/UpdaterTexts.h"
#include "updater/qt/DrosvelIcons.h"
#include "updater/qt/Screenshots.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;

QString Q(const char* text) { return QString::fromUtf8(text); }

// The window's environment on the rig's button, with images and logs in the rig's folder.
TDrosvelEnvironment EnvironmentOf(UpdaterRig& rig) {
    TDrosvelEnvironment env;
    env.Loop = &rig.loop();
    env.PortFactory = rig.button.portFactory();
    env.Source = &rig.button.deviceSource();
    env.ProgramPath = "/proc/self/exe";
    env.ImagesDir = rig.folder.path().string();
    env.LogDir = rig.folder.path().string();
    return env;
}

// The window driven by its logic on the rig's button, UpdateButton starting the update. The images
// are written before it starts.
struct WindowOnRig {
    // The form gets a reference to window, which is declared before form, so window is built first
    // and destroyed last.
    explicit WindowOnRig(UpdaterRig& rig) : form(EnvironmentOf(rig), window) {
        // The click hook is set before OnFormCreate, so the button works as soon as the logic
        // enables it.
        window.onUpdateClicked = [this] { form.OnUpdateButtonClick(); };
        form.OnFormCreate();
    }
    TDrosvelWindow window;
    TDrosvelMainForm form;
};

TEST(DrosvelWindowTest, StartsAsAFixedDialogWithItsControlsInPlace) {
    TDrosvelWindow w;
    EXPECT_EQ(w.size(), QSize(410, 223));
    // Equal minimum and maximum sizes keep the dialog from being resized.
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.windowTitle(), Q(texts::kCaption));
    EXPECT_FALSE(w.isVisible());

    struct Place {
        QWidget* control;
        QRect rect;
    };
    // Each rectangle is x, y, width and height in the window's client area.
    const Place places[] = {
        {w.Image, {8, 96, 52, 52}},          {w.InfoLabel, {66, 88, 337, 95}},
        {w.UpdateButton, {8, 189, 121, 25}}, {w.ProgressBar, {137, 189, 266, 25}},
    };
    for (const Place& p : places) EXPECT_EQ(p.control->geometry(), p.rect) << p.control->metaObject()->className();
    EXPECT_EQ(w.HardVersionLabel->pos().x(), 8);
    // The version boxes end at 403 and begin at 137, or further right where a label in the font
    // really used is wider: a label never touches its box.
    const std::pair<QLabel*, QLineEdit*> rows[] = {{w.HardVersionLabel, w.HardVersionEdit},
                                                   {w.CurrSoftVersionLabel, w.CurrSoftVersionEdit},
                                                   {w.NewSoftVersionLabel, w.NewSoftVersionEdit}};
    // The tops are 27 px apart; with 21 px tall boxes, that leaves 6 px between rows.
    const int tops[] = {7, 34, 61};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& [label, edit] = rows[i];
        EXPECT_EQ(edit->geometry().top(), tops[i]);
        EXPECT_EQ(edit->height(), 21);
        // QRect::right() is x + width - 1, so 402 means the box ends at 403.
        EXPECT_EQ(edit->geometry().right(), 402);
        EXPECT_GE(edit->x(), 137);
        // label right() + 1 is the first column after the label, so this demands at least 4 empty
        // pixels before the box.
        EXPECT_GE(edit->x() - (label->geometry().right() + 1), 4) << label->text().toStdString();
        // A label narrower than its size hint would cut its text.
        EXPECT_GE(label->width(), label->sizeHint().width());
    }

    EXPECT_EQ(w.HardVersionLabel->text(), Q(texts::kHardVersionLabel));
    EXPECT_EQ(w.CurrSoftVersionLabel->text(), Q(texts::kCurrSoftVersionLabel));
    EXPECT_EQ(w.NewSoftVersionLabel->text(), Q(texts::kNewSoftVersionLabel));
    EXPECT_EQ(w.HardVersionEdit->text(), Q(texts::kVersionMissing));
    EXPECT_EQ(w.CurrSoftVersionEdit->text(), Q(texts::kVersionMissing));
    EXPECT_TRUE(w.NewSoftVersionEdit->text().isEmpty());
    for (QLineEdit* edit : {w.HardVersionEdit, w.CurrSoftVersionEdit, w.NewSoftVersionEdit}) {
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->isEnabled());
        EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(edit->alignment(), Qt::AlignCenter);
    }
    EXPECT_EQ(w.InfoLabel->text(), Q(texts::kInitialInfo));
    EXPECT_TRUE(w.InfoLabel->wordWrap());
    EXPECT_EQ(w.ImageIndex(), iiInformation);
    EXPECT_EQ(w.UpdateButton->text(), Q(texts::kUpdateButton));
    EXPECT_FALSE(w.UpdateButton->isEnabled());
    // The caption fits the button whatever font stands in for the one it was laid out for.
    EXPECT_LE(QFontMetrics(w.UpdateButton->font()).horizontalAdvance(w.UpdateButton->text()), 121 - 8);
    // isHidden is used because the window itself is not shown: isVisible is false for every child
    // of a hidden window, whereas isHidden tells whether the bar was hidden on its own.
    EXPECT_TRUE(w.ProgressBar->isHidden());
}

TEST(DrosvelWindowTest, FiveIconsOfTheirOwnColours) {
    struct Probe {
        int index;
        QPoint spot;  // a point of the background, away from the symbol
        QColor colour;
    };
    const Probe probes[] = {
        {iiFailure, {8, 24}, QColor(0xD3, 0x2F, 0x2F)},     {iiWarning, {14, 38}, QColor(0xF9, 0xC8, 0x2B)},
        {iiInformation, {8, 24}, QColor(0x1E, 0x6F, 0xD9)}, {iiImpossible, {24, 8}, QColor(0xD3, 0x2F, 0x2F)},
        {iiOk, {8, 24}, QColor(0x2E, 0x9D, 0x3E)},
    };
    std::vector<QImage> images;
    for (const Probe& p : probes) {
        const QImage image = DrawDrosvelIcon(p.index).toImage();
        ASSERT_EQ(image.size(), QSize(48, 48));
        EXPECT_EQ(image.pixelColor(p.spot).rgb(), p.colour.rgb()) << p.index;
        // The corner pixel must be fully transparent.
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << p.index;  // transparent corners
        images.push_back(image);
    }
    // Five icons give ten pairs. Each pair must differ, including iiFailure and iiImpossible,
    // which share a background colour.
    for (std::size_t a = 0; a < images.size(); ++a)
        for (std::size_t b = a + 1; b < images.size(); ++b) EXPECT_NE(images[a], images[b]) << a << " " << b;
}

TEST(DrosvelWindowTest, ImageShowsTheIconOfImageListAtTheVerdictsIndex) {
    TDrosvelWindow w;
    // Every entry of ImageList must equal a fresh DrawDrosvelIcon of its index, so the list and
    // the drawing function cannot drift apart.
    ASSERT_EQ(w.ImageList.size(), kDrosvelIconCount);
    for (int index = 0; index < kDrosvelIconCount; ++index) {
        EXPECT_EQ(w.ImageList[index].size(), QSize(48, 48)) << index;
        EXPECT_EQ(w.ImageList[index].toImage(), DrawDrosvelIcon(index).toImage()) << index;
    }
    EXPECT_EQ(w.Image->pixmap().toImage(), w.ImageList[iiInformation].toImage());
    w.SetInfo(texts::kUpdateFailed, iiFailure);
    EXPECT_EQ(w.Image->pixmap().toImage(), w.ImageList[iiFailure].toImage());
}

TEST(DrosvelWindowTest, LineBreaksOfTheTextsAreShownAsLineBreaks) {
    // DisplayText turns each \r into \n: "a\r\rb" becomes "a\n\nb".
    EXPECT_EQ(DisplayText("a\r\rb"), QStringLiteral("a\n\nb"));
    TDrosvelWindow w;
    w.SetInfo(texts::kSameRelease, iiWarning);
    EXPECT_EQ(w.InfoLabel->text().count(QLatin1Char('\n')), 1);
    EXPECT_EQ(w.ImageIndex(), iiWarning);
}

TEST(DrosvelWindowTest, MissingImageShowsTheMessageAndClosesTheHiddenWindow) {
    // Start is never called, so the folder has no images, and the button is created unplugged.
    UpdaterRig rig({}, false);
    TDrosvelWindow window;
    std::vector<QString> messages;
    int flags = 0;
    // The hook records the box instead of opening a modal one, which would block the test.
    window.messageBoxHook = [&](const QString& text, const QString& caption, int f) {
        messages.push_back(caption + "|" + text);
        flags = f;
    };
    QSignalSpy closed(&window, &TDrosvelWindow::windowClosed);
    TDrosvelEnvironment env;
    env.Loop = &rig.loop();
    env.PortFactory = rig.button.portFactory();
    env.Source = &rig.button.deviceSource();
    env.ProgramPath = "/proc/self/exe";
    env.ImagesDir = rig.folder.path().string();  // an empty folder
    env.LogDir = rig.folder.path().string();
    TDrosvelMainForm form(env, window);
    form.OnFormCreate();
    // 100 ms of virtual time lets the start-up checks run and find Base.bin missing.
    rig.loop().advance(100);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], Q(texts::kMessageBoxCaption) + "|" + Q(texts::kMissingBaseBin));
    EXPECT_EQ(flags, kMessageBoxIconError);
    EXPECT_EQ(closed.count(), 1);
    // The window closes without ever having been shown.
    EXPECT_FALSE(window.isVisible());
}

TEST(DrosvelWindowTest, WindowFollowsTheLogicThroughAnUpdate) {
    UpdaterRig rig;
    TDrosvelWindow window;
    // The images must exist before OnFormCreate, because the start-up checks read the folder.
    WriteImages(rig.folder.path(), {});
    const TDrosvelEnvironment env = EnvironmentOf(rig);
    TDrosvelMainForm form(env, window);
    window.onUpdateClicked = [&] { form.OnUpdateButtonClick(); };
    form.OnFormCreate();
    EXPECT_FALSE(window.isVisible());
    // Both flags are needed, as in RunUntilVerdict: the button can be read before the start-up
    // checks have run.
    ASSERT_TRUE(rig.RunUntil([&] { return form.DeviceReady && form.WindowShown; }, 10000));

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowTitle().startsWith(Q(texts::kCaption) + " v"));
    // These are the versions the in-process button reports with default options.
    EXPECT_EQ(window.HardVersionEdit->text(), QStringLiteral("2.1"));
    EXPECT_EQ(window.CurrSoftVersionEdit->text(), QStringLiteral("2.1.5.7"));
    EXPECT_EQ(window.NewSoftVersionEdit->text(), Q(kBaseVersion));
    EXPECT_EQ(window.InfoLabel->text(), Q(texts::kCanUpdate));
    EXPECT_EQ(window.ImageIndex(), iiOk);
    ASSERT_TRUE(window.UpdateButton->isEnabled());

    QTest::mouseClick(window.UpdateButton, Qt::LeftButton);
    // The click disables the button and shows the bar at once, before any virtual time passes.
    EXPECT_FALSE(window.UpdateButton->isEnabled());
    EXPECT_TRUE(window.ProgressBar->isVisible());
    // The default texts are Russian; this is step one of six.
    EXPECT_TRUE(window.InfoLabel->text().endsWith(QString::fromUtf8("Шаг 1 из 6")));
    ASSERT_TRUE(rig.RunUntil([&] { return !form.UpdateInProgress && !form.ProgressBarVisible; }, 300000));

    EXPECT_EQ(window.InfoLabel->text(), DisplayText(texts::kUpdateSucceeded));
    EXPECT_EQ(window.ImageIndex(), iiOk);
    EXPECT_FALSE(window.ProgressBar->isVisible());
    EXPECT_FALSE(window.UpdateButton->isEnabled());
    EXPECT_EQ(window.CurrSoftVersionEdit->text(), Q(kBaseVersion));
    SaveScreenshot(window, "drosvel-success.png");
}

// The restart waits count the seconds left down in the window, once a second, and the line goes
// when the button answers again.
TEST(DrosvelWindowTest, RestartWaitsCountTheSecondsDown) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    UpdaterRig rig(options);
    WriteImages(rig.folder.path(), {});
    WindowOnRig w(rig);
    TDrosvelWindow& window = w.window;
    TDrosvelMainForm& form = w.form;
    ASSERT_TRUE(rig.RunUntil([&] { return form.DeviceReady && form.WindowShown; }, 10000));
    QTest::mouseClick(window.UpdateButton, Qt::LeftButton);
    // Builds the expected countdown line from the raw format with the given number of seconds.
    const auto waiting = [&](int seconds) {
        char line[256];
        std::snprintf(line, sizeof line, texts::kWaitingForRestartFormat, seconds);
        // The blank line before it may be left out where the text needs the room.
        return window.InfoLabel->text().endsWith(DisplayText(line).trimmed());
    };
    // The last restart, into the new main program: 20 s at most.
    ASSERT_TRUE(rig.RunUntil([&] { return waiting(20); }, 120000)) << window.InfoLabel->text().toStdString();
    // Each 1000 ms advance takes one second off: 20 becomes 19, then 18, then 17.
    for (const int left : {19, 18, 17}) {
        rig.loop().advance(1000);
        EXPECT_TRUE(waiting(left)) << window.InfoLabel->text().toStdString();
    }
    ASSERT_TRUE(rig.RunUntil([&] { return !form.UpdateInProgress && !form.ProgressBarVisible; }, 120000));
    EXPECT_EQ(window.InfoLabel->text(), DisplayText(texts::kUpdateSucceeded));
    // Thirty more seconds leave the success text alone, so no countdown keeps writing into the
    // label.
    rig.loop().advance(30000);
    EXPECT_EQ(window.InfoLabel->text(), DisplayText(texts::kUpdateSucceeded)) << "the countdown has ended";
}

// Nothing of a state that is over stays beside the next one: the 0 % bar of an update the watchdog
// stopped goes when the button is plugged in again and read afresh, and a cancel in progress
// shows no success mark.
TEST(DrosvelWindowTest, NoStalePiecesBesideTheNextState) {
    {
        sim::SimOptions options;
        options.bootVersion = kBootBinVersion;
        // The button goes away after receiving "run", so the update ends in the watchdog failure.
        options.unplugAfter = {"run"};
        UpdaterRig rig(options);
        WriteImages(rig.folder.path(), {});
        WindowOnRig w(rig);
        TDrosvelWindow& window = w.window;
        TDrosvelMainForm& form = w.form;
        ASSERT_TRUE(rig.RunUntil([&] { return form.DeviceReady && form.WindowShown; }, 10000));
        QTest::mouseClick(window.UpdateButton, Qt::LeftButton);
        ASSERT_TRUE(rig.RunUntil([&] { return form.InfoText == texts::kWatchDogFailure; }, 120000));
        EXPECT_TRUE(window.ProgressBar->isVisible()) << "the failure keeps its bar";
        EXPECT_EQ(window.ImageIndex(), iiFailure);

        // Plugging the button in again makes the logic read it afresh. That new reading must clear
        // the old failure's bar.
        rig.button.plug();
        ASSERT_TRUE(rig.RunUntil([&] { return form.DeviceReady; }, 60000));
        EXPECT_EQ(window.InfoLabel->text(), DisplayText(texts::kSameRelease));
        EXPECT_FALSE(window.ProgressBar->isVisible());
    }
    {
        sim::SimOptions options;
        options.bootVersion = kBootBinVersion;
        // A slow line and a 12 * 1024 = 12288 byte Base.bin, which replaces the 5000-byte one
        // written above, keep the transfer running long enough to be caught in the middle.
        options.baud = 9600;
        UpdaterRig rig(options);
        WriteImages(rig.folder.path(), {});
        WriteFile(rig.folder.file("Base.bin"), MakeImage(kBaseVersion, 12 * 1024, 1));
        WindowOnRig w(rig);
        TDrosvelWindow& window = w.window;
        TDrosvelMainForm& form = w.form;
        ASSERT_TRUE(rig.RunUntil([&] { return form.DeviceReady && form.WindowShown; }, 60000));
        QTest::mouseClick(window.UpdateButton, Qt::LeftButton);
        // A position above zero shows the transfer has begun.
        ASSERT_TRUE(rig.RunUntil([&] { return form.ProgressBarPosition > 0; }, 60000));
        EXPECT_EQ(window.ImageIndex(), iiOk);
        form.CancelUpdate();
        EXPECT_EQ(window.InfoLabel->text(), Q(texts::kCancelling));
        // Once the cancel starts, the success icon must be gone even though the transfer has not
        // stopped yet.
        EXPECT_NE(window.ImageIndex(), iiOk);
        ASSERT_TRUE(rig.RunUntil([&] { return form.CancelState == TDrosvelMainForm::ucCancelled; }, 20000));
        // The form's teardown runs explicitly before the window and form leave the block.
        form.OnFormDestroy();
    }
}

// Another program holds the button's port: the window says so instead of asking for the button,
// and reads the button once the port is free.
TEST(DrosvelWindowTest, APortInUseByAnotherProgramIsNamedAsSuch) {
    UpdaterRig rig;
    // A second port from the same factory takes the button's port first, standing in for another
    // program.
    const std::unique_ptr<SerialPort> otherProgram = rig.button.portFactory()();
    ASSERT_TRUE(otherProgram->open(rig.button.portName()));
    WriteImages(rig.folder.path(), {});
    WindowOnRig w(rig);
    TDrosvelWindow& window = w.window;
    TDrosvelMainForm& form = w.form;
    // Only WindowShown can be awaited here, because DeviceReady cannot become true while the port
    // is held.
    ASSERT_TRUE(rig.RunUntil([&] { return form.WindowShown; }, 10000));
    // Five more seconds let the form try the port and show the port-in-use text.
    rig.loop().advance(5000);
    EXPECT_EQ(window.InfoLabel->text(), Q(texts::kPortInUse));
    EXPECT_EQ(window.ImageIndex(), iiWarning);

    // Once the port is freed, the form must find the button again without any further action.
    otherProgram->close();
    ASSERT_TRUE(rig.RunUntil([&] { return form.DeviceReady; }, 60000));
    EXPECT_EQ(window.InfoLabel->text(), Q(texts::kCanUpdate));
}

// Closing the window in the middle of a transfer asks first; "no" keeps the update going, "yes"
// cancels it cleanly (the button goes back to its main program) and then closes the window.
TEST(DrosvelWindowTest, ClosingDuringAnUpdateAsksAndCancelsBeforeClosing) {
    sim::SimOptions options;
    options.bootVersion = kBootBinVersion;
    options.baud = 9600;
    UpdaterRig rig(options);
    TDrosvelWindow window;
    WriteImages(rig.folder.path(), {});
    WriteFile(rig.folder.file("Base.bin"), MakeImage(kBaseVersion, 12 * 1024, 1));
    const TDrosvelEnvironment env = EnvironmentOf(rig);
    TDrosvelMainForm form(env, window);
    window.onUpdateClicked = [&] { form.OnUpdateButtonClick(); };
    // This tells the window's close handling that an update is running, which is when it asks
    // before closing.
    window.isUpdating = [&] { return form.UpdateInProgress; };
    window.onCancelRequested = [&] { form.CancelUpdate(); };
    std::vector<QString> questions;
    bool answer = false;
    window.questionHook = [&](const QString& text, const QString&) {
        questions.push_back(text);
        return answer;
    };
    form.OnFormCreate();
    ASSERT_TRUE(rig.RunUntil([&] { return form.DeviceReady && form.WindowShown; }, 60000));
    QTest::mouseClick(window.UpdateButton, Qt::LeftButton);
    ASSERT_TRUE(rig.RunUntil([&] { return form.ProgressBarPosition > 0; }, 60000));

    // close returns false when it refuses; with "no", the window stays open and the update goes
    // on.
    EXPECT_FALSE(window.close());
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], DisplayText(texts::kAskCancelOnClose));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(form.UpdateInProgress);

    answer = true;
    // With "yes", close still refuses for now. The cancel runs first, and the window then hides
    // itself.
    EXPECT_FALSE(window.close());  // not yet: the cancel runs
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(rig.RunUntil([&] { return !window.isVisible(); }, 20000));
    EXPECT_EQ(form.InfoText, texts::kCancelledMainProgram);
    // Two seconds of virtual time for the button to restart into its main program.
    rig.loop().advance(2000);
    EXPECT_EQ(rig.button.button().running(), sim::RunningImage::MainProgram);
    form.OnFormDestroy();
}

}  // namespace
}  // namespace ostrel::testing
