#pragma once
// The settings record's values as the configurator's form shows them: texts in UTF-8, numbers as
// the edits hold them (the port too, which the record keeps as text), the two channel codes, the
// work profile, the auto-test periods in seconds and the sound-proof switch. FromRecord and
// StoreInto are the conversions both ways; the six settings the form does not show (TCMN1,
// TCMN2, AXLMD, TSTMD, AKBMD, BPGSM) stay in the record as they are, though the texts among them
// are carried here too so that the checks see every text that goes to the button.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "controller/ParameterTable.h"
#include "settings/AutoTestPeriods.h"
#include "settings/ChannelModes.h"
#include "settings/WorkProfiles.h"

namespace ostrel {

struct TShownSettings {
    std::map<std::string, std::string, std::less<>> Texts;       // every text setting but PORT1 and MODE
    std::map<std::string, std::uint32_t, std::less<>> Numbers;  // every number the form edits, PORT1 among them
    TChannels Channels;
    TWorkProfile WorkProfile = wpHot;
    TAutoTestPeriods AutoTests;
    bool SoundProof = false;

    static TShownSettings FromRecord(const TDeviceSettings& settings);
    // Every setting the form shows into the record; the others are left as they are.
    void StoreInto(TDeviceSettings& settings) const;

    // The named value; an empty text or 0 when the form has no such setting.
    std::string text(std::string_view name) const;
    std::uint32_t number(std::string_view name) const;
};

// The record as the configurator stores it after showing it: the auto-test periods as the work
// profile's units hold them (StoredAutoTestPeriods), the sound-proof switch as 1 or 0, the port as
// the number shown, texts without what follows their end mark. Meant for a record that passes
// CheckRecordBeforeWrite; an unknown channel or work profile the form would replace by its own.
// (The commands apply ApplySettingsRules instead, which also fixes the hot profile's main channel
// and its longest periods, and leaves a value the checks must name as it is.)
TDeviceSettings StoredLikeTheForm(const TDeviceSettings& settings);

// Whether the form has a control for the setting (33 of the 39 settings).
bool IsShownSetting(std::string_view name);

// The port as the form shows it: the text read as a whole decimal number, else 0.
std::uint32_t PortNumberOf(std::string_view text);

}  // namespace ostrel
