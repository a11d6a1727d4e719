#pragma once
// What every program's command line does alike: -V/--version prints "NAME VERSION"; -h/--help prints
// the help; both go to standard output and end the program with 0. A command line that cannot be
// used is named in one line on standard error, followed by a hint to --help, and ends the program
// with kExitUsage.

#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

inline constexpr int kExitUsage = 2;

// "NAME VERSION\n" with the version the window captions show.
std::string VersionLine(std::string_view program);

// "NAME: MESSAGE\nTry 'NAME --help' for more information.\n"
std::string UsageErrorText(std::string_view program, std::string_view message);

// What the command line asks for before the program does anything.
struct ArgumentsOutcome {
    enum class Kind { Run, Help, Version, Error };
    Kind kind = Kind::Run;
    std::string text;  // Help: the help; Version: the version line; Error: what is wrong
};

// Prints the help, the version or the error as above and gives the exit code; nothing for Run.
std::optional<int> AnswerInsteadOfRunning(std::string_view program, const ArgumentsOutcome& outcome);

}  // namespace ostrel
