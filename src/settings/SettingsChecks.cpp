/*
 * Runs the checks a record must pass before it goes to a button, in two forms: CheckBeforeWrite
 * for the window's shown values and CheckRecordBeforeWrite for a whole record, which adds
 * CheckSettingValues and a control-character scan of every raw text field. Both append failures to
 * one list in a fixed order. The subscriber-number padding is the only change made to a record;
 * ACCTN must exist in the parameter table.
 */
#include "settings/SettingsChecks.h"

#include <algorithm>

#include "settings/CheckMessages.h"
#include "settings/SettingTexts.h"
#include "settings/SettingValueChecks.h"

namespace ostrel {

namespace {

namespace messages = check_messages;

bool AllDigits(std::string_view text)
{
    // Empty text counts as all digits; callers test the length first.
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

TSettingsFailure Failure(TSettingsCheck check, std::string settings, const char* message, std::string detail)
{
    // The first name is what comes before the first comma: "TNUM1, TNUM2" gives "TNUM1".
    std::string first = settings.substr(0, settings.find(','));
    return {check, std::move(first), settings, message, std::move(detail)};
}

// A channel in use needs at least one of its two settings filled.
void CheckChannelNeeds(const TShownSettings& shown, std::vector<TSettingsFailure>& failures)
{
    const TChannels channels = shown.Channels;
    // The three channel checks are independent, so a voice main with a CSD reserve can fail twice.
    if (channels.uses(kVoiceChannel) && shown.text("TNUM1").empty() && shown.text("TNUM2").empty())
        failures.push_back(Failure(scVoicePhone, "TNUM1, TNUM2", messages::kEnterVoicePhone,
                                   "a voice channel is chosen in MODE, enter a voice phone number"));
    if (channels.uses(kCsdChannel) && shown.text("TNCSD1").empty() && shown.text("TNCSD2").empty())
        failures.push_back(Failure(scCsdPhone, "TNCSD1, TNCSD2", messages::kEnterCsdPhone,
                                   "a CSD channel is chosen in MODE, enter a CSD phone number"));
    if (channels.uses(kGprsChannel) && shown.text("ADRN1").empty())
        failures.push_back(Failure(scGprsAddress, "ADRN1", messages::kEnterGprsAddress,
                                   "a GPRS channel is chosen in MODE, enter the server address"));
}

void CheckSubscriberNumber(const TShownSettings& shown, std::vector<TSettingsFailure>& failures)
{
    const std::string number = shown.text("ACCTN");
    // Any length but four or any non-digit fails first; "12a" and "12345" both fail here.
    if (number.size() != kSubscriberNumberLength || !AllDigits(number))
        failures.push_back(Failure(scSubscriberNumber, "ACCTN", messages::kEnterSubscriberNumber,
                                   "the subscriber number must be four digits, not \"" + number + "\""));
    else if (number == std::string(kSubscriberNumberLength, '0'))
        failures.push_back(Failure(scSubscriberNumber, "ACCTN", messages::kEnterSubscriberNumber,
                                   "enter a subscriber number (0000 is not one)"));
}

TSettingsFailure ControlCharacterFailure(std::string_view name)
{
    return Failure(scControlCharacter, std::string(name), messages::kControlCharacter,
                   "control characters cannot be sent to the button");
}

}  // namespace

std::string FilledSubscriberNumber(std::string_view number)
{
    // A number of four or more characters is returned as it is; "12" becomes "0012".
    if (number.size() >= kSubscriberNumberLength)
        return std::string(number);
    return std::string(kSubscriberNumberLength - number.size(), '0') + std::string(number);
}

bool FillSubscriberNumber(TDeviceSettings& settings)
{
    const TParamRow& row = *FindParam("ACCTN");
    const std::string number = settings.text(row);
    const std::string filled = FilledSubscriberNumber(number);
    // The record is written only when padding changed something, and the result says whether it
    // did.
    if (filled == number)
        return false;
    settings.setText(row, filled);
    return true;
}

std::vector<TSettingsFailure> CheckBeforeWrite(const TShownSettings& shown)
{
    std::vector<TSettingsFailure> failures;
    CheckSubscriberNumber(shown, failures);
    CheckChannelNeeds(shown, failures);
    // In table order, so that the first failure is the first control on the pages.
    for (const TParamRow& row : ParamTable)
        if (HasControlCharacter(shown.text(row.Name)))
            failures.push_back(ControlCharacterFailure(row.Name));
    return failures;
}

std::vector<TSettingsFailure> CheckRecordBeforeWrite(const TDeviceSettings& settings)
{
    std::vector<TSettingsFailure> failures;
    // The window's checks run on the record as the form would show it.
    const TShownSettings shown = TShownSettings::FromRecord(settings);
    CheckSubscriberNumber(shown, failures);
    CheckChannelNeeds(shown, failures);
    // The value failures follow the two window checks, in table order.
    for (TSettingsFailure& failure : CheckSettingValues(settings))
        failures.push_back(std::move(failure));
    // Every text field as it goes to the button, the port and the fields the form does not show too.
    for (const TParamRow& row : ParamTable)
        if (row.Kind == pkString && HasControlCharacter(settings.text(row)))
            failures.push_back(ControlCharacterFailure(row.Name));
    return failures;
}

}  // namespace ostrel
