#pragma once
// Reading what a batch printed: its lines, and the table's row of one port.

#include <sstream>
#include <string>
#include <vector>

namespace ostrel::cli::testing {

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The table's row of a port.
inline std::string RowOf(const std::string& table, const std::string& port) {
    for (const std::string& line : Lines(table))
        if (line.rfind(port + " ", 0) == 0) return line;
    return {};
}

}  // namespace ostrel::cli::testing
