/*
 * Checks parseUsbInstancePath and belongsTo. A valid path has three backslash-separated parts: USB
 * in any case, then Vid_ and Pid_ in that order with four hex digits each, then a non-empty serial
 * with no further backslash. Vendor and product ids come back in lower case and the serial keeps
 * its case. belongsTo matches a device when ids and serial agree, ignoring case, so an empty or
 * longer serial does not match.
 */
#include <gtest/gtest.h>

#include "platform/qt/UsbInstancePath.h"

using namespace ostrel;

TEST(UsbInstancePath, ParsesVendorProductAndSerial) {
    struct Case {
        std::string text;
        bool valid;
        UsbInstancePath parsed;
    };
    // Invalid cases cover a missing, empty or extra serial part, a bus other than USB, a
    // three-digit or non-hex vendor id, and swapped Vid and Pid.
    const Case cases[] = {
        {"USB\\Vid_ffff&Pid_0005\\OSTREL", true, {"ffff", "0005", "OSTREL"}},
        {"usb\\VID_FFFF&PID_0005\\ostrel", true, {"ffff", "0005", "ostrel"}},
        {"USB\\Vid_ffff&Pid_0005", false, {}},
        {"USB\\Vid_ffff&Pid_0005\\", false, {}},
        {"USB\\Vid_ffff&Pid_0005\\A\\B", false, {}},
        {"PCI\\Vid_ffff&Pid_0005\\OSTREL", false, {}},
        {"USB\\Vid_fff&Pid_0005\\OSTREL", false, {}},
        {"USB\\Vid_ffzz&Pid_0005\\OSTREL", false, {}},
        {"USB\\Pid_0005&Vid_ffff\\OSTREL", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        const auto parsed = parseUsbInstancePath(c.text);
        // Validity is asserted first, so a wrong answer stops the test before the fields of a
        // missing result would be read.
        ASSERT_EQ(parsed.has_value(), c.valid) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->vendorId, c.parsed.vendorId) << c.text;
        EXPECT_EQ(parsed->productId, c.parsed.productId) << c.text;
        EXPECT_EQ(parsed->serial, c.parsed.serial) << c.text;
    }
}

TEST(UsbInstancePath, DeviceBelongsWhenIdsAndSerialMatchInAnyCase) {
    const UsbInstancePath ostrel = *parseUsbInstancePath("USB\\Vid_ffff&Pid_0005\\OSTREL");
    struct Case {
        UsbDeviceIds device;
        bool belongs;
    };
    // "Ostrel" matches "OSTREL" since case is ignored, while "OSTREL2" fails, so the serial must
    // match whole and not as a prefix.
    for (const Case& c : {Case{{"ffff", "0005", "OSTREL"}, true}, Case{{"FFFF", "0005", "Ostrel"}, true},
                          Case{{"ffff", "0006", "OSTREL"}, false}, Case{{"fffe", "0005", "OSTREL"}, false},
                          Case{{"ffff", "0005", "OSTREL2"}, false}, Case{{"ffff", "0005", ""}, false},
                          Case{{"", "", ""}, false}})
        EXPECT_EQ(belongsTo(c.device, ostrel), c.belongs)
            << c.device.vendorId << ":" << c.device.productId << " " << c.device.serial;
}
