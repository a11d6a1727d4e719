#pragma once
// The checks before settings go to a button (written to it, or saved to a file for it), and their
// one correction: a subscriber number shorter than four digits is filled with zeros in front.
// Settings that fail a check are not written at all.

#include <string>
#include <string_view>
#include <vector>

#include "controller/ParameterTable.h"
#include "settings/ShownSettings.h"

namespace ostrel {

inline constexpr std::size_t kSubscriberNumberLength = 4;

enum TSettingsCheck {
    scSubscriberNumber,  // four digits, not 0000
    scVoicePhone,        // a voice channel needs one of the two voice phone numbers
    scCsdPhone,          // a CSD channel needs one of the two CSD phone numbers
    scGprsAddress,       // a GPRS channel needs the server address
    scControlCharacter,  // a text holds a line break or another control character
    scChannels,          // MODE holds no channel pair the channel lists can show
    scWorkProfile,       // PWRPF holds no work profile
    scValue,             // a number out of its range, a port that is none, BPAL neither 0 nor 1
};

struct TSettingsFailure {
    TSettingsCheck Check;
    std::string Setting;   // the setting to put right (the first of those concerned)
    std::string Settings;  // all settings concerned, joined by ", "
    std::string Message;   // the window's message (UTF-8)
    std::string Detail;    // the same in English with the value, for the command line
};

// The number with zeros in front up to four characters (12 -> 0012, empty -> 0000).
std::string FilledSubscriberNumber(std::string_view number);

// The same correction in a record; true when it changed the number.
bool FillSubscriberNumber(TDeviceSettings& settings);

// Every failed check of the form's values, in the order the window asks them: subscriber number,
// voice phone, CSD phone, GPRS address, then each text with a control character.
std::vector<TSettingsFailure> CheckBeforeWrite(const TShownSettings& shown);

// The same for a whole record, which may come from anywhere: also every value must be one its
// setting can hold (CheckSettingValue: MODE and PWRPF what the form's lists show, numbers within
// their ranges), and every text field, shown or not, is checked for control characters. The
// failures of the values come in table order after the window's checks. (scValue failures have no
// window message: the window's edits never hold such a value.)
std::vector<TSettingsFailure> CheckRecordBeforeWrite(const TDeviceSettings& settings);

}  // namespace ostrel
