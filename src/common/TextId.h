#pragma once
// Marks a user text of the Qt-free code for translation. The Russian text is its own id: the code
// passes it on unchanged, and a caller with Qt shows QCoreApplication::translate(context, text).
// The translation tools read OSTREL_TEXT as they read QT_TRANSLATE_NOOP (scripts/update-translations).

#define OSTREL_TEXT(context, text) text
