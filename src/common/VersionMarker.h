#pragma once
// The version marker embedded in every program file: the prefix below, the four-field program
// version and a NUL. GetFileVersion finds it in a file on disk.

#include <cstddef>
#include <string_view>

namespace ostrel {

// Defined next to WriteErrorLog, in the object file every program pulls in.
extern const char kFileVersionMarker[];
inline constexpr std::size_t kFileVersionMarkerPrefixLength = 19;  // "OSTREL-FILEVERSION="

// The prefix, taken from the marker itself: spelling it out again would put a second copy into
// the program file, and a search would find that copy (with no version after it) first.
std::string_view FileVersionMarkerPrefix();

}  // namespace ostrel
