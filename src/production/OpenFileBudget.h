#pragma once
// Whether this process may open enough files for the buttons it is asked to serve at once, said
// before any of them is touched rather than found out button by button.

#include <cstddef>
#include <string>

namespace ostrel::production {

// A button holds its port open (and now and then a log or a backup file); the process itself
// holds its logs, the records database, the device sources and the terminal.
inline constexpr std::size_t kFilesPerButton = 2;
inline constexpr std::size_t kFilesOfTheProcess = 32;

// How many buttons the process can serve at once, after raising its limit as far as it may.
std::size_t ButtonsServableAtOnce(std::size_t wanted);

// Why these many buttons cannot be served at once ("32 buttons need about 96 open files; this
// process may open 64 (ulimit -n): 16 can be served at once"); empty when they can.
std::string OpenFilesProblem(std::size_t buttons);

}  // namespace ostrel::production
