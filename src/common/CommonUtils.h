#pragma once
// The common utilities every program links: the exception convention and its error log, dotted
// version texts, the program's own version, date stamps and the folder the logs go to.
// Qt-free; everything here is called from the one thread the programs run on.

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace ostrel {

// Our exception base: a class name (as it appears in the error log) and a message.
class Exception : public std::exception {
public:
    Exception(std::string className, std::string message);
    const std::string& className() const;
    const std::string& message() const;
    const char* what() const noexcept override;

private:
    std::string className_;
    std::string message_;
};

// Class name of the exceptions our own file operations raise when a read or write fails.
inline constexpr const char* kInOutErrorClass = "EInOutError";

// Path of the error log. Empty until the main window names it (program folder + kErrorLogName);
// while empty, lines go to kFallbackErrorLogName in the current directory.
extern std::string ErrorLogFileName;
inline constexpr const char* kErrorLogName = "ErrorLog.log";
inline constexpr const char* kFallbackErrorLogName = "ErrLog.txt";

// Appends one line "<date> <time>: <label>. Exception <className>. Exception message: <message>"
// ended by CR LF. Opens and closes the file for the line; never throws; a line that cannot be
// written is lost.
void WriteErrorLog(const std::string& className, const std::string& message,
                   const std::string& label) noexcept;

// Runs body; an ostrel::Exception or a std::exception escaping it is written to the error log
// under label (std exceptions with a readable class name) and swallowed. Returns true when the
// body completed. Every guarded operation of the system uses this one helper.
bool RunGuarded(const std::string& label, const std::function<void()>& body);

// Where the windows register for device broadcasts. Arrivals and removals come from the platform
// layer's DeviceSource (on Windows its device window registers itself for them) and nothing needs
// pinning to one processor, so this is a no-op kept so that the start-up sequence reads the same
// in every program.
void CreateRegister() noexcept;

// Today's local date as "yyyymmdd" (names the daily traffic logs). Empty if the clock cannot be
// read.
std::string GetDateStamp();

// The fieldNumber-th field (from 1) of text cut at separator; empty when the text has fewer
// fields or fieldNumber < 1. Two separators in a row make an empty field. Any length of text.
std::string GetStringField(std::string_view text, char separator, int fieldNumber);

// Fields 1, 2 and 4 of a dotted version joined by "." ("2.1.0.20" -> "2.1.20"); a missing field
// contributes nothing ("2.1" -> "2.1.").
std::string GetShortVersion(std::string_view version);

// The short version of a program file, read from its version resource (Windows programs) or else
// the version marker embedded in it. Empty for an empty path, a missing file or a file without
// either (no log line); a read error is logged under "CommonUtils.GetFileVersion" and gives empty.
std::string GetFileVersion(const std::string& path);

// This program's full four-field version ("1.0.0.1").
std::string ProgramVersion();

// The version every program's --version prints and the window captions show: the short form of
// ProgramVersion() ("1.0.1"). Both come from the project version in CMakeLists.txt.
std::string ProgramShortVersion();

// Names the folder of every program's logs (as --log-dir does for one run).
inline constexpr const char* kLogDirVariable = "OSTREL_LOG_DIR";

// The folder both logs go to, with a trailing separator: $OSTREL_LOG_DIR when set; else on Windows
// the program's own folder when it is writable (a portable install), else %LOCALAPPDATA%\ostrel;
// on Linux always $XDG_STATE_HOME/ostrel (default ~/.local/state/ostrel), never the program's
// folder (shared when installed). Created on demand, the owner's only (common/LogFile.h).
std::string ProgramLogDir(const std::string& programPath);

// The per-user state folder with a trailing separator (not created): on Linux
// $XDG_STATE_HOME/ostrel (default ~/.local/state/ostrel), on Windows %LOCALAPPDATA%\ostrel.
std::string UserStateDir();

// A log folder the user named (--log-dir), created on demand, with a trailing separator.
std::string NamedLogDir(const std::string& folder);

// The folder with a trailing separator ('/', on Windows '\\' unless it ends in '/' already), so that
// file names can be appended; an empty text stays empty.
std::string WithTrailingSeparator(std::string folder);
// The path of a file in a folder: the folder, a separator when needed, the file's name.
std::string InFolder(const std::string& folder, const std::string& file);

}  // namespace ostrel
