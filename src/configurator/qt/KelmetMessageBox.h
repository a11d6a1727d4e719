#pragma once
// The window's modal message box, with the style flags of KelmetView.h.

#include <QString>

#include "configurator/KelmetView.h"  // the style flags

class QWidget;

namespace ostrel {

// Shows the box modally over parent and returns when the user has closed it.
void ShowModalMessageBox(QWidget* parent, const QString& caption, const QString& text, int flags);

}  // namespace ostrel
