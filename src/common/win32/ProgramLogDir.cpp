// Where the logs go on Windows: the folder %OSTREL_LOG_DIR% names, else beside the program when its
// folder is writable (a portable install), else %LOCALAPPDATA%\ostrel (a program under Program
// Files cannot write its folder).

#include <windows.h>

#include <filesystem>
#include <string>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/win32/WideText.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

constexpr const wchar_t* kWriteProbePrefix = L".ostrel-write-probe-";
constexpr const wchar_t* kStateSubfolder = L"ostrel";

// Creates (and at once deletes) a file there: the folder's access rights alone do not tell, with
// virtualisation, read-only media and inherited rights.
bool IsWritableFolder(const fs::path& folder) {
    const fs::path probe = folder / (std::wstring(kWriteProbePrefix) + std::to_wstring(GetCurrentProcessId()) +
                                     L"-" + std::to_wstring(GetTickCount64()));
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// An environment variable's value; empty when it is not set (or longer than a path can be).
std::wstring EnvironmentValue(const wchar_t* name) {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

fs::path LocalAppDataFolder() {
    if (const std::wstring folder = EnvironmentValue(L"LOCALAPPDATA"); !folder.empty())
        return fs::path(folder);
    std::error_code error;
    const fs::path temporary = fs::temp_directory_path(error);
    return error ? fs::current_path() : temporary;
}

}  // namespace

std::string UserStateDir() { return WithTrailingSeparator(FileNameText(LocalAppDataFolder() / kStateSubfolder)); }

std::string ProgramLogDir(const std::string& programPath) {
    if (const std::wstring named = EnvironmentValue(win32::WideFromUtf8(kLogDirVariable).c_str()); !named.empty())
        return NamedLogDir(FileNameText(fs::path(named)));
    std::error_code error;
    const fs::path programFolder = fs::absolute(FilePath(programPath), error).lexically_normal().parent_path();
    if (!error && !programFolder.empty() && IsWritableFolder(programFolder))
        return WithTrailingSeparator(FileNameText(programFolder));
    const fs::path stateFolder = LocalAppDataFolder() / kStateSubfolder;
    // A folder that cannot be made leaves the logs unwritten, which loses lines but stops nothing.
    fs::create_directories(stateFolder, error);
    return WithTrailingSeparator(FileNameText(stateFolder));
}

}  // namespace ostrel
