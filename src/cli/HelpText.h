#pragma once
// The texts of --help.

#include <string>

namespace ostrel::cli {

std::string UsageText();
// Where this run's logs go, for the end of the usage.
std::string LogPlacesText(const std::string& logDir);
// The help of one command; UsageText() for a name that is not a command.
std::string CommandHelp(const std::string& command);

}  // namespace ostrel::cli
