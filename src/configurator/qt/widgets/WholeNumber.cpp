/*
 * Hands a widget's text, as a standard string, to the std::string ParseWholeNumber overload.
 */
#include "configurator/qt/widgets/WholeNumber.h"

#include "configurator/ControlStates.h"

namespace ostrel {

std::optional<int> ParseWholeNumber(const QString& text) { return ParseWholeNumber(text.toStdString()); }

}  // namespace ostrel
