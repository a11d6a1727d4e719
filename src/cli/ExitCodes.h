#pragma once
// The exit codes of the command line; scripts depend on them, so they never change meaning.

namespace ostrel::cli {

enum ExitCode : int {
    kExitDone = 0,
    kExitRefused = 1,      // the button refused something, or an update did not end in success
    kExitBadInput = 2,     // usage error, or a settings file / image / value that cannot be used
    kExitNoButton = 3,     // no button, several without --port, or the button went away
    kExitNoAnswer = 4,     // the button did not answer within the time-out
    kExitInterrupted = 130,  // Ctrl-C (SIGINT) or SIGTERM ended the command, as a shell reports it
};

}  // namespace ostrel::cli
