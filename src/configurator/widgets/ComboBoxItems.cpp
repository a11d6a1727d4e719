#include "configurator/widgets/ComboBoxItems.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ostrel {

void ReplaceComboItems(QComboBox& comboBox, const QStringList& items)
{
    comboBox.setCurrentIndex(-1);  // the one change event of emptying the list
    const QSignalBlocker quiet(comboBox);
    comboBox.clear();
    comboBox.addItems(items);
    comboBox.setCurrentIndex(-1);
}

}  // namespace ostrel
