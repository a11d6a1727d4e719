/*
 * Joins the pieces in a fixed order with fixed literals, ending in CR LF on every platform.
 */
#include "common/ErrorLogLine.h"

namespace ostrel {

std::string FormatErrorLogLine(const std::string& dateTime, const std::string& label,
                               const std::string& className, const std::string& message) {
    return dateTime + ": " + label + ". Exception " + className + ". Exception message: " + message +
           "\r\n";
}

}  // namespace ostrel
