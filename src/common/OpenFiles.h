#pragma once
// The files a process may have open at once. Every button a batch or a station serves holds its
// port open; with a hub tower of buttons the usual limit of the shell (ulimit -n) can be reached.

#include <cstddef>

namespace ostrel {

struct OpenFileRoom {
    std::size_t limit = 0;  // how many files the process may have open now
    std::size_t open = 0;   // how many it has open
};

// Raises the process's limit towards wanted when it is lower (never above what the system allows
// it) and tells the limit in place and the files open now. Where no such limit applies to ports
// (Windows), the limit is the largest number there is.
OpenFileRoom EnsureOpenFileRoom(std::size_t wanted);

}  // namespace ostrel
