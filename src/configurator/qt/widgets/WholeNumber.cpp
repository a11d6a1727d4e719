#include "configurator/qt/widgets/WholeNumber.h"

namespace ostrel {

std::optional<int> ParseWholeNumber(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return number;
}

}  // namespace ostrel

namespace ostrel {

void RevertUnlessWholeNumber(QString& displayValue, int committedValue)
{
    if (!ParseWholeNumber(displayValue))
        displayValue = QString::number(committedValue);
}

}  // namespace ostrel
