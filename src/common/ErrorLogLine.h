#pragma once
// The error-log line, as a pure function of its pieces, so that its layout can be checked with a
// fixed time.

#include <string>

namespace ostrel {

// "<dateTime>: <label>. Exception <className>. Exception message: <message>" and CR LF. The message
// goes in unchanged.
std::string FormatErrorLogLine(const std::string& dateTime, const std::string& label,
                               const std::string& className, const std::string& message);

}  // namespace ostrel
