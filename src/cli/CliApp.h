#pragma once
// The ostrel command line as a function: parses the arguments, names the logs, runs the command
// and gives its exit code. main() calls it with the real environment, tests with their own.

#include <string>
#include <vector>

#include "cli/CliEnvironment.h"

namespace ostrel::cli {

// args without the program name.
int RunCli(const std::vector<std::string>& args, CliEnvironment& env);

}  // namespace ostrel::cli
