#pragma once
// Settings files: a name ending in ".tkconf" is the 308-byte record (no header); any other name
// holds the text form. Reading checks the whole file and reports every problem; writing goes
// through a temporary file in the same folder, so an existing file is replaced whole or not at all.

#include <optional>
#include <string>
#include <vector>

#include "controller/ParameterTable.h"

namespace ostrel::cli {

inline constexpr const char* kRecordFileExtension = ".tkconf";

bool IsRecordFileName(const std::string& path);

struct SettingsFileResult {
    std::optional<TDeviceSettings> settings;  // set when the file could be used
    std::vector<std::string> errors;          // why not ("line 4: unknown setting \"FOO\"", ...)
    std::vector<std::string> notes;           // corrections made while reading
};

// A record file must be exactly 308 bytes: a shorter one would leave settings unset, a longer one
// is not a settings file.
SettingsFileResult ReadSettingsFile(const std::string& path);

// The record or the text form, by the name. Returns an error text, or empty on success; notes gets
// corrections made while writing the text form.
std::string WriteSettingsFile(const std::string& path, const TDeviceSettings& settings,
                              std::vector<std::string>* notes = nullptr);

}  // namespace ostrel::cli
