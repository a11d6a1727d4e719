/*
 * Enforces the rules button settings must meet before a write. FillSubscriberNumber pads ACCTN
 * with leading zeros and returns a note when it did so. CheckBeforeWrite collects every broken
 * rule instead of stopping at the first one. Both find rows by name in the parameter table and
 * read values through TDeviceSettings. Filling first turns a short number such as 12 into 0012,
 * which then passes the length check.
 */
#include "cli/WriteChecks.h"

#include <algorithm>
#include <string_view>

namespace ostrel::cli {

namespace {

// FindParam's result is dereferenced unchecked, so every name passed here must exist in
// ParamTable.
const TParamRow& Row(std::string_view name) { return *FindParam(name); }

std::string Text(const TDeviceSettings& settings, std::string_view name) { return settings.text(Row(name)); }

bool IsChannelCode(char c) { return c == kVoiceChannel || c == kGprsChannel || c == kCsdChannel; }

bool AllDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool HasControlCharacter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // Below 0x20 covers CR, LF and tab, and 0x7F is DEL. The unsigned cast keeps bytes above
        // 0x7F, as in CP1251 text, from reading as negative and being caught.
        return u < 0x20 || u == 0x7F;
    });
}

}  // namespace

std::string FillSubscriberNumber(TDeviceSettings& settings) {
    const TParamRow& row = Row("ACCTN");
    const std::string number = settings.text(row);
    // With four or more characters nothing changes and the empty note says so. A longer value is
    // left for CheckBeforeWrite to reject.
    if (number.size() >= kSubscriberNumberDigits) return {};
    // For example, "12" gets 4 - 2 = 2 zeros and becomes "0012", while "" becomes "0000". The
    // check then rejects "0000" as no subscriber number.
    const std::string filled = std::string(kSubscriberNumberDigits - number.size(), '0') + number;
    settings.setText(row, filled);
    return "ACCTN: \"" + number + "\" filled to " + filled;
}

std::vector<std::string> CheckBeforeWrite(const TDeviceSettings& settings) {
    std::vector<std::string> failures;

    const std::string subscriber = Text(settings, "ACCTN");
    // Length and digits are tested first, so "12345" and "12a4" both get this message. The
    // all-zero test is reached only for four real digits.
    if (subscriber.size() != kSubscriberNumberDigits || !AllDigits(subscriber))
        failures.push_back("ACCTN: the subscriber number must be four digits, not \"" + subscriber + "\"");
    else if (subscriber == std::string(kSubscriberNumberDigits, '0'))
        failures.push_back("ACCTN: enter a subscriber number (0000 is not one)");

    const std::string mode = Text(settings, "MODE");
    // A missing byte reads as NUL, so an empty MODE fails IsChannelCode below. For example, "GV"
    // means GPRS main with voice reserve.
    const char main = mode.size() > 0 ? mode[0] : '\0';
    const char reserve = mode.size() > 1 ? mode[1] : '\0';
    auto uses = [&](char channel) { return main == channel || reserve == channel; };

    if (uses(kVoiceChannel) && Text(settings, "TNUM1").empty() && Text(settings, "TNUM2").empty())
        failures.push_back("TNUM1, TNUM2: a voice channel is chosen in MODE, enter a voice phone number");
    if (uses(kCsdChannel) && Text(settings, "TNCSD1").empty() && Text(settings, "TNCSD2").empty())
        failures.push_back("TNCSD1, TNCSD2: a CSD channel is chosen in MODE, enter a CSD phone number");
    if (uses(kGprsChannel) && Text(settings, "ADRN1").empty())
        failures.push_back("ADRN1: a GPRS channel is chosen in MODE, enter the server address");

    // The configurator can only produce a main channel, an optional different reserve channel, and
    // one of the three work profiles.
    if (!IsChannelCode(main) || (reserve != '\0' && !IsChannelCode(reserve)) || mode.size() > 2)
        failures.push_back("MODE: \"" + mode + "\" is not a main channel (V, G or C) and an optional reserve channel");
    else if (reserve == main)
        failures.push_back("MODE: the reserve channel must differ from the main channel");

    const std::uint32_t profile = settings.number(Row("PWRPF"));
    // The value is read as a number, so both 0 and 4 fail here.
    if (profile < kFirstWorkProfile || profile > kLastWorkProfile)
        failures.push_back("PWRPF: the work profile must be 1 (hot), 2 (warm) or 3 (cold), not " + std::to_string(profile));

    // A line break inside a value would end the command line early and the rest would reach the
    // button as a command of its own.
    for (const TParamRow& row : ParamTable)
        if (row.Kind == pkString && HasControlCharacter(settings.text(row)))
            failures.push_back(std::string(row.Name) + ": control characters cannot be sent to the button");
    return failures;
}

}  // namespace ostrel::cli
