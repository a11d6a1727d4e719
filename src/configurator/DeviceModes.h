#pragma once
// The transmission channels the button knows, in the order the channel lists show them, with the
// one-character code each has in the MODE setting. Entry 0 ("none") is only a reserve choice.

#include <array>

namespace ostrel {

struct TDeviceMode {
    const char* Name;  // UTF-8
    char Code;         // '\0' for "none"
};

inline constexpr std::array<TDeviceMode, 4> DeviceModes = {{
    {"Нет", '\0'},
    {"Голос", 'V'},
    {"GPRS", 'G'},
    {"CSD", 'C'},
}};

inline constexpr int kNoChannelMode = 0;
inline constexpr int kFirstMainChannelMode = 1;  // the main list holds entries 1 to 3

}  // namespace ostrel
