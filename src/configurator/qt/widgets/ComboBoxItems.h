#pragma once
// Refilling a fixed list the way the settings rules expect: emptying a list with a selection is one
// selection change (to none); adding the new items selects nothing (a plain QComboBox would
// select its first item), so the caller's following pick is always a change the handlers see.

#include <QStringList>
#include <QVariantList>

class QComboBox;

namespace ostrel {

// data: each item's data, by position (none where it is shorter).
void ReplaceComboItems(QComboBox& comboBox, const QStringList& items, const QVariantList& data = {});

}  // namespace ostrel
