/*
 * Checks a masked line edit driven by real key events. It covers typing filtered by the mask, the
 * validate handler run on Enter that may rewrite or refuse the text, and the fallback to the
 * committed text. It also covers a key-press handler that sees, and can cancel, each typed
 * character. Every test starts from the fixture's mask and committed text "+7912".
 */
#include "configurator/qt/widgets/MaskedEdit.h"

#include "configurator/qt/UserInput.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using testing::TypeAndCommit;
using testing::TypeOver;

struct MaskedEditFixture : ::testing::Test {
    MaskedEditFixture()
    {
        // The mask is an optional leading plus, then digits; the tests expect a lone plus to be
        // refused.
        edit.setEditMask(QStringLiteral(R"((\+)?\d+)"));
        edit.setText(QStringLiteral("+7912"));
    }
    MaskedEdit edit;
};

TEST_F(MaskedEditFixture, TypingIsHeldToTheMask)
{
    TypeOver(&edit, "+12a3-4");
    EXPECT_EQ(edit.text(), "+1234");
    TypeOver(&edit, "1+2");
    EXPECT_EQ(edit.text(), "12") << "a plus only in front";
}

TEST_F(MaskedEditFixture, CommitRunsTheHandlerWhichMayReplaceTheText)
{
    QString seen;
    edit.setValidateHandler([&](MaskedEdit& sender, QString& display, QString&, bool& error) {
        seen = display;
        EXPECT_EQ(sender.committedText(), "+7912");
        display = display + QStringLiteral("0");
        error = false;
    });
    TypeAndCommit(&edit, "555");
    EXPECT_EQ(seen, "555");
    EXPECT_EQ(edit.text(), "5550");
    EXPECT_EQ(edit.committedText(), "5550");
}

TEST_F(MaskedEditFixture, IncompleteTextOrARaisedErrorBringsBackTheCommittedText)
{
    TypeAndCommit(&edit, "+");  // no handler: a lone plus does not match
    EXPECT_EQ(edit.text(), "+7912");
    edit.setValidateHandler([](MaskedEdit&, QString&, QString&, bool& error) { error = true; });
    TypeAndCommit(&edit, "123");
    EXPECT_EQ(edit.text(), "+7912");
}

TEST_F(MaskedEditFixture, EmptyTextIsAccepted)
{
    TypeAndCommit(&edit, "");
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(edit.committedText(), "");
}

TEST_F(MaskedEditFixture, KeyPressHandlerSeesTypedCharactersAndCanCancelThem)
{
    QString seen;
    edit.setKeyPressHandler([&](MaskedEdit&, QChar& key) {
        // Backspace arrives as character 8 and is recorded as '<'; replacing the key with a null
        // QChar cancels a typed 9.
        seen.append(key == QChar(8) ? QChar('<') : key);
        if (key == QChar('9'))
            key = QChar();
    });
    edit.setCursorPosition(edit.text().size());
    QTest::keyClicks(&edit, "191");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Left);  // no character: the handler is not asked
    EXPECT_EQ(seen, "191<");
    // The typed 1 gives "+79121", the 9 is cancelled, the second 1 gives "+791211", and Backspace
    // takes it back to "+79121".
    EXPECT_EQ(edit.text(), "+79121");
}

}  // namespace
}  // namespace ostrel
