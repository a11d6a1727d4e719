// The manifest as a file holds it: written and read back, and every way a file can be no manifest.

#include "firmware/ReleaseManifest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace ostrel::firmware;

namespace {

// The non-ASCII release name checks that UTF-8 survives the round trip. The hashes are 64
// lowercase hex characters, the form the reader accepts. The sizes are never compared with real
// files.
ReleaseManifest SampleManifest() {
    ReleaseManifest m;
    m.release = "Весна 2026";
    m.date = "2026-12-13";
    m.images = {{"Base.bin", ImageRole::MainProgram, "2.1.6.0", {"2.1", "2.2"}, 98645, std::string(64, 'a')},
                {"UBoot.bin", ImageRole::BootLoaderUpdater, "2.1.2.0", {"2.1"}, 41052, std::string(64, 'b')},
                {"Boot.bin", ImageRole::BootLoader, "2.1.2.0", {"2.1"}, 49305, std::string(64, 'c')}};
    return m;
}

TEST(ReleaseManifest, ReadsBackWhatItWrites) {
    const std::string text = ReleaseManifestText(SampleManifest());
    EXPECT_TRUE(text.ends_with("}\n"));
    const ManifestReading reading = ReadReleaseManifest(text);
    ASSERT_TRUE(reading.ok()) << reading.error;
    // Equality covers every field, including roles, hardware lists and order.
    EXPECT_EQ(reading.manifest, SampleManifest());
    ASSERT_NE(reading.manifest.image("Boot.bin"), nullptr);
    EXPECT_EQ(reading.manifest.image("Boot.bin")->role, ImageRole::BootLoader);
    // Lookup by file name is case-sensitive.
    EXPECT_EQ(reading.manifest.image("boot.bin"), nullptr);
}

TEST(ReleaseManifest, KeysOfALaterKindAreLeftAlone) {
    // Unknown keys, both at the top level and inside an image entry, do not make reading fail.
    nlohmann::json document = nlohmann::json::parse(ReleaseManifestText(SampleManifest()));
    document["signed_off_by"] = "QA";
    document["images"][0]["notes"] = "first";
    EXPECT_TRUE(ReadReleaseManifest(document.dump()).ok());
}

// One change to a good manifest each, and what the reading must say.
struct BadManifest {
    const char* name;
    std::function<void(nlohmann::json&)> change;
    const char* error;
};

TEST(ReleaseManifest, EveryWrongFieldIsNamed) {
    using J = nlohmann::json;
    // Each case re-parses a freshly written sample and makes one edit, so every error comes from
    // that edit alone. Zero, text and 2^40 sizes are all refused with one message, and an
    // upper-case hash is refused like a short one.
    const BadManifest cases[] = {
        {"not an object", [](J& d) { d = J::array(); }, "not a JSON object"},
        {"no format", [](J& d) { d.erase("format"); }, "format is missing"},
        {"another format", [](J& d) { d["format"] = "zip"; }, "format is not"},
        {"later version", [](J& d) { d["format_version"] = 2; }, "format version 2 is newer than this program reads (1)"},
        {"version as text", [](J& d) { d["format_version"] = "1"; }, "format_version is not a whole number"},
        {"no release", [](J& d) { d.erase("release"); }, "release is missing"},
        {"empty release", [](J& d) { d["release"] = ""; }, "release must have 1 to 100 bytes"},
        {"escape in release", [](J& d) { d["release"] = "2.1\x1b[2J"; }, "release holds control characters"},
        {"bad date", [](J& d) { d["date"] = "2026-13-01"; }, "not a date as 2026-12-13"},
        {"no images", [](J& d) { d["images"] = J::array(); }, "images must list 1 to 3 images"},
        {"four images", [](J& d) { d["images"].push_back(d["images"][0]); }, "images must list 1 to 3 images"},
        {"image not object", [](J& d) { d["images"][1] = 5; }, "images[1] is not an object"},
        {"other file", [](J& d) { d["images"][0]["file"] = "../Evil.bin"; }, "images[0].file is \"../Evil.bin\", not one of"},
        {"file twice", [](J& d) { d["images"][1]["file"] = "Base.bin"; }, "Base.bin is listed twice"},
        {"unknown role", [](J& d) { d["images"][2]["role"] = "bootloader"; }, "images[2].role is \"bootloader\""},
        {"no hardware", [](J& d) { d["images"][0]["hardware"] = J::array(); }, "images[0].hardware must list"},
        {"bad hardware", [](J& d) { d["images"][0]["hardware"] = {"2.x"}; }, "images[0].hardware holds \"2.x\""},
        {"size zero", [](J& d) { d["images"][0]["size"] = 0; }, "images[0].size must be a whole number"},
        {"size text", [](J& d) { d["images"][0]["size"] = "98645"; }, "images[0].size must be a whole number"},
        {"size too big", [](J& d) { d["images"][0]["size"] = 1LL << 40; }, "images[0].size must be a whole number"},
        {"upper-case hash", [](J& d) { d["images"][0]["sha256"] = std::string(64, 'A'); }, "images[0].sha256 is not 64"},
        {"short hash", [](J& d) { d["images"][0]["sha256"] = "abc"; }, "images[0].sha256 is not 64"},
    };
    for (const BadManifest& c : cases) {
        nlohmann::json document = nlohmann::json::parse(ReleaseManifestText(SampleManifest()));
        c.change(document);
        // dump() writes the edited document back as text, so the case goes through the same reader
        // that real files use.
        const ManifestReading reading = ReadReleaseManifest(document.dump());
        EXPECT_FALSE(reading.ok()) << c.name;
        EXPECT_NE(reading.error.find(c.error), std::string::npos) << c.name << ": " << reading.error;
    }
}

TEST(ReleaseManifest, TextThatIsNoJsonIsRefusedSafely) {
    // These inputs fail before any field is checked: empty text, a raw escape byte, 100 nested
    // arrays, one byte over kMaxManifestBytes, and a byte that is not valid UTF-8.
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"format\": \x1b[31m", "not valid JSON"},
        {std::string(100, '[') + std::string(100, ']'), "nests deeper"},
        {std::string(kMaxManifestBytes + 1, ' '), "more than 65536"},
        {"{\"format\": \"\xff\"}", "not valid JSON"},
    };
    for (const auto& c : cases) {
        const ManifestReading reading = ReadReleaseManifest(c.text);
        EXPECT_NE(reading.error.find(c.error), std::string::npos) << reading.error;
        // Whatever the parser quotes from the input, the error text must not carry the ESC byte.
        EXPECT_EQ(reading.error.find('\x1b'), std::string::npos) << "an escape reached the message";
    }
}

TEST(ReleaseManifest, HardwareVersions) {
    // A hardware version is exactly two dot-separated numbers of one to three digits, so "1000.1",
    // "2.1.0" and "2." are refused.
    for (const char* good : {"2.1", "10.0", "999.999"}) EXPECT_TRUE(IsHardwareVersion(good)) << good;
    for (const char* bad : {"", "2", "2.", ".1", "2.1.0", "a.b", "1000.1", "2,1"}) EXPECT_FALSE(IsHardwareVersion(bad)) << bad;
    EXPECT_EQ(HardwareOf("2.1"), "2.1");
    // HardwareOf keeps the first two parts of a longer version, and gives an empty string when the
    // text is not numeric.
    EXPECT_EQ(HardwareOf("2.1.0.0"), "2.1");
    EXPECT_EQ(HardwareOf("OST"), "");
    EXPECT_EQ(HardwareOf("a.b.c"), "");
}

}  // namespace
