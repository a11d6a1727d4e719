#pragma once
// Typing into the settings edits the way a user does: real key events, then Enter to commit.

#include <QKeySequence>
#include <QString>
#include <QTest>
#include <QWidget>

namespace ostrel::testing {

// Replaces the edit's whole text with what the user types, without committing.
inline void TypeOver(QWidget* edit, const QString& text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

// Types over the edit's text and presses Enter.
inline void TypeAndCommit(QWidget* edit, const QString& text)
{
    TypeOver(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

}  // namespace ostrel::testing
