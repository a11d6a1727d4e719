/*
 * Checks an integer spin edit set to the range 1 to 5 with value 3. A value set by code is kept
 * even outside the range. Typed text is clamped before the validate handler sees it, and it is
 * refused when it is no number or the handler raises the error flag. Pending text commits on
 * request or on focus loss, but only once. Arrow keys and stepBy stay inside the range and commit
 * at once.
 */
#include "configurator/qt/widgets/SpinEdit.h"

#include "configurator/qt/UserInput.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::TypeAndCommit;
using testing::TypeOver;

struct SpinEditFixture : ::testing::Test {
    SpinEditFixture()
    {
        edit.setRange(1, 5);
        edit.setValue(3);
    }
    SpinEdit edit;
};

TEST_F(SpinEditFixture, ValueSetByCodeIsKeptOutsideTheRangeAndRangeChangesLeaveItAlone)
{
    // setValue does not clamp: 0 lies below 1 to 5 and 70000 above 10 to 20, and setRange leaves
    // the value as it was.
    edit.setValue(0);
    EXPECT_EQ(edit.value(), 0);
    EXPECT_EQ(edit.displayText(), "0");
    edit.setValue(70000);
    edit.setRange(10, 20);
    EXPECT_EQ(edit.value(), 70000);
    EXPECT_EQ(edit.displayText(), "70000");
}

// Holds the typed string, the text the handler should receive after clamping, and the value
// expected after commit.
struct TypedCase {
    const char* typed;
    const char* seenByHandler;
    int committed;
};

// Prints only the typed text, so gtest names each parameterised case by its input.
void PrintTo(const TypedCase& c, std::ostream* out) { *out << '"' << c.typed << '"'; }

class SpinEditTyping : public SpinEditFixture, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(SpinEditTyping, TypedValueIsBroughtIntoTheRangeBeforeTheHandlerSeesIt)
{
    QString seen;
    edit.setValidateHandler([&](SpinEdit&, QString& display, QString&, bool& error) {
        seen = display;
        error = false;
    });
    TypeAndCommit(&edit, QString::fromLatin1(GetParam().typed));
    EXPECT_EQ(edit.value(), GetParam().committed);
    EXPECT_EQ(edit.displayText(), QString::number(GetParam().committed));
    EXPECT_EQ(seen, QString::fromLatin1(GetParam().seenByHandler));
}

// For "9", 9 exceeds 5, so the handler sees "5" and 5 is committed; "-7" is raised to 1.
INSTANTIATE_TEST_SUITE_P(Cases, SpinEditTyping,
                         ::testing::Values(TypedCase{"4", "4", 4}, TypedCase{"9", "5", 5},
                                           TypedCase{"0", "1", 1}, TypedCase{"-7", "1", 1},
                                           // too large for a number: left as typed, then refused
                                           TypedCase{"99999999999", "99999999999", 3}));

TEST_F(SpinEditFixture, TextThatIsNoNumberComesBackAsTheCommittedValue)
{
    // Without a handler the edit's own check refuses it ...
    TypeAndCommit(&edit, "x1");
    EXPECT_EQ(edit.value(), 3);
    EXPECT_EQ(edit.displayText(), "3");
    // ... and a handler that raises the error flag refuses even a number.
    edit.setValidateHandler([](SpinEdit&, QString&, QString&, bool& error) { error = true; });
    TypeAndCommit(&edit, "2");
    EXPECT_EQ(edit.value(), 3);
    EXPECT_EQ(edit.displayText(), "3");
}

TEST_F(SpinEditFixture, HandlerMayReplaceTheDisplayText)
{
    edit.setValidateHandler([](SpinEdit&, QString& display, QString&, bool& error) {
        display = QStringLiteral("2");
        error = false;
    });
    TypeAndCommit(&edit, "5");
    // The handler's replacement "2" becomes the value, not the typed "5".
    EXPECT_EQ(edit.value(), 2);
}

TEST_F(SpinEditFixture, PendingTextIsCommittedOnRequestOrWhenLeavingTheEditButOnlyOnce)
{
    int validations = 0;
    edit.setValidateHandler([&](SpinEdit&, QString&, QString&, bool& error) {
        ++validations;
        error = false;
    });
    edit.commitPendingEdit();
    EXPECT_EQ(validations, 0) << "nothing typed, nothing to commit";

    TypeOver(&edit, "4");
    EXPECT_TRUE(edit.hasPendingEdit());
    EXPECT_EQ(edit.value(), 3) << "typing alone does not change the value";
    edit.commitPendingEdit();
    EXPECT_EQ(edit.value(), 4);
    EXPECT_EQ(validations, 1);

    TypeOver(&edit, "9");
    // A tab focus-out commits the pending "9", clamped to 5; the later commitPendingEdit finds
    // nothing pending.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &leave);
    EXPECT_EQ(edit.value(), 5);
    EXPECT_EQ(validations, 2);
    edit.commitPendingEdit();
    EXPECT_EQ(validations, 2);
}

TEST_F(SpinEditFixture, ArrowsStepInsideTheRangeAndCommitAtOnce)
{
    QSignalSpy changes(&edit, &SpinEdit::valueChanged);
    int validations = 0;
    edit.setValidateHandler([&](SpinEdit&, QString&, QString&, bool& error) {
        ++validations;
        error = false;
    });
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.value(), 4);
    edit.stepBy(10);
    EXPECT_EQ(edit.value(), 5);
    edit.setValue(0);  // below the range, as a settings record may hold
    edit.stepBy(1);
    EXPECT_EQ(edit.value(), 1);
    EXPECT_EQ(validations, 3);
    // There are four changes: Up to 4, stepBy(10) clamped to 5, setValue(0), and stepBy(1) to 1.
    // Only the three steps reach the handler.
    EXPECT_EQ(changes.count(), 4);
}

}  // namespace
}  // namespace ostrel
