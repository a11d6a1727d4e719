#pragma once
// A program file's version resource: Windows programs carry their version there (FileVersion in
// the string table of the first translation that has one). Linux programs have no such resource;
// GetFileVersion then reads the embedded version marker.

#include <optional>
#include <string>

namespace ostrel {

// The full version text ("1.0.0.1"), or nullopt when the file has no version resource or none of
// its translations names a FileVersion.
std::optional<std::string> VersionResourceText(const std::string& path);

}  // namespace ostrel
