/*
 * Turns a line edit into a display-only field whose disabled look keeps normal text colours.
 */
#include "platform/qt/widgets/InfoEdit.h"

#include <QLineEdit>
#include <QPalette>

namespace ostrel {

void MakeInfoEdit(QLineEdit& edit) {
    edit.setReadOnly(true);
    edit.setEnabled(false);
    edit.setFocusPolicy(Qt::NoFocus);
    edit.setAlignment(Qt::AlignCenter);
    QPalette palette = edit.palette();
    // Only the Disabled group needs these colours, since setEnabled(false) above puts the edit in
    // it.
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::WindowText));
    palette.setColor(QPalette::Disabled, QPalette::Base, palette.color(QPalette::Active, QPalette::Button));
    edit.setPalette(palette);
}

}  // namespace ostrel
