/*
 * Turns the window's style flags into a Qt message box, with one part of the flags picking the
 * icon and the other the buttons; the box is shown modally over its parent.
 */
#include "configurator/qt/KelmetMessageBox.h"

#include <QMessageBox>

namespace ostrel {

namespace {
// Icon flags are compared only within bits 4 to 7 and button flags only within bits 0 to 3, so one
// int carries both; a value that matches no case gives no icon or a lone OK button.
constexpr int kIconMask = 0xF0;
constexpr int kButtonMask = 0x0F;

QMessageBox::Icon IconOf(int flags)
{
    switch (flags & kIconMask) {
    case kMessageBoxIconError: return QMessageBox::Critical;
    case kMessageBoxIconQuestion: return QMessageBox::Question;
    case kMessageBoxIconWarning: return QMessageBox::Warning;
    case kMessageBoxIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons ButtonsOf(int flags)
{
    switch (flags & kButtonMask) {
    case kMessageBoxOkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case kMessageBoxYesNo: return QMessageBox::Yes | QMessageBox::No;
    default: return QMessageBox::Ok;
    }
}
}  // namespace

void ShowModalMessageBox(QWidget* parent, const QString& caption, const QString& text, int flags)
{
    QMessageBox box(IconOf(flags), caption, text, ButtonsOf(flags), parent);
    box.exec();
}

}  // namespace ostrel
