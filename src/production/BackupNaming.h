#pragma once
// Where the settings a button had before an update are kept: a "backups" folder in the per-user
// state folder, one settings file per button and update, named by the local date and time and the
// port, so that files sort by time and name the button's place on the hub.

#include <ctime>
#include <string>

namespace ostrel::production {

inline constexpr const char* kBackupSubfolder = "backups";
inline constexpr const char* kBackupExtension = ".tkconf";

// stateDir ends with a separator; so does the result.
std::string BackupFolder(const std::string& stateDir);

// A port as part of a file name: its last path part ("ttyACM0", "COM12"; a pseudo-terminal's
// "pts12"), with every character a file name cannot safely hold made '_'.
std::string PortFileStem(const std::string& portName);

// "20261212-142537-ttyACM0.tkconf".
std::string BackupFileName(const std::tm& localTime, const std::string& portName);

}  // namespace ostrel::production
