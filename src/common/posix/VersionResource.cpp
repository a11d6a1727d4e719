/*
 * Linux program files have no version resource, so every path yields nullopt.
 */
#include "common/VersionResource.h"

namespace ostrel {

std::optional<std::string> VersionResourceText(const std::string&) { return std::nullopt; }

}  // namespace ostrel
