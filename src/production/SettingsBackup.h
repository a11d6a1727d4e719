#pragma once
// The backup of a button's settings before an update. Where it is kept: a "backups" folder in the per-user
// state folder, one settings file per button and update, named by the local date and time, the
// port, and the button's identity (its USB location and subscriber number), so that files sort by
// time and a backup can be found for a button whatever port it had.

#include <ctime>
#include <string>

#include "controller/ParameterTable.h"
#include "platform/DeviceSource.h"

namespace ostrel::production {

inline constexpr const char* kBackupSubfolder = "backups";
inline constexpr const char* kBackupExtension = ".tkconf";

// stateDir ends with a separator; so does the result.
std::string BackupFolder(const std::string& stateDir);

// A port as part of a file name: its last path part ("ttyACM0", "COM12"; a pseudo-terminal's
// "pts12"), with every character a file name cannot safely hold made '_'.
std::string PortFileStem(const std::string& portName);

// "20261212-142537-ttyACM0-at-1-1.4-acct-1234.tkconf"; the location and the subscriber number
// are left out when unknown or empty, and made safe for a file name as a port is.
std::string BackupFileName(const std::tm& localTime, const PresentDevice& button, const std::string& subscriber);

// Writes the settings as a new record file in folder (made on demand; it ends with a separator),
// named as above; two backups within a second get names of their own. Returns the file's name,
// or empty with error set.
std::string SaveBackup(const std::string& folder, const PresentDevice& button, const TDeviceSettings& settings,
                       std::string& error);

}  // namespace ostrel::production
