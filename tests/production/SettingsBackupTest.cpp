/*
 * Checks how a settings backup is named and where it is kept: the name is the time, the port and
 * optionally the location and subscriber number, with unsafe characters replaced by underscores,
 * and the folder is a backups folder ending in the platform's separator.
 */
#include "production/SettingsBackup.h"

#include <gtest/gtest.h>

#include <string>

namespace ostrel::production {
namespace {

TEST(SettingsBackupTest, DateTimeAndPortMakeASafeName) {
    std::tm time{};
    time.tm_year = 2026 - 1900;
    // tm_mon counts from zero, so 11 appears as 12 in the names.
    time.tm_mon = 11;
    time.tm_mday = 2;
    time.tm_hour = 9;
    time.tm_min = 5;
    time.tm_sec = 7;
    const struct {
        const char* port;
        const char* name;
    } cases[] = {
        {"/dev/ttyACM0", "20261202-090507-ttyACM0.tkconf"},
        {"/dev/pts/12", "20261202-090507-pts12.tkconf"},
        {"COM12", "20261202-090507-COM12.tkconf"},
        {"\\\\.\\COM3", "20261202-090507-COM3.tkconf"},
        {"/dev/serial/by-id/usb-Ostrel:1 x", "20261202-090507-usb-Ostrel_1_x.tkconf"},
        {"/dev/..", "20261202-090507-port.tkconf"},
    };
    // Only the port's own name is kept: /dev/pts/12 gives pts12, and /dev/.., which leaves nothing
    // usable, gives port.
    for (const auto& c : cases) EXPECT_EQ(BackupFileName(time, PresentDevice{"", c.port, "usb", ""}, ""), c.name) << c.port;
    // The identity: the location and the subscriber number, made as safe as the port.
    EXPECT_EQ(BackupFileName(time, PresentDevice{"", "/dev/ttyACM0", "usb", "1-1.4.2"}, "1234"),
              "20261202-090507-ttyACM0-at-1-1.4.2-acct-1234.tkconf");
    // The slash in ../7 and the parentheses and # in the location all become underscores, while
    // the dots stay.
    EXPECT_EQ(BackupFileName(time, PresentDevice{"", "COM3", "usb", "PCIROOT(0)#USB(2)"}, "../7"),
              "20261202-090507-COM3-at-PCIROOT_0__USB_2_-acct-.._7.tkconf");
#ifdef _WIN32
    const char* const separator = "\\";  // folders on Windows end with a backslash
#else
    const char* const separator = "/";
#endif
    EXPECT_EQ(BackupFolder("/home/t/.local/state/ostrel/"), std::string("/home/t/.local/state/ostrel/backups") + separator);
}

}  // namespace
}  // namespace ostrel::production
