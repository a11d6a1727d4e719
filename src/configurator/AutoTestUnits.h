#pragma once
// Units of the auto-test periods, and the one way a period in seconds leaves a frame.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ostrel {

inline constexpr std::uint32_t kSecondsPerMinute = 60;
inline constexpr std::uint32_t kSecondsPerHour = 60 * kSecondsPerMinute;
inline constexpr std::uint32_t kSecondsPerDay = 24 * kSecondsPerHour;
inline constexpr std::uint32_t kHoursPerDay = 24;
inline constexpr std::uint32_t kMinutesPerHour = 60;

// A period computed from the edits, held to what the 32-bit setting can store.
inline std::uint32_t PeriodSeconds(long long seconds)
{
    return static_cast<std::uint32_t>(
        std::clamp<long long>(seconds, 0, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace ostrel
