/*
 * Turns a button count into a file count, asks EnsureOpenFileRoom for that room, and divides what
 * the limit leaves over by the files per button.
 */
#include "production/OpenFileBudget.h"

#include <algorithm>

#include "common/OpenFiles.h"

namespace ostrel::production {

namespace {
std::size_t FilesFor(std::size_t buttons) { return kFilesOfTheProcess + buttons * kFilesPerButton; }

std::size_t Servable(const OpenFileRoom& room) {
    // With limit 64 and 10 open, 32 count as used: (64 - 32) / 2 = 16 buttons. A limit not above
    // that gives 0 rather than wrapping.
    const std::size_t used = std::max(room.open, kFilesOfTheProcess);
    return room.limit > used ? (room.limit - used) / kFilesPerButton : 0;
}
}  // namespace

std::size_t ButtonsServableAtOnce(std::size_t wanted) { return Servable(EnsureOpenFileRoom(FilesFor(wanted))); }

std::string OpenFilesProblem(std::size_t buttons) {
    const OpenFileRoom room = EnsureOpenFileRoom(FilesFor(buttons));
    const std::size_t servable = Servable(room);
    if (servable >= buttons) return {};
    return std::to_string(buttons) + " buttons need about " + std::to_string(FilesFor(buttons)) +
           " open files; this process may open " + std::to_string(room.limit) + " (ulimit -n): " +
           std::to_string(servable) + " can be served at once; nothing was done";
}

}  // namespace ostrel::production
