#pragma once
// Whole decimal numbers as the settings pages accept them (ParseWholeNumber of
// configurator/ControlStates.h), for the text of a widget.

#include <QString>

#include <optional>

namespace ostrel {

std::optional<int> ParseWholeNumber(const QString& text);

}  // namespace ostrel
