// Files on Windows: UTF-8 names reach the system as UTF-16, a file is replaced with MoveFileExW,
// and the logs go beside the program or to %LOCALAPPDATA%\ostrel.

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/ReplaceFile.h"
#include "common/TempFolder.h"

using namespace ostrel;
using namespace ostrel::testing;

namespace {

std::string ReadWhole(const std::string& utf8Name) {
    std::ifstream in(FilePath(utf8Name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable of this process for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const wchar_t* name, const std::wstring& value) : name_(name) {
        wchar_t old[MAX_PATH + 1];
        const DWORD length = GetEnvironmentVariableW(name, old, MAX_PATH + 1);
        if (length > 0 && length <= MAX_PATH) old_ = std::wstring(old, length);
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~ScopedEnvironment() { SetEnvironmentVariableW(name_, old_ ? old_->c_str() : nullptr); }

private:
    const wchar_t* name_;
    std::optional<std::wstring> old_;
};

}  // namespace

TEST(WindowsFiles, ReplacingWritesTheNewContentUnderAUnicodeNameAndLeavesNoTemporaryFile) {
    TempFolder folder;
    // UTF-8 inside: the folder's name as text, then the Cyrillic name.
    const std::string target = WithTrailingSeparator(FileNameText(folder.path())) + "настройки.tkconf";
    ASSERT_EQ(ReplaceFileContents(target, "first"), "");
    ASSERT_EQ(ReplaceFileContents(target, "second, longer"), "");
    EXPECT_EQ(ReadWhole(target), "second, longer");
    // The name on disk is the Cyrillic one, not its bytes read as the ANSI code page.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / L"\u043d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438.tkconf"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(WindowsFiles, AFailedReplaceSaysWhyAndKeepsTheOldFile) {
    TempFolder folder;
    std::filesystem::create_directory(FilePath(folder.file("a folder")));
    const std::string error = ReplaceFileContents(folder.file("a folder"), "new");
    EXPECT_EQ(error.rfind("cannot replace ", 0), 0u) << error;
    EXPECT_NE(error.find("(error "), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(FilePath(folder.file("a folder"))));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);  // no temporary left
}

TEST(WindowsFiles, LogsGoBesideAWritableProgramElseToLocalAppData) {
    TempFolder folder;
    const std::string besideProgram = ProgramLogDir(folder.file("ostrel.exe"));
    EXPECT_EQ(FilePath(besideProgram), std::filesystem::absolute(folder.path()) / "");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));  // the probe leaves nothing behind

    // A program "inside" a regular file: a folder nobody can write to.
    WriteFile(folder.file("plain-file"), "");
    const ScopedEnvironment localAppData(L"LOCALAPPDATA", FilePath(folder.file("Local")).wstring());
    const std::string elsewhere = ProgramLogDir(folder.file("plain-file/ostrel.exe"));
    EXPECT_EQ(FilePath(elsewhere), FilePath(folder.file("Local")) / "ostrel" / "");
    EXPECT_TRUE(std::filesystem::is_directory(FilePath(folder.file("Local")) / "ostrel"));
}
