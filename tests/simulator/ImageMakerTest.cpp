/*
 * Checks the image maker through its public functions. writeImages fills a folder with three
 * images, and each one is read back through FirmwareImage.fromBytes to check its size, last byte,
 * version and updater flag. makeImage must give the same bytes for the same seed and different
 * bytes for another seed. versionInImage and isPlausibleVersion are run against marker and
 * version-format edge cases.
 */
#include "simulator/ImageMaker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "simulator/FirmwareImage.h"
#include "simulator/XmodemReceiver.h"

namespace ostrel::sim {
namespace {

// Reads the whole file as bytes. A file that cannot be opened gives an empty string, so the size
// checks below fail instead of crashing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ImageMakerTest, WritesThreeImagesTheButtonAccepts) {
    const char* base = std::getenv("OSTREL_TEST_TMP");
    const std::string dir = std::string(base ? base : "/tmp") + "/images-made";
    // Old images from an earlier run are removed first, so they cannot satisfy the checks.
    std::filesystem::remove_all(dir);
    ImageSet set;
    set.programVersion = "2.1.9.1";
    const auto paths = writeImages(dir, set);
    ASSERT_EQ(paths.size(), 3u);
    struct Expect { const char* name; const char* version; bool updater; };
    const Expect expected[] = {{"Base.bin", "2.1.9.1", false},
                               {"UBoot.bin", kDefaultBootImageVersion, true},
                               {"Boot.bin", kDefaultBootImageVersion, false}};
    for (const Expect& e : expected) {
        const std::string bytes = readFile(dir + "/" + e.name);
        EXPECT_GE(bytes.size(), 40u * 1024) << e.name;
        EXPECT_LE(bytes.size(), 120u * 1024) << e.name;
        // An image ending in kPad could not be told apart from XMODEM block padding once it has
        // been transferred.
        EXPECT_NE(bytes.back(), kPad) << e.name;
        const FirmwareImage image = FirmwareImage::fromBytes(bytes);
        EXPECT_EQ(image.version, e.version) << e.name;
        EXPECT_EQ(image.isUpdater, e.updater) << e.name;
    }
    // A folder below a regular file cannot be created, and writeImages must report that by
    // throwing.
    EXPECT_THROW(writeImages(dir + "/Base.bin/sub", set), std::runtime_error);
}

TEST(ImageMakerTest, SeedMakesThePayloadRepeatable) {
    EXPECT_EQ(makeImage("1.2.3.4", 1000, 7), makeImage("1.2.3.4", 1000, 7));
    EXPECT_NE(makeImage("1.2.3.4", 1000, 7), makeImage("1.2.3.4", 1000, 8));
}

TEST(ImageMakerTest, VersionMarkerRules) {
    // The explicit length keeps the embedded NUL and the second marker after it. Only the first
    // marker counts, its leading space is skipped, and the value stops at the line end.
    EXPECT_EQ(versionInImage(std::string("xxVERSW= 2.1.5.7\r\n\0VERSW=9.9.9.9", 33)), "2.1.5.7");
    EXPECT_EQ(versionInImage("VERSW="), "");
    EXPECT_EQ(versionInImage("versw=1.2.3.4"), "");
    EXPECT_EQ(versionInImage("abcVERSW=1.2.3.4"), "1.2.3.4");
    // A version has four dot-separated numeric parts, and a suffix after a dash is accepted. Three
    // parts, an empty part or a trailing space are rejected.
    EXPECT_TRUE(isPlausibleVersion("2.1.6.0-b"));
    EXPECT_FALSE(isPlausibleVersion("2.1.6"));
    EXPECT_FALSE(isPlausibleVersion("2..6.0"));
    EXPECT_FALSE(isPlausibleVersion("2.1.6.0 "));
}

}  // namespace
}  // namespace ostrel::sim
