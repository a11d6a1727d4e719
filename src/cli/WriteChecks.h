#pragma once
// The checks the configurator makes before settings go to a button, and its one correction: a
// subscriber number shorter than four digits is filled with zeros in front. Settings that fail a
// check are not written at all.

#include <string>
#include <vector>

#include "controller/ParameterTable.h"

namespace ostrel::cli {

// Channel codes of MODE: byte 0 the main channel, byte 1 the reserve channel (none: NUL).
inline constexpr char kVoiceChannel = 'V';
inline constexpr char kGprsChannel = 'G';
inline constexpr char kCsdChannel = 'C';
// PWRPF: 1 hot, 2 warm, 3 cold.
inline constexpr unsigned kFirstWorkProfile = 1;
inline constexpr unsigned kLastWorkProfile = 3;
inline constexpr std::size_t kSubscriberNumberDigits = 4;

// Fills ACCTN with zeros in front up to four characters (12 -> 0012, empty -> 0000). Returns a
// note when it changed something.
std::string FillSubscriberNumber(TDeviceSettings& settings);

// Every failed check, in the configurator's order, each naming the settings concerned; empty when
// the settings may be written.
std::vector<std::string> CheckBeforeWrite(const TDeviceSettings& settings);

}  // namespace ostrel::cli
