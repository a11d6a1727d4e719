#include "configurator/qt/widgets/ComboBoxItems.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ostrel {

void ReplaceComboItems(QComboBox& comboBox, const QStringList& items, const QVariantList& data)
{
    comboBox.setCurrentIndex(-1);  // the one change event of emptying the list
    const QSignalBlocker quiet(comboBox);
    comboBox.clear();
    for (qsizetype i = 0; i < items.size(); ++i)
        comboBox.addItem(items[i], data.value(i));
    comboBox.setCurrentIndex(-1);
}

}  // namespace ostrel
