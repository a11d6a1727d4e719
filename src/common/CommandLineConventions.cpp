/*
 * Turns an ArgumentsOutcome into output and an exit code. VersionLine and UsageErrorText build the
 * texts. AnswerInsteadOfRunning prints help or version text to standard output and an error,
 * framed by UsageErrorText, to standard error.
 */
#include "common/CommandLineConventions.h"

#include <cstdio>

#include "common/CommonUtils.h"

namespace ostrel {

std::string VersionLine(std::string_view program) {
    return std::string(program) + " " + ProgramShortVersion() + "\n";
}

std::string UsageErrorText(std::string_view program, std::string_view message) {
    const std::string name(program);
    return name + ": " + std::string(message) + "\nTry '" + name + " --help' for more information.\n";
}

std::optional<int> AnswerInsteadOfRunning(std::string_view program, const ArgumentsOutcome& outcome) {
    switch (outcome.kind) {
    case ArgumentsOutcome::Kind::Run:
        return std::nullopt;
    case ArgumentsOutcome::Kind::Help:
    case ArgumentsOutcome::Kind::Version:
        std::fputs(outcome.text.c_str(), stdout);
        std::fflush(stdout);
        return 0;
    case ArgumentsOutcome::Kind::Error:
        std::fputs(UsageErrorText(program, outcome.text).c_str(), stderr);
        return kExitUsage;
    }
    // Reached only when kind holds a value outside the four enumerators; such a value is treated
    // like Run.
    return std::nullopt;
}

}  // namespace ostrel
