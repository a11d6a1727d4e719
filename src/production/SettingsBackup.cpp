/*
 * Saves a button's settings to a time-stamped file before an update. BackupFileName builds the
 * name from the local time, the port as PortFileStem reduces it, and the button's location and
 * subscriber, each passed through SafeFileNamePart. SaveBackup makes the folder, avoids a name
 * already taken, and leaves the writing to WriteSettingsFile. It returns the path only when
 * WriteSettingsFile reports no error.
 */
#include "production/SettingsBackup.h"

#include <cstdio>
#include <filesystem>

#include "common/CommonUtils.h"
#include "common/Cp1251.h"
#include "common/FilePath.h"
#include "common/LocalTimeText.h"
#include "production/ButtonJob.h"
#include "settings/SettingsFile.h"

namespace ostrel::production {

// stateDir already ends with a separator, so plain concatenation gives the subfolder, and a
// separator is then added after it.
std::string BackupFolder(const std::string& stateDir) { return WithTrailingSeparator(stateDir + kBackupSubfolder); }

namespace {

// Every character a file name cannot safely hold becomes '_'.
std::string SafeFileNamePart(std::string part) {
    for (char& c : part) {
        // Only ASCII letters, digits, '-', '_' and '.' pass, so each byte of a multi-byte UTF-8
        // character becomes its own '_'.
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        if (!safe) c = '_';
    }
    return part;
}

}  // namespace

std::string PortFileStem(const std::string& portName) {
    std::string port = portName;
    if (const std::size_t slash = port.find_last_of("/\\"); slash != std::string::npos) {
        // The pseudo-terminals' numbers alone would read like nothing: keep their folder's name.
        const std::size_t before = slash == 0 ? std::string::npos : port.find_last_of("/\\", slash - 1);
        // The folder is the text between the last two separators: for "/dev/pts/12" it is "pts",
        // and the port becomes "pts12". "COM12" has no separator and stays whole.
        const std::string folder = port.substr(before == std::string::npos ? 0 : before + 1, slash - (before == std::string::npos ? 0 : before + 1));
        port = port.substr(slash + 1);
        if (folder == "pts") port = "pts" + port;
    }
    port = SafeFileNamePart(port);
    // A name left empty, or one made only of dots such as "..", names no file of its own, so it
    // becomes "port".
    if (port.empty() || port.find_first_not_of('.') == std::string::npos) port = "port";
    return port;
}

std::string BackupFileName(const std::tm& localTime, const PresentDevice& button, const std::string& subscriber) {
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. The stamp ends in '-' so that
    // the port follows it, as in "20261212-142537-".
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d-", localTime.tm_year + 1900, localTime.tm_mon + 1,
                  localTime.tm_mday, localTime.tm_hour, localTime.tm_min, localTime.tm_sec);
    std::string name = stamp + PortFileStem(button.portName);
    if (!button.location.empty()) name += "-at-" + SafeFileNamePart(button.location);
    if (!subscriber.empty()) name += "-acct-" + SafeFileNamePart(subscriber);
    return name + kBackupExtension;
}

namespace {
// Two updates of one button within a second get files of their own.
constexpr int kMaxSameNameTries = 100;
}  // namespace

std::string SaveBackup(const std::string& folder, const PresentDevice& button, const TDeviceSettings& settings,
                       std::string& error) {
    std::error_code ec;
    // With an error_code this reports failure in ec instead of throwing; a folder that already
    // exists is no error.
    std::filesystem::create_directories(FilePath(folder), ec);
    if (ec) {
        error = "cannot make the backup folder " + folder + ": " + ec.message();
        return {};
    }
    // The subscriber in the settings is CP1251 and is made UTF-8 here; its non-ASCII bytes end up
    // as '_' in the name.
    const std::string name = BackupFileName(LocalNow().calendar, button, Cp1251ToUtf8(SubscriberOf(settings)));
    std::string path = folder + name;
    // A taken name is tried again with "-2", "-3" and so on before the extension, and the count
    // stops at 99.
    for (int n = 2; std::filesystem::exists(FilePath(path), ec) && n < kMaxSameNameTries; ++n)
        path = folder + name.substr(0, name.size() - std::string(kRecordFileExtension).size()) + "-" + std::to_string(n) +
               kRecordFileExtension;
    error = WriteSettingsFile(path, settings);
    // On failure the result is empty and error holds WriteSettingsFile's reason.
    return error.empty() ? path : std::string();
}

}  // namespace ostrel::production
