#pragma once
// A line of information in a window (a version, the model): shown, never edited or focused.

class QLineEdit;

namespace ostrel {

// Makes edit read-only, disabled and unfocusable, its text centred, and keeps it as readable as
// any text: the window-text colour on the button-face colour, not the greyed look of a disabled
// edit.
void MakeInfoEdit(QLineEdit& edit);

}  // namespace ostrel
