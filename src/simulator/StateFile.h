#pragma once
// The simulated button's memory between runs (--state FILE): its stored settings as text, one
// "NAME=value" line per parameter in table order, so a person can read and edit it. Written under
// a temporary name and renamed, so a crash never leaves half a file.

#include <string>

#include "controller/ParameterTable.h"

namespace ostrel::sim {

struct StateLoad {
    bool exists = false;         // false: no file yet, the defaults stand
    TDeviceSettings settings;    // defaults overlaid with the file's lines
    std::string error;           // non-empty: the file is unusable (and must not be overwritten)
};

// Reads the file. Every line must be "NAME=value" with a known name and a value the button would
// accept; rows the file does not mention keep their defaults; empty lines are allowed.
StateLoad loadState(const std::string& path);

// Writes the stored settings; returns an error text, empty on success.
std::string saveState(const std::string& path, const TDeviceSettings& settings);

}  // namespace ostrel::sim
