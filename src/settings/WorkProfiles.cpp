/*
 * Maps PWRPF values to the TWorkProfile enum and back, and names the main channel a profile
 * forces.
 */
#include "settings/WorkProfiles.h"

#include "settings/ChannelModes.h"

namespace ostrel {

namespace {
constexpr std::uint32_t kFirstPwrpf = 1;
}  // namespace

bool IsWorkProfileValue(std::uint32_t pwrpf)
{
    // With the first value 1 and three profiles, 1 to 3 pass; 0 and 4 do not.
    return pwrpf >= kFirstPwrpf && pwrpf < kFirstPwrpf + kWorkProfileCount;
}

TWorkProfile WorkProfileOf(std::uint32_t pwrpf)
{
    return IsWorkProfileValue(pwrpf) ? static_cast<TWorkProfile>(pwrpf - kFirstPwrpf) : wpHot;
}

std::uint32_t PwrpfOf(TWorkProfile profile) { return static_cast<std::uint32_t>(profile) + kFirstPwrpf; }

std::optional<char> ForcedMainChannel(TWorkProfile profile)
{
    if (profile == wpHot)
        return kGprsChannel;
    return std::nullopt;
}

}  // namespace ostrel
