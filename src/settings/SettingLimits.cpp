/*
 * Holds the typed range and initial value of each numeric setting, looked up by setting name with
 * a linear search.
 */
#include "settings/SettingLimits.h"

#include <array>
#include <stdexcept>
#include <string>

namespace ostrel {

namespace {
// Each entry is Name, Minimum, Maximum, Initial.
constexpr std::array<TNumberLimits, 17> kNumberLimits = {{
    {"PORT1", 1, 99999, 1},
    {"ACKTM", 20, 99, 20},
    {"GPRSN", 1, 255, 3},
    {"PINGT", kShortestGprsAutotestTime, 65535, kShortestGprsAutotestTime},
    {"RCONT", 1, 99, 10},
    {"HANDT", 5, 30, 5},
    {"KISST", 1, 9, 3},
    {"NKISS", 1, 9, 3},
    {"DIALN", 1, 9, 1},
    {"DIALP", 1, 10, 1},
    {"KEYTM", 1, 5, 4},
    {"ACSDTM", 20, 99, 20},
    {"CSDN", 1, 255, 3},
    {"DCSDN", 1, 9, 1},
    {"DCSDP", 1, 10, 1},
    {"LBEEP_T", 0, 255, 4},
    {"MBEEP_T", 0, 255, 4},
}};
}  // namespace

const TNumberLimits* FindNumberLimits(std::string_view name)
{
    for (const TNumberLimits& limits : kNumberLimits)
        if (name == limits.Name)
            return &limits;
    return nullptr;
}

// For a name missing from the table this throws std::invalid_argument naming the setting instead
// of returning null.
const TNumberLimits& NumberLimitsOf(std::string_view name)
{
    if (const TNumberLimits* limits = FindNumberLimits(name))
        return *limits;
    throw std::invalid_argument("no number limits for " + std::string(name));
}

}  // namespace ostrel
