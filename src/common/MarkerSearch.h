#pragma once
// Finds a marker in a file and takes the text after it: from the byte after the first occurrence
// of the marker up to the next NUL byte or the end of the file. Both the program files' version
// marker and the firmware images' "VERSW=" are read this way.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

namespace ostrel {

// Files are read in blocks of this size, so a large file never sits in memory whole.
inline constexpr std::size_t kMarkerSearchBlockBytes = 64 * 1024;
// A text after a marker longer than this is cut here: version texts are a few dozen bytes, and a
// marker followed by megabytes without a NUL must not fill memory.
inline constexpr std::size_t kMaxMarkerTextBytes = 1024;

// The text after the first occurrence of marker (which must not be empty or hold a NUL), or
// nothing when the stream holds no marker. A read error throws ostrel::Exception.
std::optional<std::string> FindMarkerText(std::istream& in, std::string_view marker,
                                          std::size_t blockBytes = kMarkerSearchBlockBytes);

}  // namespace ostrel
