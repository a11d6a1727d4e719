/*
 * Reads settings from a file, from standard input or from a given stream, either as a raw record
 * chosen by the file name's extension or as a text form, and writes them back in the same two
 * shapes. ReadSettingsFile and ReadSettingsInput gather the bytes under a size limit, and
 * SettingsFromBytes turns them into a SettingsFileResult holding settings, errors and notes. A
 * text form with a few problems still yields the settings read so far and the unsettled part.
 */
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/ReplaceFile.h"
#include "settings/SettingsTextForm.h"

namespace fs = std::filesystem;

namespace ostrel {

namespace {

// The limit for a text form; a record file is limited to its exact record size instead.
constexpr std::size_t kMaxTextFormBytes = 1 << 20;  // a text form is a few kilobytes; refuse anything huge

std::string LowerCase(std::string text) {
    // The cast through unsigned char keeps std::tolower defined for bytes above 0x7F.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Reads until the end, or fails once more than limit bytes came.
bool ReadAtMost(std::istream& in, std::size_t limit, std::string& bytes) {
    char buffer[4096];
    // Repeats while a full buffer came or a last partial read left bytes; after that partial read
    // the stream has failed and the loop ends.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Exactly limit bytes succeed; one more fails.
        if (bytes.size() > limit) return false;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t limit, std::string& error) {
    std::error_code ec;
    // Tested before opening, so a folder gets its own message instead of an open or read error.
    if (fs::is_directory(path, ec)) {
        error = path + " is a folder, not a settings file";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes;
    if (!ReadAtMost(in, limit, bytes)) {
        error = path + " is too large for a settings file";
        return std::nullopt;
    }
    // bad() tells a read error apart from the ordinary end of the file that ended the loop.
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return bytes;
}

// The settings of a record (exactly 308 bytes) or of a text form; name says where they came from.
SettingsFileResult SettingsFromBytes(const std::string& bytes, const std::string& name, bool record) {
    SettingsFileResult result;
    if (record) {
        // The size must match exactly; shorter and longer records alike are refused with no
        // settings.
        if (bytes.size() != kDeviceSettingsSize) {
            result.errors.push_back(name + " is " + std::to_string(bytes.size()) + " bytes; a settings record is " +
                                    std::to_string(kDeviceSettingsSize));
            return result;
        }
        TDeviceSettings settings;
        std::copy(bytes.begin(), bytes.end(), settings.bytes.begin());
        for (const TParamRow& row : ParamTable) {
            // A field without its end mark cannot go to the button whole: take what fits, as the
            // configurator does, and say so.
            if (row.Kind == pkString && settings.text(row).size() >= row.Size) {
                settings.setText(row, settings.text(row).substr(0, row.Size - 1));
                result.notes.push_back(std::string(row.Name) + ": the field holds no end mark; cut to " +
                                       std::to_string(row.Size - 1) + " characters");
            }
        }
        result.settings = settings;
        return result;
    }
    TextFormResult parsed = ParseTextForm(bytes);
    for (const TextFormProblem& problem : parsed.problems) {
        // Once errors reach kMaxReportedProblems, one summary line is added and the rest are
        // dropped; with a cap of 10 and 25 problems the list holds 10 descriptions and "15 more
        // problems".
        if (result.errors.size() == kMaxReportedProblems) {
            result.errors.push_back(name + ": " + std::to_string(parsed.problems.size() - kMaxReportedProblems) +
                                    " more problems; is it a settings file?");
            break;
        }
        result.errors.push_back(name + ": " + Describe(problem));
    }
    if (parsed.ok()) {
        result.settings = parsed.settings;
    } else if (parsed.problems.size() <= kMaxReportedProblems) {  // else hardly a settings file
        result.readSoFar = parsed.settings;
        result.unsettled = parsed.unsettled;
    }
    return result;
}

}  // namespace

bool IsRecordFileName(const std::string& path) {
    const std::string lower = LowerCase(path);
    const std::string ext = kRecordFileExtension;
    // The extension is compared case-insensitively at the end of the whole path.
    return lower.size() >= ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0;
}

SettingsFileResult ReadSettingsFile(const std::string& path) {
    SettingsFileResult result;
    std::string error;
    const bool record = IsRecordFileName(path);
    // A record file read under the record size as its limit fails as "too large" when it is
    // longer; that message is replaced below.
    const auto bytes = ReadWholeFile(path, record ? kDeviceSettingsSize : kMaxTextFormBytes, error);
    if (!bytes) {
        result.errors.push_back(record && error.find("too large") != std::string::npos
                                    ? path + " is longer than " + std::to_string(kDeviceSettingsSize) +
                                          " bytes: not a settings record"
                                    : error);
        return result;
    }
    return SettingsFromBytes(*bytes, path, record);
}

SettingsFileResult ReadSettingsInput(const std::string& path, std::istream& in) {
    // Only the standard-stream name reads from in; any other path is read as a file.
    if (path != kStandardStreamName) return ReadSettingsFile(path);
    const std::string name = "standard input";
    std::string bytes;
    if (!ReadAtMost(in, kMaxTextFormBytes, bytes)) {
        SettingsFileResult result;
        result.errors.push_back(name + " is too large for a settings file");
        return result;
    }
    // Input from a stream has no extension, so a record is taken to be input of exactly the record
    // size holding a NUL byte; input of that size without one is parsed as a text form.
    const bool record = bytes.size() == kDeviceSettingsSize && bytes.find('\0') != std::string::npos;
    return SettingsFromBytes(bytes, name, record);
}

std::string WriteSettingsFile(const std::string& path, const TDeviceSettings& settings,
                              std::vector<std::string>* notes) {
    // The shape follows the extension as in reading, so a record file gets the raw bytes and any
    // other path the text form, which alone receives notes.
    const std::string content = IsRecordFileName(path)
                                    ? std::string(settings.bytes.begin(), settings.bytes.end())
                                    : FormatTextForm(settings, notes);
    return ReplaceFileContents(path, content);
}

}  // namespace ostrel
