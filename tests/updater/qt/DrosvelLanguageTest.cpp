// The updater window in both languages at its own size: every text it shows - the labels, the
// button, each verdict, step, wait and failure as the logic puts it together, and the version
// fields' own words - is there whole.

#include "updater/qt/DrosvelWindow.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <cstdio>
#include <string>
#include <vector>

#include "common/TextFit.h"
#include "i18n/SpokenLanguage.h"
#include "updater/UpdaterTexts.h"

namespace ostrel::testing {
namespace {

namespace texts = updater_texts;

// The longest values the formats are given: the widest step, the longest waits, the longest file
// and command names, an image far too large.
constexpr int kWidestStep = 6;
// Thirty seconds gives the waiting formats a two-digit count, as wide as any wait the logic shows.
constexpr int kLongestWaitSeconds = 30;
constexpr const char* kLongestImageName = "UBoot.bin";
constexpr const char* kLongestCommand = "uloader";
// Passed as long long to both size conversions of kImageTooLargeFormat, so that format must read
// long long for each of them.
constexpr long long kLargeSize = 1234567890LL;

// Builds every text through the view's own Translate, so the texts come out in whatever language
// the SpokenLanguage in scope has loaded. It keeps a reference to the view, so the view must
// outlive it.
class TextsOfTheWindow {
public:
    explicit TextsOfTheWindow(const DrosvelView& view) : view_(view) {}

    std::string T(const char* id) const { return view_.Translate(id); }
    // Each F overload passes exactly one printf argument, so the format behind the id must hold
    // one conversion of the matching type: an int for the first, a C string for the second.
    std::string F(const char* id, int number) const { return Printed(T(id).c_str(), number); }
    std::string F(const char* id, const char* text) const { return Printed(T(id).c_str(), text); }

    // Every info text, as the logic composes it.
    std::vector<std::string> InfoTexts() const {
        // kStepFormat gets the widest step for both of its numbers, 6 and 6, which gives the
        // widest step line the logic can show.
        const std::string step = Printed(T(texts::kStepFormat).c_str(), kWidestStep, kWidestStep);
        // The wait request is appended straight to the step line, the way the logic joins them, so
        // their combined length is what gets measured.
        const std::string stepAskingToWait = step + T(texts::kWaitForEnd);
        const std::string notStarted = T(texts::kUpdateNotStarted);
        char tooLarge[512];
        std::snprintf(tooLarge, sizeof tooLarge, T(texts::kImageTooLargeFormat).c_str(), kLongestImageName, kLargeSize,
                      kLargeSize);
        char otherHardware[512];
        // The image name and two hardware versions, "2.10" and "2.11", fill the other-hardware
        // format's three conversions.
        std::snprintf(otherHardware, sizeof otherHardware, T(texts::kImageOtherHardwareFormat).c_str(),
                      kLongestImageName, "2.10", "2.11");
        // Composed entries such as a format followed by notStarted are measured as one text,
        // because the label shows them together.
        return {
            T(texts::kInitialInfo), T(texts::kConnectRequest), T(texts::kPortInUse), T(texts::kReadingVersions),
            T(texts::kNoAnswer), T(texts::kBootLoaderRefused), T(texts::kHardVersionUnknown),
            T(texts::kOtherHardwarePrefix) + "2.10" + T(texts::kOtherHardwareSuffix), T(texts::kUpdateInProgress),
            T(texts::kUpdateSucceeded), T(texts::kUpdateFailed), T(texts::kCanUpdate), T(texts::kOlderRelease),
            T(texts::kSameRelease), T(texts::kSoftVersionUnknown), T(texts::kUpdaterImageFound),
            T(texts::kResumingUpdate), T(texts::kWatchDogFailure),
            step, stepAskingToWait,
            step + F(texts::kWaitingForRestartFormat, kLongestWaitSeconds),
            stepAskingToWait + F(texts::kWaitingForRestartFormat, kLongestWaitSeconds),
            stepAskingToWait + F(texts::kWaitingForReturnFormat, kLongestWaitSeconds),
            step + F(texts::kWaitingForReturnFormat, kLongestWaitSeconds),
            step + F(texts::kWaitingForImageCheckFormat, kLongestWaitSeconds),
            T(texts::kResumingUpdate) + F(texts::kWaitingForRestartFormat, kLongestWaitSeconds),
            F(texts::kImageRefusedFormat, kLongestImageName), F(texts::kCommandRefusedFormat, kLongestCommand),
            F(texts::kImageUnusableFormat, kLongestImageName) + notStarted, std::string(tooLarge) + notStarted,
            F(texts::kImageNoVersionFormat, kLongestImageName) + notStarted, std::string(otherHardware) + notStarted,
            T(texts::kUnknownHardwareRefused) + notStarted,
            T(texts::kCancelling), T(texts::kCancelledMainProgram), T(texts::kCancelledInBootLoader),
            T(texts::kCancelledInUpdaterImage), T(texts::kCancelledRestarting),
        };
    }

private:
    template <typename... Args>
    static std::string Printed(const char* format, Args... args) {
        // The fixed 1024-byte buffer holds the longest composed line. The std::string is then
        // built from it up to the terminator.
        char text[1024];
        std::snprintf(text, sizeof text, format, args...);
        return text;
    }
    const DrosvelView& view_;
};

TEST(DrosvelLanguage, EveryTextIsWholeAtTheWindowsSizeInRussianAndEnglish) {
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::English}) {
        SCOPED_TRACE(language == UiLanguage::English ? "English" : "Russian");
        SpokenLanguage spoken(language);
        // Loading is expected to succeed only for English. For Russian nothing is loaded, and the
        // texts stand as written.
        ASSERT_EQ(spoken.loaded(), language == UiLanguage::English);
        TDrosvelWindow window;
        window.show();
        // Waits until the window is exposed, so the sizes and geometry checked below are the ones
        // really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_EQ(window.size(), QSize(TDrosvelWindow::kClientWidth, TDrosvelWindow::kClientHeight));
        // Built after the language is loaded, so every T and F call below translates into the
        // language of this pass.
        const TextsOfTheWindow shown(window);
        if (language == UiLanguage::English) {
            EXPECT_EQ(window.UpdateButton->text(), QStringLiteral("Update device"));
        }
        // The progress bar is shown: a text must end above it.
        window.SetProgress(true, 1, 2);
        // Each text is set in turn with the progress bar showing. CutTexts must then report
        // nothing: an empty joined string means no control cut its text.
        for (const std::string& text : shown.InfoTexts()) {
            window.SetInfo(text, iiWarning);
            EXPECT_EQ(CutTexts(window).join(QStringLiteral(" | ")).toStdString(), "");
            EXPECT_LE(window.InfoLabel->geometry().bottom(), window.ProgressBar->geometry().top()) << text;
        }
        // The version fields' own words fit their boxes.
        for (const char* word : {texts::kVersionMissing, texts::kBootLoaderSoftVersion, texts::kUpdaterImageSoftVersion}) {
            // The same word goes into all three fields, so each box is checked against it.
            window.SetVersionTexts(shown.T(word), shown.T(word), shown.T(word));
            // The text's width in pixels must leave 4 px of the box's contents free; for example,
            // a 250 px contents rectangle allows up to 246 px of text.
            for (const QLineEdit* edit : {window.HardVersionEdit, window.CurrSoftVersionEdit, window.NewSoftVersionEdit})
                EXPECT_LE(QFontMetrics(edit->font()).horizontalAdvance(edit->text()), edit->contentsRect().width() - 4)
                    << shown.T(word);
        }
    }
}

}  // namespace
}  // namespace ostrel::testing
