#pragma once
// The transmission channels the button knows, in the order the channel lists show them, with the
// one-character code each has in the MODE setting, and MODE's encoding: byte 0 the main channel's
// code, byte 1 the reserve channel's (0 for none), byte 2 always 0.

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/TextId.h"
#include "controller/ParameterTable.h"

namespace ostrel {

struct TDeviceMode {
    const char* Name;  // UTF-8; translated in the context "ChannelModes"
    char Code;         // '\0' for "none"
};

inline constexpr std::array<TDeviceMode, 4> DeviceModes = {{
    {OSTREL_TEXT("ChannelModes", "Нет"), '\0'},
    {OSTREL_TEXT("ChannelModes", "Голос"), 'V'},
    {"GPRS", 'G'},
    {"CSD", 'C'},
}};

inline constexpr int kNoChannelMode = 0;
inline constexpr int kFirstMainChannelMode = 1;  // the main list holds entries 1 to 3

inline constexpr char kNoChannel = '\0';
inline constexpr char kVoiceChannel = 'V';
inline constexpr char kGprsChannel = 'G';
inline constexpr char kCsdChannel = 'C';

// The two channel codes the MODE setting holds.
struct TChannels {
    char Main = kNoChannel;
    char Reserve = kNoChannel;

    bool uses(char code) const { return Main == code || Reserve == code; }
    bool operator==(const TChannels&) const = default;
};

// The DeviceModes entry with this code, or nullptr; '\0' finds "none".
const TDeviceMode* FindDeviceMode(char code);
// Whether the code names a channel (V, G or C; not "none").
bool IsChannelCode(char code);

// The code of the channel with this name (UTF-8), or kNoChannel for "Нет" and for a name that names
// none (an empty selection).
char ChannelCodeNamed(std::string_view name);

// The reserve choices for a main channel, in table order: "Нет" and every channel but the main one.
std::vector<TDeviceMode> ReserveChannelChoices(char mainCode);

// MODE's two codes as they stand in the record.
TChannels ChannelsOf(const TDeviceSettings& settings);
// All three bytes of MODE: the two codes and the closing 0.
void StoreChannels(TDeviceSettings& settings, TChannels channels);

// Whether MODE holds what the channel lists can show: a channel as the main one and, after it,
// none or a different channel as the reserve (V, G, C, VG, CV, ...).
bool IsShownChannelPair(const TDeviceSettings& settings);

}  // namespace ostrel
