#include "controller/PortNames.h"

#include <cctype>
#include <limits>

namespace ostrel {

std::string PortNameOf(const std::string& deviceNode, const std::string& friendlyName) {
    if (!deviceNode.empty()) return deviceNode;
    const std::size_t com = friendlyName.find("COM");
    if (com == std::string::npos) return {};
    const std::size_t end = friendlyName.size() - 1;  // the closing bracket
    return end > com ? friendlyName.substr(com, end - com) : std::string{};
}

std::int32_t PortNumberOf(const std::string& portName) {
    std::size_t start = portName.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(portName[start - 1]))) --start;
    std::int64_t number = 0;
    for (std::size_t i = start; i < portName.size(); ++i) {
        number = number * 10 + (portName[i] - '0');
        if (number > std::numeric_limits<std::int32_t>::max()) return 0;  // no real port is numbered so
    }
    return static_cast<std::int32_t>(number);
}

}  // namespace ostrel
