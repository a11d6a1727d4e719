#pragma once
// The ranges the settings' numbers are typed in, and the value each starts from in a new window.
// A typed value outside its range is brought to the nearer bound; a value read from the button or
// from a file is kept as it is.

#include <string_view>

namespace ostrel {

struct TNumberLimits {
    const char* Name;  // the setting
    int Minimum;
    int Maximum;
    int Initial;
};

// The limits of a setting typed as a number (PORT1, whose field is a text, among them), or nullptr
// for a setting that is not typed as a number.
const TNumberLimits* FindNumberLimits(std::string_view name);
// The same for a name that must have limits (a fault in the caller otherwise).
const TNumberLimits& NumberLimitsOf(std::string_view name);

// The shortest period of the hidden GPRS auto-test interval, which is never left at 0 once its
// page has been seen.
inline constexpr int kShortestGprsAutotestTime = 20;

}  // namespace ostrel
