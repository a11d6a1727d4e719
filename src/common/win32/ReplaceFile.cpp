// Replacing a file on Windows: the content goes to a temporary file beside the target, is flushed
// to the disk, and MoveFileExW puts it in the target's place. A failure at any step leaves the
// previous file as it was.

#include "common/ReplaceFile.h"

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "common/win32/WideText.h"

namespace ostrel {

namespace {

// Names tried for the temporary file before giving up (one left by an earlier run takes a name).
constexpr int kTemporaryNameAttempts = 100;

// Writes everything, in pieces that fit a DWORD.
bool WriteAll(HANDLE file, std::string_view content) {
    constexpr std::size_t kMaxPiece = std::numeric_limits<DWORD>::max() / 2;
    while (!content.empty()) {
        const DWORD piece = static_cast<DWORD>(std::min(content.size(), kMaxPiece));
        DWORD written = 0;
        if (!WriteFile(file, content.data(), piece, &written, nullptr) || written == 0)
            return false;
        content.remove_prefix(written);
    }
    return true;
}

}  // namespace

// A new file takes the access rights its folder passes on (on Windows those, not a mode, decide
// who may read it), so access plays no part here.
std::string ReplaceFileContents(const std::string& path, std::string_view content, NewFileAccess) {
    // Beside the target, so that the move cannot cross volumes; always a new file (CREATE_NEW), so
    // that nothing placed under the name beforehand is written through or taken over.
    std::string temporary;
    std::wstring temporaryName;
    HANDLE file = INVALID_HANDLE_VALUE;
    DWORD createError = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE &&
                          createError == ERROR_FILE_EXISTS; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
        temporaryName = win32::WideFromUtf8(temporary);
        file = CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
        createError = GetLastError();
    }
    if (file == INVALID_HANDLE_VALUE)
        return "cannot create " + temporary + ": " + win32::SystemErrorText(createError);
    const bool written = WriteAll(file, content) && FlushFileBuffers(file);
    const DWORD writeError = GetLastError();
    CloseHandle(file);
    if (!written) {
        DeleteFileW(temporaryName.c_str());
        return "cannot write " + temporary + ": " + win32::SystemErrorText(writeError);
    }
    if (!MoveFileExW(temporaryName.c_str(), win32::WideFromUtf8(path).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD moveError = GetLastError();
        DeleteFileW(temporaryName.c_str());
        return "cannot replace " + path + ": " + win32::SystemErrorText(moveError);
    }
    return {};
}

std::string ReplaceFileProblem(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(win32::WideFromUtf8(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return "cannot replace " + path + ": it is a folder";
    const std::filesystem::path folder = std::filesystem::path(win32::WideFromUtf8(path)).parent_path();
    const std::string problem = NewFileFolderProblem(folder.empty() ? "." : win32::Utf8FromWide(folder.wstring()));
    return problem.empty() ? problem : "cannot create " + path + ": " + problem;
}

std::string NewFileFolderProblem(const std::string& folder) {
    const std::wstring wide = win32::WideFromUtf8(folder);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return "the folder " + folder + " does not exist";
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
        return folder + " is not a folder";
    // Whether the folder takes a new file shows only by making one, gone again when closed.
    const std::wstring probe = wide + L"\\.ostrel-probe-" + std::to_wstring(GetCurrentProcessId());
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "the folder " + folder + " takes no new file (" + win32::SystemErrorText(GetLastError()) + ")";
    CloseHandle(file);
    return {};
}

}  // namespace ostrel
