#pragma once
// The rules that tie settings to each other, applied to a whole record as the configurator applies
// them when it shows one: under the hot work profile the main channel is GPRS (and GPRS then is no
// reserve channel), the auto-test periods are brought into the profile's frame
// (FramedAutoTestPeriods), and the port is stored as the whole number it reads as. Every command
// that changes settings goes through them and says what they changed.

#include <string>
#include <vector>

#include "controller/ParameterTable.h"
#include "settings/ChannelModes.h"

namespace ostrel {

struct TRuleChange {
    std::string Setting;  // MODE, ATEST1, ATEST2 or PORT1
    std::string Before;   // as a person reads it: "voice", "86400", "\"05050\""
    std::string After;
    std::string Reason;   // "the hot profile always uses GPRS"
};

// The channels in words: "voice", "GPRS, reserve CSD".
std::string ChannelsText(TChannels channels);

// Applies the rules and returns what they changed, in table order. A record whose PWRPF or MODE
// holds no work profile or channel pair is left alone: the checks name those settings.
std::vector<TRuleChange> ApplySettingsRules(TDeviceSettings& settings);

}  // namespace ostrel
