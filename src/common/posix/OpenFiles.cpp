/*
 * Raises the soft limit on open descriptors toward the wanted count, capped by the hard limit. It
 * reports the resulting limit with the number of descriptors open now, counted from the entries of
 * /proc/self/fd.
 */
#include "common/OpenFiles.h"

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>

namespace ostrel {

OpenFileRoom EnsureOpenFileRoom(std::size_t wanted) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return {};
    const auto want = static_cast<rlim_t>(wanted);
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < want) {
        rlimit raised = limit;
        // With a soft limit of 1024 and a hard limit of 4096, wanting 2000 gives 2000 and wanting
        // 8000 gives 4096.
        raised.rlim_cur = limit.rlim_max == RLIM_INFINITY ? want : std::min(want, limit.rlim_max);
        // If setrlimit fails, the old limit is what gets reported.
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
    }
    OpenFileRoom room;
    // An unlimited soft limit is reported as the largest size_t.
    room.limit = limit.rlim_cur == RLIM_INFINITY ? static_cast<std::size_t>(-1) : static_cast<std::size_t>(limit.rlim_cur);
    std::error_code error;
    // A listing that fails stops the count where it got to, with no error returned.
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error))
        ++room.open;
    return room;
}

}  // namespace ostrel
