#pragma once
// Writing a file whole or not at all. A regular file (or the regular file a link leads to) is
// replaced: the content goes to a temporary file beside it, is synced, and is renamed over it, so
// a failed write or a power loss leaves either the old file or the new one. The replacement keeps
// the old file's permissions when the old file was the writer's (a settings file holds the GPRS
// password). Anything else that can be written - a pipe, a terminal, /dev/null - is written in
// place and never replaced.
//
// What another local user may have planted is refused with the reason, and nothing is written: a
// link of his (only the writer's own links and root's are followed), a pipe of his, and a file of
// his in a sticky folder everyone may write (/tmp). The result always belongs to the writer.

#include <string>
#include <string_view>

namespace ostrel {

// Who may read a file that does not exist yet; an existing file of the writer keeps its own
// permissions (another user's becomes the writer's alone).
enum class NewFileAccess {
    OwnerOnly,        // settings files: they hold passwords and phone numbers
    AsUmask,          // what the user's umask allows, as for any other file
    AlwaysOwnerOnly,  // a program's own secrets: owner only even when the old file allowed more
};

// Returns an error text ("cannot create ...", "cannot write ...", "cannot replace ..." and why), or
// empty when path now holds exactly content. The temporary file is removed when anything fails.
std::string ReplaceFileContents(const std::string& path, std::string_view content,
                                NewFileAccess access = NewFileAccess::OwnerOnly);

// Why ReplaceFileContents(path, ...) would fail, found without writing anything: the folder it
// goes in is missing, is no folder or takes no new file; path is a folder; its links go in a
// circle; it is refused as planted by another user. Empty when nothing is seen against it. Used to refuse an output before the work that
// produces its content (reading a button) rather than after.
std::string ReplaceFileProblem(const std::string& path);

// Why folder takes no new file: it is missing ("the folder X does not exist"), is no folder, or
// may not be written. Empty when it looks fine.
std::string NewFileFolderProblem(const std::string& folder);

}  // namespace ostrel
