// The udev rule in packaging/ must match the button the programs look for: its vendor and product
// ids are the ones of the instance path the code enumerates, so the two cannot drift apart. udevd
// does not run where the tests run, so the rule is read here rather than tried with udevadm.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "platform/DeviceRegistry.h"
#include "platform/qt/UsbInstancePath.h"

namespace ostrel::testing {
namespace {

// One rule: its KEY{attr}=="value" matches and KEY{attr}="value" / KEY+="value" assignments.
struct UdevRule {
    std::map<std::string, std::string> matches;
    std::map<std::string, std::string> assignments;
};

std::vector<UdevRule> ReadRules(const std::string& path) {
    std::ifstream in(path);
    std::vector<UdevRule> rules;
    const std::regex pair(R"re(([A-Z_]+(?:\{[^}]*\})?)\s*(==|!=|\+=|:=|=)\s*"([^"]*)")re");
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        UdevRule rule;
        for (std::sregex_iterator it(line.begin(), line.end(), pair), end; it != end; ++it) {
            const std::string op = (*it)[2];
            (op == "==" || op == "!=" ? rule.matches : rule.assignments)[(*it)[1]] = (*it)[3];
        }
        rules.push_back(rule);
    }
    return rules;
}

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST(UdevRuleTest, EveryRuleMatchesTheButtonTheProgramsLookFor) {
    const auto instance = parseUsbInstancePath(kOstrelInstancePath);
    ASSERT_TRUE(instance);
    const auto rules = ReadRules(OSTREL_UDEV_RULE_PATH);
    ASSERT_EQ(rules.size(), 2u) << "one rule for the serial port, one for the USB device";
    for (const auto& rule : rules) {
        // sysfs writes the ids as four lower-case hexadecimal digits, and udev compares text.
        const bool onParent = rule.matches.count("ATTRS{idVendor}") > 0;
        const std::string vendor = rule.matches.at(onParent ? "ATTRS{idVendor}" : "ATTR{idVendor}");
        const std::string product = rule.matches.at(onParent ? "ATTRS{idProduct}" : "ATTR{idProduct}");
        EXPECT_EQ(vendor, Lower(vendor));
        EXPECT_EQ(product, Lower(product));
        EXPECT_TRUE(belongsTo(UsbDeviceIds{vendor, product, instance->serial}, *instance)) << vendor << ":" << product;
        // ModemManager would probe the port with AT commands of its own.
        EXPECT_EQ(rule.assignments.at("ENV{ID_MM_DEVICE_IGNORE}"), "1");
    }
}

TEST(UdevRuleTest, TheSerialPortIsOpenToDialoutAndTheSeatUser) {
    const auto rules = ReadRules(OSTREL_UDEV_RULE_PATH);
    ASSERT_FALSE(rules.empty());
    const UdevRule& tty = rules.front();
    EXPECT_EQ(tty.matches.at("SUBSYSTEM"), "tty");
    EXPECT_EQ(tty.assignments.at("GROUP"), "dialout");
    EXPECT_EQ(tty.assignments.at("MODE"), "0660");
    EXPECT_EQ(tty.assignments.at("TAG"), "uaccess");
}

}  // namespace
}  // namespace ostrel::testing
