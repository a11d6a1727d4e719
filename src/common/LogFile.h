#pragma once
// The log files (the error log, the traffic log): lines of what passed between the programs and a
// button, for the eyes of the user who ran the program. They are his alone: a log file is made
// 0600 (an older, wider one of his is narrowed) and a log folder made here 0700. A log name that
// is a link, a pipe or another user's file is refused, so nothing planted beside the logs
// receives the lines.

#include <string>
#include <string_view>

namespace ostrel {

// Appends bytes to the log file at path, making it when missing. False with error set to the
// reason when it cannot.
bool AppendToLogFile(const std::string& path, std::string_view bytes, std::string& error);

// Who may read a file that AppendWhole makes.
enum class AppendedFileAccess {
    OwnerOnly,  // a log: its lines quote the buttons (made 0600, an older wider one narrowed)
    AsUmask,    // a report anyone the user's umask allows may read
};

// Appends bytes whole, or nothing: a write that fails part-way (a full disk) is cut back to where
// the file ended, so no half line is left for the next one to run into. headerWhenEmpty goes in
// first when the file is new or empty. The same refusals as for a log: a link, a pipe or another
// user's file at path is not written. False with error set to the reason when it cannot.
bool AppendWhole(const std::string& path, std::string_view headerWhenEmpty, std::string_view bytes,
                 AppendedFileAccess access, std::string& error);

// Makes the log folder (and what is missing above it) when it does not exist; the folder made
// here is the owner's only. An existing folder is left as it is. False when it cannot be made.
bool MakeLogFolder(const std::string& folder);

}  // namespace ostrel
