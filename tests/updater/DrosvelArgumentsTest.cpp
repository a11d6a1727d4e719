// The command line of the program: --images is taken out wherever it stands, the rest goes to the
// window.

#include "updater/DrosvelArguments.h"

#include <gtest/gtest.h>

namespace ostrel {
namespace {

using Args = std::vector<std::string>;

TEST(DrosvelArgumentsTest, ImagesFolderIsTakenOutAndTheRestKeepsItsOrder) {
    struct Case {
        Args arguments;
        Args formArguments;
        std::string imagesDir;
    };
    const Case cases[] = {
        {{}, {}, ""},
        {{"-IgnoreHWVersion"}, {"-IgnoreHWVersion"}, ""},
        {{"--images", "/x y"}, {}, "/x y"},
        {{"--images=/img", "-IgnoreHWVersion"}, {"-IgnoreHWVersion"}, "/img"},
        {{"-IgnoreHWVersion", "--images", "d", "extra"}, {"-IgnoreHWVersion", "extra"}, "d"},
        {{"-IgnoreHWVersion", "--log-dir", "/logs", "--images=i"}, {"-IgnoreHWVersion"}, "i"},
    };
    for (const Case& c : cases) {
        const TDrosvelArguments parsed = ParseDrosvelArguments(c.arguments);
        EXPECT_TRUE(parsed.Error.empty());
        EXPECT_EQ(parsed.FormArguments, c.formArguments);
        EXPECT_EQ(parsed.ImagesDir, c.imagesDir);
    }
}

TEST(DrosvelArgumentsTest, ImagesWithoutAFolderIsAnError) {
    for (const Args& a : {Args{"--images"}, Args{"--images="}, Args{"-IgnoreHWVersion", "--images", ""},
                          Args{"--log-dir"}, Args{"--log-dir="}})
        EXPECT_FALSE(ParseDrosvelArguments(a).Error.empty()) << a.back();
}

TEST(DrosvelArgumentsTest, LogFolderIsTakenOutLikeTheImagesFolder) {
    EXPECT_EQ(ParseDrosvelArguments({"--log-dir", "/var/tmp/logs"}).LogDir, "/var/tmp/logs");
    EXPECT_EQ(ParseDrosvelArguments({"-IgnoreHWVersion", "--log-dir=l"}).LogDir, "l");
}

TEST(DrosvelArgumentsTest, HelpAndVersionAreSeenWhereverTheyStand) {
    EXPECT_TRUE(ParseDrosvelArguments({"-h"}).Help);
    EXPECT_TRUE(ParseDrosvelArguments({"-IgnoreHWVersion", "--help"}).Help);
    EXPECT_TRUE(ParseDrosvelArguments({"-V"}).Version);
    EXPECT_TRUE(ParseDrosvelArguments({"--images", "d", "--version"}).Version);
    const TDrosvelArguments plain = ParseDrosvelArguments({"-IgnoreHWVersion"});
    EXPECT_FALSE(plain.Help || plain.Version);
}

}  // namespace
}  // namespace ostrel
