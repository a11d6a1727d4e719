/*
 * Loads and saves the simulated button's stored settings as "NAME=value" text. loadState starts
 * from a fresh ButtonSettings, passes each line through that object's own checks, then saves it so
 * stored() holds the defaults overlaid with the file. On any failure it returns at once with error
 * set, and settings keep the plain defaults from the start. saveState writes every ParamTable row
 * through ButtonSettings::valueText and replaces the file so only its owner can read it.
 */
#include "simulator/StateFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/ReplaceFile.h"
#include "simulator/ButtonSettings.h"

namespace ostrel::sim {

namespace {
// A state file is a few hundred bytes; anything far larger is not one.
constexpr std::streamoff kMaxStateFileBytes = 64 * 1024;
}  // namespace

StateLoad loadState(const std::string& path) {
    StateLoad result;
    ButtonSettings settings;
    result.settings = settings.stored();
    std::error_code ec;
    // A missing file is not an error: exists stays false and the defaults stand. If the existence
    // check itself fails (ec set), the code goes on to the open, which reports the problem.
    if (!std::filesystem::exists(path, ec) && !ec) return result;
    std::ifstream in(path, std::ios::binary);
    // A directory is refused even when the stream opened.
    if (!in || std::filesystem::is_directory(path, ec)) {
        result.error = "cannot read the state file " + path;
        return result;
    }
    // Set before the size and line checks, so a file that exists but is unusable comes back with
    // both exists and a non-empty error.
    result.exists = true;
    in.seekg(0, std::ios::end);
    // The read position at the end is the file's size. Anything over 64 KiB is refused before any
    // line is parsed.
    if (in.tellg() > kMaxStateFileBytes) {
        result.error = "the state file " + path + " is too large to be a state file";
        return result;
    }
    in.seekg(0);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Drops a trailing CR so files with CR LF line ends parse the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        // Splits at the first '=', so a value may itself contain '=': "X=a=b" gives the name "X"
        // and the value "a=b".
        const std::size_t equals = line.find('=');
        const std::string where = "state file " + path + " line " + std::to_string(number) + ": ";
        if (equals == std::string::npos) {
            result.error = where + "expected NAME=value";
            return result;
        }
        const std::string name = line.substr(0, equals);
        if (FindParam(name) == nullptr) {
            result.error = where + "unknown setting " + name;
            return result;
        }
        if (!settings.assign(name, std::string_view(line).substr(equals + 1))) {
            result.error = where + "value does not fit " + name;
            return result;
        }
    }
    // Assigned values reach stored() only through save(); without it, result.settings would still
    // hold the defaults.
    settings.save();
    result.settings = settings.stored();
    return result;
}

std::string saveState(const std::string& path, const TDeviceSettings& settings) {
    std::ostringstream text;
    // Writes every row in table order, unchanged ones included, so the file always names all
    // settings.
    for (const TParamRow& row : ParamTable) text << row.Name << '=' << ButtonSettings::valueText(settings, row) << '\n';
    // It holds the GPRS password: the owner's alone, through a temporary file of a unique name.
    if (const std::string error = ReplaceFileContents(path, text.str(), NewFileAccess::AlwaysOwnerOnly); !error.empty())
        return "cannot save the state: " + error;
    // An empty text means success.
    return {};
}

}  // namespace ostrel::sim
