/*
 * Reads and writes manifest.json. Reading first caps the size, then pre-scans the bracket nesting,
 * then parses. ManifestOf and ImageOf check each field through Field and ShortText; any problem is
 * thrown as a FieldError naming the field's path, and ReadReleaseManifest turns it into the
 * reading's error with an empty manifest. Writing builds an ordered JSON document whose keys
 * follow a fixed order. The hardware version helpers are shared by reading and by DescribeRelease.
 */
#include "firmware/ReleaseManifest.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "common/SafeText.h"
#include "common/Sha256.h"
#include "platform/Xmodem1kSender.h"

namespace ostrel::firmware {

namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Deeper than any manifest: refused before the parser sees it, so that no input nests without end.
constexpr int kMaxNesting = 8;
// Bounds every short text field: release, date, file, role and version.
constexpr std::size_t kMaxTextBytes = 100;
constexpr std::size_t kMaxHardwareVersions = 16;
// Digits per part of a hardware version, so 999.999 is the largest accepted.
constexpr std::size_t kMaxHardwareDigits = 3;

// How deep arrays and objects nest outside strings.
int Nesting(std::string_view text) {
    // depth counts the brackets open at each point and deepest is its highest value, so {"a":[1]}
    // gives 2.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets inside
            // strings are never counted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// A field's problem, thrown to the one place that turns it into the reading's error.
struct FieldError {
    std::string text;
};

// path is the prefix naming where the object sits, such as images[0]., so a missing size reads
// "images[0].size is missing".
const Json& Field(const Json& object, const std::string& path, const char* key) {
    const auto at = object.find(key);
    if (at == object.end()) throw FieldError{path + key + " is missing"};
    return *at;
}

// A short text without control characters (it ends up on terminals and in the records).
std::string ShortText(const Json& object, const std::string& path, const char* key) {
    const Json& value = Field(object, path, key);
    if (!value.is_string()) throw FieldError{path + key + " is not a text"};
    const std::string text = value.get<std::string>();
    if (text.empty() || text.size() > kMaxTextBytes)
        throw FieldError{path + key + " must have 1 to " + std::to_string(kMaxTextBytes) + " bytes"};
    // Any change SafeText makes means the text held characters that it replaces.
    if (SafeText(text) != text) throw FieldError{path + key + " holds control characters"};
    return text;
}

bool IsDate(std::string_view text) {
    // Positions 4 and 7 must hold dashes and the other eight must be digits.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return false;
    const int month = (text[5] - '0') * 10 + (text[6] - '0');
    const int day = (text[8] - '0') * 10 + (text[9] - '0');
    // Checks month 1 to 12 and day 1 to 31.
    return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

ManifestImage ImageOf(const Json& entry, const std::string& path) {
    if (!entry.is_object()) throw FieldError{path + " is not an object"};
    ManifestImage image;
    image.file = ShortText(entry, path + ".", "file");
    // The file name must be one of the slot names; SlotRole gives nothing for any other name.
    if (!SlotRole(image.file))
        throw FieldError{path + ".file is \"" + image.file + "\", not one of Base.bin, UBoot.bin, Boot.bin"};
    const std::string role = ShortText(entry, path + ".", "role");
    const auto parsedRole = RoleFromWord(role);
    if (!parsedRole)
        throw FieldError{path + ".role is \"" + role + "\", not one of main-program, boot-loader-updater, boot-loader"};
    image.role = *parsedRole;
    image.version = ShortText(entry, path + ".", "version");

    const Json& hardware = Field(entry, path + ".", "hardware");
    if (!hardware.is_array() || hardware.empty() || hardware.size() > kMaxHardwareVersions)
        throw FieldError{path + ".hardware must list 1 to " + std::to_string(kMaxHardwareVersions) + " hardware versions"};
    for (const Json& version : hardware) {
        // version.dump() quotes the offending JSON value, and SafeText makes it fit to show.
        if (!version.is_string() || !IsHardwareVersion(version.get<std::string>()))
            throw FieldError{path + ".hardware holds " + SafeText(version.dump()) + ", not a hardware version as 2.1"};
        image.hardware.push_back(version.get<std::string>());
    }

    const Json& size = Field(entry, path + ".", "size");
    // is_number_integer rejects 1.5 and strings. The range keeps the size within what
    // Xmodem1kSender can transfer.
    if (!size.is_number_integer() || size.get<std::int64_t>() < 1 || size.get<std::int64_t>() > Xmodem1kSender::kMaxFileBytes)
        throw FieldError{path + ".size must be a whole number from 1 to " + std::to_string(Xmodem1kSender::kMaxFileBytes)};
    image.size = size.get<std::int64_t>();

    const Json& sha = Field(entry, path + ".", "sha256");
    if (!sha.is_string() || !IsSha256Hex(sha.get<std::string>()))
        throw FieldError{path + ".sha256 is not 64 lowercase hex digits"};
    image.sha256 = sha.get<std::string>();
    return image;
}

ReleaseManifest ManifestOf(const Json& document) {
    if (!document.is_object()) throw FieldError{"the manifest is not a JSON object"};
    const Json& format = Field(document, "", "format");
    if (!format.is_string() || format.get<std::string>() != kManifestFormat)
        throw FieldError{std::string("format is not \"") + kManifestFormat + "\""};
    const Json& version = Field(document, "", "format_version");
    if (!version.is_number_integer() || version.get<std::int64_t>() < 1)
        throw FieldError{"format_version is not a whole number from 1 on"};
    // A positive version above kManifestFormatVersion is refused rather than read with rules that
    // may not fit it.
    if (version.get<std::int64_t>() > kManifestFormatVersion)
        throw FieldError{"format version " + std::to_string(version.get<std::int64_t>()) +
                         " is newer than this program reads (" + std::to_string(kManifestFormatVersion) + ")"};

    ReleaseManifest manifest;
    manifest.release = ShortText(document, "", "release");
    manifest.date = ShortText(document, "", "date");
    if (!IsDate(manifest.date)) throw FieldError{"date is \"" + manifest.date + "\", not a date as 2026-12-13"};

    const Json& images = Field(document, "", "images");
    // At most one entry per role in kImageRoles.
    if (!images.is_array() || images.empty() || images.size() > std::size(kImageRoles))
        throw FieldError{"images must list 1 to 3 images"};
    for (std::size_t i = 0; i < images.size(); ++i) {
        ManifestImage image = ImageOf(images[i], "images[" + std::to_string(i) + "]");
        // The lookup runs before push_back, so it sees only earlier entries; a second Base.bin is
        // rejected here.
        if (manifest.image(image.file)) throw FieldError{image.file + " is listed twice"};
        manifest.images.push_back(std::move(image));
    }
    return manifest;
}

}  // namespace

const ManifestImage* ReleaseManifest::image(std::string_view file) const {
    // Linear search. The returned pointer points into images and holds only until that vector
    // changes.
    const auto at = std::find_if(images.begin(), images.end(), [&](const ManifestImage& i) { return i.file == file; });
    return at == images.end() ? nullptr : &*at;
}

ManifestReading ReadReleaseManifest(std::string_view text) {
    // Size is checked first, so neither the nesting scan nor the parser sees an oversized text.
    if (text.size() > kMaxManifestBytes)
        return {{}, "the manifest has " + std::to_string(text.size()) + " bytes, more than " +
                        std::to_string(kMaxManifestBytes)};
    // The pre-scan keeps deeply nested input from ever reaching the parser.
    if (Nesting(text) > kMaxNesting) return {{}, "the manifest nests deeper than any manifest does"};
    try {
        // Parse errors and field errors both end here as an error text with an empty manifest.
        return {ManifestOf(Json::parse(text)), {}};
    } catch (const FieldError& error) {
        // Field errors quote values taken from the file, hence SafeText.
        return {{}, SafeText(error.text)};
    } catch (const Json::exception& error) {
        // The parser's text quotes what it read: shown safe.
        return {{}, "not valid JSON: " + SafeText(error.what())};
    }
}

std::string ReleaseManifestText(const ReleaseManifest& manifest) {
    // ordered_json keeps insertion order, which gives the fixed key order the file holds.
    OrderedJson document;
    document["format"] = kManifestFormat;
    document["format_version"] = kManifestFormatVersion;
    document["release"] = manifest.release;
    document["date"] = manifest.date;
    OrderedJson images = OrderedJson::array();
    for (const ManifestImage& image : manifest.images) {
        OrderedJson entry;
        entry["file"] = image.file;
        entry["role"] = std::string(RoleWord(image.role));
        entry["version"] = image.version;
        entry["hardware"] = image.hardware;
        entry["size"] = image.size;
        entry["sha256"] = image.sha256;
        images.push_back(std::move(entry));
    }
    document["images"] = std::move(images);
    // Text that is not UTF-8 is written replaced, never refused half-way.
    return document.dump(2, ' ', false, OrderedJson::error_handler_t::replace) + "\n";
}

bool IsHardwareVersion(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return false;
    const auto isNumber = [](std::string_view part) {
        return !part.empty() && part.size() <= kMaxHardwareDigits &&
               std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // Splits at the first dot only. So 2.1.0 fails because its second part, 1.0, holds a dot, and
    // 1234.1 fails on length.
    return isNumber(text.substr(0, dot)) && isNumber(text.substr(dot + 1));
}

std::string HardwareOf(std::string_view hardVersion) {
    const std::size_t first = hardVersion.find('.');
    if (first == std::string_view::npos) return {};
    const std::size_t second = hardVersion.find('.', first + 1);
    const std::string hardware(hardVersion.substr(0, second));
    // The cut text is checked again, so 2.x.0 gives empty.
    return IsHardwareVersion(hardware) ? hardware : std::string();
}

}  // namespace ostrel::firmware
