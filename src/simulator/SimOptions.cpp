/*
 * A fault entry matches the whole line or the text before its first '?' or '=': APNN1 matches
 * APNN1=a.
 */
#include "simulator/SimOptions.h"

namespace ostrel::sim {

bool matchesCommand(const std::set<std::string>& entries, const std::string& line) {
    if (entries.empty()) return false;
    if (entries.count(line) != 0) return true;
    const std::size_t end = line.find_first_of("?=");
    return end != std::string::npos && entries.count(line.substr(0, end)) != 0;
}

}  // namespace ostrel::sim
