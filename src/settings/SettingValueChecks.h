#pragma once
// Values a setting cannot hold: a number outside the range its edit takes, a port that is not a
// port number, a switch that is neither off nor on, a work profile or a channel pair that is not
// one of the choices. The window's edits and lists never hold one (they correct what is typed);
// a record from a file, from a button or from the command line can, and it is then refused with
// the setting named rather than stored as something else.

#include <cstdint>
#include <optional>
#include <vector>

#include "controller/ParameterTable.h"
#include "settings/SettingsChecks.h"

namespace ostrel {

// PORT1 is a TCP or UDP port. (The window's edit takes five digits; a number above this reaches no
// server.)
inline constexpr std::uint32_t kLargestPortNumber = 65535;

// Why the row's value is one its setting cannot hold, or nullopt. MODE gets scChannels, PWRPF
// scWorkProfile, every other setting scValue. Settings without limits of their own (texts, the
// six the window does not show, the auto-test periods, which the rules bring into the work
// profile's frame) always pass.
std::optional<TSettingsFailure> CheckSettingValue(const TDeviceSettings& settings, const TParamRow& row);

// The same for every setting, in table order.
std::vector<TSettingsFailure> CheckSettingValues(const TDeviceSettings& settings);

}  // namespace ostrel
