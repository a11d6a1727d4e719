#pragma once
// Refilling a fixed list the way the settings rules expect: emptying a list with a selection is one
// selection change (to none); adding the new items selects nothing (a plain QComboBox would
// select its first item), so the caller's following pick is always a change the handlers see.

#include <QStringList>

class QComboBox;

namespace ostrel {

void ReplaceComboItems(QComboBox& comboBox, const QStringList& items);

}  // namespace ostrel
