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

// Makes the log folder (and what is missing above it) when it does not exist; the folder made
// here is the owner's only. An existing folder is left as it is. False when it cannot be made.
bool MakeLogFolder(const std::string& folder);

}  // namespace ostrel
