#pragma once
// How the window names a setting to the user: by the label of its control (with the page where
// two pages use the same label), or by its parameter name when the window shows no control for it.

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

namespace ostrel {

QString SettingLabel(std::string_view paramName);
// The labels of several settings, each once, in the order given, joined by the separator.
QString SettingLabels(const std::vector<std::string>& paramNames, const QString& separator = QStringLiteral(", "));

}  // namespace ostrel
