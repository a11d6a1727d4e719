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

// "20261212-142537-ttyACM0.tkconf": the port's last path part (or the COM name), with every
// character a file name cannot safely hold made '_'.
std::string BackupFileName(const std::tm& localTime, const std::string& portName);

}  // namespace ostrel::production
