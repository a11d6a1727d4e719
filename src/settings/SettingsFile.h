#pragma once
// Settings files: a name ending in ".tkconf" is the 308-byte record (no header); any other name
// holds the text form. Reading checks the whole file and reports every problem; writing goes
// through a temporary file in the same folder, so an existing file is replaced whole or not at all.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "controller/ParameterTable.h"

namespace ostrel {

inline constexpr const char* kRecordFileExtension = ".tkconf";
// Stands for standard input where a settings file is read, standard output where one is written.
inline constexpr const char* kStandardStreamName = "-";
// A file fed in by mistake (a binary one) would bring a problem on nearly every line: the first
// ones tell enough.
inline constexpr std::size_t kMaxReportedProblems = 20;

bool IsRecordFileName(const std::string& path);

struct SettingsFileResult {
    std::optional<TDeviceSettings> settings;  // set when the file could be used
    std::vector<std::string> errors;          // why not ("line 4: unknown setting \"FOO\"", ...)
    std::vector<std::string> notes;           // corrections made while reading
    // A text form with problems: the values of its good lines, and the settings it gave no usable
    // value, so that the other settings can be checked in the same pass.
    std::optional<TDeviceSettings> readSoFar;
    std::vector<std::string> unsettled;
};

// A record file must be exactly 308 bytes: a shorter one would leave settings unset, a longer one
// is not a settings file.
SettingsFileResult ReadSettingsFile(const std::string& path);

// ReadSettingsFile, or for "-" standard input (in): 308 bytes holding a NUL are the record (a text
// form holds none), anything else the text form.
SettingsFileResult ReadSettingsInput(const std::string& path, std::istream& in);

// The record or the text form, by the name. Returns an error text, or empty on success; notes gets
// corrections made while writing the text form.
std::string WriteSettingsFile(const std::string& path, const TDeviceSettings& settings,
                              std::vector<std::string>* notes = nullptr);

}  // namespace ostrel
