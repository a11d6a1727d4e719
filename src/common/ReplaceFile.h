#pragma once
// Replacing a file whole or not at all: the content goes to a temporary file beside the target,
// which is then renamed over it, so a failed write never destroys the previous file.

#include <string>
#include <string_view>

namespace ostrel {

// Returns an error text ("cannot create ...", "cannot write ...", "cannot replace ..."), or empty
// when path now holds exactly content. The temporary file is removed when anything fails.
std::string ReplaceFileContents(const std::string& path, std::string_view content);

}  // namespace ostrel
