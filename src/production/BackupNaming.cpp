/*
 * Builds the parts of a backup's path: the folder under the state folder, and a file name made of
 * a local time stamp followed by the port cut down to safe file-name characters.
 */
#include "production/BackupNaming.h"

#include <cstdio>

#include "common/CommonUtils.h"

namespace ostrel::production {

std::string BackupFolder(const std::string& stateDir) { return WithTrailingSeparator(stateDir + kBackupSubfolder); }

std::string PortFileStem(const std::string& portName) {
    std::string port = portName;
    if (const std::size_t slash = port.find_last_of("/\\"); slash != std::string::npos) {
        // The pseudo-terminals' numbers alone would read like nothing: keep their folder's name.
        const std::size_t before = slash == 0 ? std::string::npos : port.find_last_of("/\\", slash - 1);
        const std::string folder = port.substr(before == std::string::npos ? 0 : before + 1, slash - (before == std::string::npos ? 0 : before + 1));
        port = port.substr(slash + 1);
        if (folder == "pts") port = "pts" + port;
    }
    for (char& c : port) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!safe) c = '_';
    }
    // A name of only dots ("." or "..") would name a folder, so it becomes "port", as an empty
    // name does.
    if (port.empty() || port.find_first_not_of('.') == std::string::npos) port = "port";
    return port;
}

std::string BackupFileName(const std::tm& localTime, const std::string& portName) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0; fixed widths with zero padding keep the names
    // sorting by time.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", localTime.tm_year + 1900, localTime.tm_mon + 1,
                  localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    return stamp + PortFileStem(portName) + kBackupExtension;
}

}  // namespace ostrel::production
