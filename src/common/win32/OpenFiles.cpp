#include "common/OpenFiles.h"

namespace ostrel {

// A COM port is a handle, and a process's handles have no limit a batch could reach.
OpenFileRoom EnsureOpenFileRoom(std::size_t) { return {static_cast<std::size_t>(-1), 0}; }

}  // namespace ostrel
