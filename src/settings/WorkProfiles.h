#pragma once
// The work profiles in the order the work profile list shows them, and PWRPF's encoding: the
// list position plus one (1 hot, 2 warm, 3 cold).

#include <cstdint>
#include <optional>

namespace ostrel {

enum TWorkProfile : int { wpHot = 0, wpWarm = 1, wpCold = 2 };

inline constexpr int kWorkProfileCount = 3;

// Whether PWRPF holds one of the three profiles.
bool IsWorkProfileValue(std::uint32_t pwrpf);
// The profile PWRPF selects; any other value selects the first, hot.
TWorkProfile WorkProfileOf(std::uint32_t pwrpf);
std::uint32_t PwrpfOf(TWorkProfile profile);

// The main channel a profile fixes (the hot profile always transmits on GPRS), if any.
std::optional<char> ForcedMainChannel(TWorkProfile profile);

}  // namespace ostrel
