/*
 * Checks the configurator window's input rules through its widgets. It covers how the work
 * profile, main channel and reserve channel lists limit each other, how the auto-test frame is
 * rebuilt on each profile change, and how edits pad, cut, clamp or revert what is typed. The
 * KelmetRules fixture builds a window, fills the main list and picks the hot profile before each
 * test. KelmetRulesShown adds a shown, focused window for behaviour that needs real keyboard
 * focus. The last test swaps in a throwing frame to check that a handler failure is written to
 * ErrorLogFileName and that the window carries on.
 */
#include "configurator/qt/KelmetWindow.h"

#include "common/CommonUtils.h"
#include "configurator/ColdAutoTestProfile.h"
#include "configurator/HotAutoTestProfile.h"
#include "configurator/WarmAutoTestProfile.h"
#include "configurator/qt/AutoTestFrameWidget.h"
#include "configurator/qt/widgets/MaskedEdit.h"
#include "configurator/qt/widgets/SpinEdit.h"

#include "configurator/qt/UserInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::TypeAndCommit;
using testing::TypeOver;

// These are the item texts exactly as the combo boxes show them; list contents and current texts
// are compared against these strings.
const QString kNone = QStringLiteral("Нет");
const QString kVoice = QStringLiteral("Голос");
const QString kGprs = QStringLiteral("GPRS");
const QString kCsd = QStringLiteral("CSD");

// Collects every item's text in order, so a whole list can be checked with one comparison; an
// empty box gives an empty list.
QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items.append(list->itemText(i));
    return items;
}

// These are indices into WorkProfileComboBox, in the order the tests rely on.
enum { kHot = 0, kWarm = 1, kCold = 2 };

// The window as it is after start with a button attached: main list filled, hot profile chosen.
struct KelmetRules : ::testing::Test {
    KelmetRules()
    {
        // The main list is filled before the profile is chosen;
        // HotProfileBeforeTheMainListIsFilledLeavesBothListsEmpty shows that choosing hot on an
        // unfilled list leaves both lists empty.
        form.Form().FillMainChannelList();
        form.WorkProfileComboBox->setCurrentIndex(kHot);
    }
    // findText gives -1 for a text that is not in the list, so picking a missing item clears the
    // selection instead of failing.
    void Pick(QComboBox* list, const QString& text) { list->setCurrentIndex(list->findText(text)); }

    TKelmetWindow form;
};

TEST_F(KelmetRules, HotProfileAtStartLocksMainOnGprsAndOffersTheOtherChannelsAsReserve)
{
    EXPECT_EQ(Items(form.MainChannelComboBox), QStringList({kVoice, kGprs, kCsd}));
    EXPECT_EQ(form.MainChannelComboBox->currentText(), kGprs);
    EXPECT_FALSE(form.MainChannelComboBox->isEnabled());
    // The reserve list is kNone followed by the main items without the current main channel, here
    // GPRS.
    EXPECT_EQ(Items(form.ReserveChannelComboBox), QStringList({kNone, kVoice, kCsd}));
    EXPECT_EQ(form.ReserveChannelComboBox->currentText(), kNone);
    // The frame owned by Form() must be the hot kind, and the widget placed in TransmitChannelGB
    // must wrap that same object.
    auto* frame = dynamic_cast<THotAutoTestProfileFrame*>(form.Form().AutoTestFrame.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(form.AutoTestFrame->parentWidget(), form.TransmitChannelGB);
    EXPECT_EQ(form.AutoTestFrame->Frame(), frame);
    EXPECT_FALSE(form.AutoTestFrame->ReserveAutoTestCB->isEnabled()) << "no reserve channel, no reserve auto-test";
    // A fresh hot frame starts with a main period of 30 and no reserve period.
    EXPECT_EQ(frame->GetMainAutoTestTime(), 30u);
    EXPECT_EQ(frame->GetReserveAutoTestTime(), 0u);
}

TEST_F(KelmetRules, ChannelListsExcludeEachOther)
{
    // In each case main and reserve are picked first and main is then changed to newMain; offered
    // is the expected reserve list afterwards, and kept is the reserve selection left standing.
    struct Case {
        QString main, reserve, newMain;
        QStringList offered;
        QString kept;
    };
    // Tracing the first case: with main GPRS and reserve Voice, switching main to Voice drops
    // Voice from the reserve list (None, GPRS, CSD), so the reserve falls back to None. In the
    // second case the new main GPRS does not clash with CSD, so CSD stays.
    const Case cases[] = {
        {kGprs, kVoice, kVoice, {kNone, kGprs, kCsd}, kNone},
        {kVoice, kCsd, kGprs, {kNone, kVoice, kCsd}, kCsd},
        {kVoice, kCsd, kCsd, {kNone, kVoice, kGprs}, kNone},
        {kCsd, kGprs, kVoice, {kNone, kGprs, kCsd}, kGprs},
    };
    form.WorkProfileComboBox->setCurrentIndex(kCold);  // the main list is free to change
    for (const Case& c : cases) {
        SCOPED_TRACE((c.main + " / " + c.reserve + " -> " + c.newMain).toStdString());
        Pick(form.MainChannelComboBox, c.main);
        Pick(form.ReserveChannelComboBox, c.reserve);
        // This guards the setup; if the reserve pick did not take, the checks after the main
        // change would prove nothing.
        ASSERT_EQ(form.ReserveChannelComboBox->currentText(), c.reserve);
        Pick(form.MainChannelComboBox, c.newMain);
        EXPECT_EQ(Items(form.ReserveChannelComboBox), c.offered);
        EXPECT_EQ(form.ReserveChannelComboBox->currentText(), c.kept);
        // The reserve auto-test box is enabled exactly when a reserve channel other than kNone
        // remains selected.
        EXPECT_EQ(form.AutoTestFrame->ReserveAutoTestCB->isEnabled(), c.kept != kNone);
    }
}

TEST_F(KelmetRules, LeavingTheHotProfileUnlocksTheMainChannelAndKeepsGprs)
{
    // The order warm, hot, cold tests unlocking, locking again and unlocking, and shows that
    // passing through hot leaves the main channel on GPRS.
    for (int profile : {kWarm, kHot, kCold}) {
        form.WorkProfileComboBox->setCurrentIndex(profile);
        EXPECT_EQ(form.MainChannelComboBox->isEnabled(), profile != kHot);
        EXPECT_EQ(form.MainChannelComboBox->currentText(), kGprs);
    }
    EXPECT_NE(dynamic_cast<TColdAutoTestProfileFrame*>(form.Form().AutoTestFrame.get()), nullptr);
    // Each profile change must delete the previous frame widget, not just hide it.
    EXPECT_EQ(form.TransmitChannelGB->findChildren<AutoTestFrameWidget*>().size(), 1) << "the old frames are gone";
}

TEST_F(KelmetRules, EveryProfileChangeStartsANewFrameWithItsPeriodsOff)
{
    form.WorkProfileComboBox->setCurrentIndex(kWarm);
    Pick(form.ReserveChannelComboBox, kVoice);
    // 5 * 3600 = 18000 seconds on both periods, so a value carried over into the next frame would
    // show as non-zero.
    form.Form().AutoTestFrame->SetMainAutoTestTime(5 * 3600);
    form.Form().AutoTestFrame->SetReserveAutoTestTime(5 * 3600);
    ASSERT_EQ(form.Form().AutoTestFrame->GetReserveAutoTestTime(), 5u * 3600);

    form.WorkProfileComboBox->setCurrentIndex(kCold);
    // The frame is of the same kind as before, so a zero after this switch shows that it was
    // rebuilt and not reused.
    form.WorkProfileComboBox->setCurrentIndex(kWarm);  // back to the same kind through another
    auto* frame = dynamic_cast<TWarmAutoTestProfileFrame*>(form.Form().AutoTestFrame.get());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetMainAutoTestTime(), 0u);
    EXPECT_EQ(frame->GetReserveAutoTestTime(), 0u);
    // Reserve Voice is still selected after both changes, so the new frame's reserve box comes up
    // enabled.
    EXPECT_TRUE(form.AutoTestFrame->ReserveAutoTestCB->isEnabled()) << "follows the reserve channel";
}

// This test is built without the fixture, so FillMainChannelList is never called.
TEST(KelmetRulesAtStart, HotProfileBeforeTheMainListIsFilledLeavesBothListsEmpty)
{
    TKelmetWindow form;
    form.WorkProfileComboBox->setCurrentIndex(kHot);
    EXPECT_NE(form.AutoTestFrame, nullptr);
    // -1 is the combo box's index when nothing is selected.
    EXPECT_EQ(form.MainChannelComboBox->currentIndex(), -1);
    EXPECT_FALSE(form.MainChannelComboBox->isEnabled());
    EXPECT_EQ(form.ReserveChannelComboBox->count(), 0);
}

TEST_F(KelmetRules, SubscriberNumberIsFilledWithZerosToFourDigits)
{
    // A commit pads with leading zeros to four digits: "" becomes "0000", and a fifth digit is
    // dropped, so "12345" shows "1234".
    const std::pair<const char*, const char*> cases[] = {{"12", "0012"}, {"7", "0007"}, {"", "0000"},
                                                         {"1234", "1234"}, {"12345", "1234"}};
    for (const auto& [typed, shown] : cases) {
        TypeAndCommit(form.SubscriberNumberEdit, QString::fromLatin1(typed));
        EXPECT_EQ(form.SubscriberNumberEdit->text(), QString::fromLatin1(shown)) << typed;
    }
}

TEST_F(KelmetRules, PhoneNumbersStopAtTwentyCharacters)
{
    // These are exactly twenty characters; typing two more checks that the excess is refused.
    const QString twenty = QStringLiteral("+7912345678901234567");
    for (MaskedEdit* phone : {form.CIDPhone1Edit, form.CIDPhone2Edit, form.CSDPhone1Edit, form.CSDPhone2Edit}) {
        SCOPED_TRACE(phone->objectName().toStdString());
        TypeOver(phone, twenty + "89");
        EXPECT_EQ(phone->text(), twenty) << "typing stops at 20";
        // Typing "5" over a full selection would normally leave one character, but the expectation
        // below keeps all twenty.
        phone->selectAll();
        QTest::keyClicks(phone, "5");
        EXPECT_EQ(phone->text(), twenty) << "even over a selection";
        phone->deselect();
        // This moves the cursor to the end without selecting, so Backspace removes only the last
        // character and 19 remain.
        phone->end(false);
        QTest::keyClick(phone, Qt::Key_Backspace);
        EXPECT_EQ(phone->text(), twenty.left(19)) << "Backspace still works";

        // Twenty-five digits on the clipboard; a paste into the cleared edit keeps the first
        // twenty.
        QApplication::clipboard()->setText(QStringLiteral("1234567890123456789012345"));
        phone->clear();
        QTest::keyClick(phone, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(phone->text(), QStringLiteral("12345678901234567890")) << "a paste is cut to 20";
        // Twenty-four characters set by code are also cut to twenty, so the limit is not only on
        // keyboard input.
        phone->setText(QStringLiteral("+79123456789012345678901"));
        EXPECT_EQ(phone->text().size(), 20) << "so is a longer text set by code";
    }
}

// Committing a lone "+" is refused and the edit goes back to the last committed text; an empty
// commit is accepted and becomes that text.
TEST_F(KelmetRules, LonePlusInAPhoneNumberIsUndoneAndEmptyIsAccepted)
{
    MaskedEdit* phone = form.CSDPhone2Edit;
    phone->setText(QStringLiteral("+74951234567"));
    TypeAndCommit(phone, "+");
    EXPECT_EQ(phone->text(), QStringLiteral("+74951234567"));
    TypeAndCommit(phone, "");
    EXPECT_EQ(phone->text(), QString());
    TypeAndCommit(phone, "+");
    EXPECT_EQ(phone->text(), QString()) << "back to the committed empty number";
}

TEST_F(KelmetRules, EverySpinEditRevertsTextThatIsNoWholeNumber)
{
    // This finds every SpinEdit in the window, including those inside the auto-test frame, which
    // the loop skips by checking the grandparent.
    const QList<SpinEdit*> spins = form.findChildren<SpinEdit*>();
    int checked = 0;
    for (SpinEdit* spin : spins) {
        if (qobject_cast<AutoTestFrameWidget*>(spin->parentWidget()->parentWidget()))
            continue;  // the frame's own edits have their own tests
        SCOPED_TRACE(spin->objectName().toStdString());
        const int before = spin->value();
        // "1O" ends in the letter O, so it is not a whole number; the commit must restore both the
        // value and the shown text.
        TypeAndCommit(spin, "1O");
        EXPECT_EQ(spin->value(), before);
        EXPECT_EQ(spin->displayText(), QString::number(before));
        ++checked;
    }
    // 17 equals the number of rows in SpinEditsHaveTheirPagesRangesAndInitialValues; adding or
    // removing a SpinEdit outside the frame changes it.
    EXPECT_EQ(checked, 17);
}

TEST_F(KelmetRules, ShowingTheGprsPageGivesTheHiddenAutotestIntervalAUsableValue)
{
    // 0 is below the edit's minimum of 20 and becomes 20 when the page is shown; 300 is already
    // usable and is kept. Each round starts on the info page, so the GPRS page is shown anew.
    for (const auto& [before, after] : {std::pair{0, 20}, std::pair{300, 300}}) {
        form.PageContol->setCurrentWidget(form.InfoTabSheet);
        form.GPRSAutotestTimeSEdit->setValue(before);
        // The edit is disabled beforehand, so the isEnabled check proves that showing the page
        // enables it.
        form.GPRSAutotestTimeSEdit->setEnabled(false);
        form.PageContol->setCurrentWidget(form.GPRSTabSheet);
        EXPECT_EQ(form.GPRSAutotestTimeSEdit->value(), after);
        EXPECT_TRUE(form.GPRSAutotestTimeSEdit->isEnabled());
    }
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// The same window shown and focused, for what only happens with real keyboard focus.
struct KelmetRulesShown : KelmetRules {
    KelmetRulesShown()
    {
        form.show();
        form.activateWindow();
        // The tests assert this first, because key clicks sent to QApplication::focusWidget() need
        // an active window.
        focused = QTest::qWaitForWindowActive(&form);
    }
    bool focused = false;
};

TEST_F(KelmetRulesShown, LeavingAnEditWithTabCommitsIt)
{
    ASSERT_TRUE(focused);
    // The edits can only take focus on a visible page.
    form.PageContol->setCurrentWidget(form.CommonTabSheet);
    form.SubscriberNumberEdit->setFocus();
    TypeOver(form.SubscriberNumberEdit, "42");
    // Tab goes to the focused widget, which must be the edit, so leaving it commits the typed
    // text.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(form.SubscriberNumberEdit->text(), QStringLiteral("0042"));

    form.ResponseTimeSEdit->setFocus();
    // 9 is above ResponseTimeSEdit's maximum of 5, so leaving with Tab clamps the value to 5 and
    // still moves focus on.
    TypeOver(form.ResponseTimeSEdit, "9");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_FALSE(form.ResponseTimeSEdit->hasFocus());
    EXPECT_EQ(form.ResponseTimeSEdit->value(), 5);
}

TEST_F(KelmetRulesShown, ChangingTheProfileWhileTypingInTheFrameDropsTheOldFrameSafely)
{
    ASSERT_TRUE(focused);
    form.PageContol->setCurrentWidget(form.CommonTabSheet);
    ASSERT_NE(dynamic_cast<THotAutoTestProfileFrame*>(form.Form().AutoTestFrame.get()), nullptr);
    // This focuses an edit inside the hot frame and leaves uncommitted text in it, so the frame is
    // destroyed while its child holds focus.
    SpinEdit* minutes = form.AutoTestFrame->PeriodEdit("MainMinutesSEdit");
    minutes->setFocus();
    TypeOver(minutes, "7");
    form.WorkProfileComboBox->setCurrentIndex(kWarm);
    // Lets queued events, such as focus changes or deferred deletion of the old frame, run before
    // the checks.
    QApplication::processEvents();
    EXPECT_NE(dynamic_cast<TWarmAutoTestProfileFrame*>(form.Form().AutoTestFrame.get()), nullptr);
    // The typed 7 is not carried into the new warm frame.
    EXPECT_EQ(form.Form().AutoTestFrame->GetMainAutoTestTime(), 0u);
}

}  // namespace
}  // namespace ostrel

namespace ostrel {
namespace {

// A frame whose reserve switch fails, as a broken frame would.
class FailingFrame : public THotAutoTestProfileFrame {
public:
    // The window makes this call when the reserve channel changes, so every reserve pick reaches
    // the throw.
    void SetReserveAutoTestEnabled(bool) override { throw Exception("EFrameError", "reserve switch failed"); }
};

TEST_F(KelmetRules, HandlerFailureIsLoggedUnderItsLabelAndTheWindowGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // ErrorLogFileName is global; the saved name is put back after the log is read.
    const std::string savedLog = ErrorLogFileName;
    ErrorLogFileName = dir.filePath(QStringLiteral("ErrorLog.log")).toStdString();

    form.ShowAutoTestFrame(nullptr);  // the window lets go of the frame before it goes
    // FailingFrame is only installed as the owned frame; it is not placed in the window.
    form.Form().AutoTestFrame = std::make_unique<FailingFrame>();
    Pick(form.ReserveChannelComboBox, kVoice);
    // The selection still takes effect even though the handler threw.
    EXPECT_EQ(form.ReserveChannelComboBox->currentText(), kVoice);

    QFile log(QString::fromStdString(ErrorLogFileName));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    // The log entry carries the handler's label, matched byte for byte as the window writes it.
    EXPECT_TRUE(lines.contains("TKelmetMainForm.OnReserveChanneComboBoxlPropertiesChange")) << lines.toStdString();
    EXPECT_TRUE(lines.contains("reserve switch failed"));
    ErrorLogFileName = savedLog;
}

}  // namespace
}  // namespace ostrel
