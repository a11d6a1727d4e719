// The command line of the program: -IgnoreHWVersion only as the first argument, for the window;
// the folders and the language as options; help, version and mistakes as every program has them.

#include "updater/DrosvelArguments.h"

#include <gtest/gtest.h>

#include "common/CommonUtils.h"

namespace ostrel {
namespace {

using Args = std::vector<std::string>;
using Kind = ArgumentsOutcome::Kind;

TEST(DrosvelArgumentsTest, TheSwitchGoesToTheWindowAndTheFoldersAreTakenOut) {
    struct Case {
        Args arguments;
        Args formArguments;
        std::string imagesDir;
        std::string logDir;
    };
    const Case cases[] = {
        {{}, {}, "", ""},
        {{"-IgnoreHWVersion"}, {"-IgnoreHWVersion"}, "", ""},
        {{"-ignorehwversion"}, {"-ignorehwversion"}, "", ""},
        {{"--images", "/x y"}, {}, "/x y", ""},
        {{"-IgnoreHWVersion", "--images", "d", "--log-dir=/logs"}, {"-IgnoreHWVersion"}, "d", "/logs"},
        {{"-IGNOREHWVERSION", "--log-dir", "/var/tmp/logs", "--images=i"}, {"-IGNOREHWVERSION"}, "i", "/var/tmp/logs"},
        {{"--images", "a", "--images", "b"}, {}, "b", ""},  // the last one counts
    };
    for (const Case& c : cases) {
        const TDrosvelArguments parsed = ParseDrosvelArguments(c.arguments);
        EXPECT_EQ(parsed.Parsing.kind, Kind::Run) << parsed.Parsing.text;
        EXPECT_EQ(parsed.FormArguments, c.formArguments);
        EXPECT_EQ(parsed.ImagesDir, c.imagesDir);
        EXPECT_EQ(parsed.LogDir, c.logDir);
    }
    EXPECT_EQ(ParseDrosvelArguments({"--lang=en"}).Language, "en");
}

// The conventions ostrel-sim's command line follows too (tests/simulator/SimCommandLineTest).
TEST(DrosvelArgumentsTest, FollowsTheProgramsConventions) {
    const std::string version = "drosvel " + ProgramShortVersion() + "\n";
    const std::string usage = "Usage: drosvel [-IgnoreHWVersion] [OPTIONS]\n";
    struct Case {
        Args arguments;
        Kind kind;
        std::string text;  // the help's first line, the version line, or the whole error
    };
    const Case cases[] = {
        {{"-h"}, Kind::Help, usage},
        {{"-IgnoreHWVersion", "--help"}, Kind::Help, usage},
        {{"--images=", "--help"}, Kind::Help, usage},  // before any mistake
        {{"-V"}, Kind::Version, version},
        {{"--images", "d", "--version"}, Kind::Version, version},
        {{"--bogus"}, Kind::Error, "unknown option '--bogus'"},
        {{"--bogus=1"}, Kind::Error, "unknown option '--bogus'"},
        {{"-x"}, Kind::Error, "unknown option '-x'"},
        {{"-IgnoreHWVersion", "extra"}, Kind::Error, "unexpected argument 'extra'"},
        {{"--images"}, Kind::Error, "--images needs a value"},
        {{"--images="}, Kind::Error, "--images: the value is empty"},
        {{"--log-dir"}, Kind::Error, "--log-dir needs a value"},
        {{"-IgnoreHWVersion", "--images", ""}, Kind::Error, "--images: the value is empty"},
        // Only as the first argument, and the whole of it.
        {{"--images=d", "-IgnoreHWVersion"}, Kind::Error, "-IgnoreHWVersion counts only as the first argument"},
        {{"-IgnoreHWVersion", "-IgnoreHWVersion"}, Kind::Error, "-IgnoreHWVersion counts only as the first argument"},
        {{"-IgnoreHWVersionX"}, Kind::Error, "unknown option '-IgnoreHWVersionX'"},
    };
    for (const Case& c : cases) {
        const TDrosvelArguments parsed = ParseDrosvelArguments(c.arguments);
        EXPECT_EQ(parsed.Parsing.kind, c.kind) << c.arguments.front() << ": " << parsed.Parsing.text;
        const std::string& text = parsed.Parsing.text;
        EXPECT_EQ(c.kind == Kind::Help ? text.substr(0, text.find('\n') + 1) : text, c.text) << c.arguments.front();
    }
}

// Before Qt has taken its own options out, whatever is not the updater's is left alone; a
// malformed option of the updater is still a mistake.
TEST(DrosvelArgumentsTest, BeforeQtOtherArgumentsAreLeftAlone) {
    const TDrosvelArguments early =
        ParseDrosvelArguments({"-platform", "offscreen", "--images", "d", "-style=fusion"}, TOtherArguments::Keep);
    EXPECT_EQ(early.Parsing.kind, Kind::Run) << early.Parsing.text;
    EXPECT_EQ(early.ImagesDir, "d");
    EXPECT_EQ(ParseDrosvelArguments({"-platform", "offscreen", "-h"}, TOtherArguments::Keep).Parsing.kind, Kind::Help);
    EXPECT_EQ(ParseDrosvelArguments({"-platform", "offscreen", "--images"}, TOtherArguments::Keep).Parsing.kind, Kind::Error);
    EXPECT_EQ(ParseDrosvelArguments({"-platform", "offscreen"}).Parsing.kind, Kind::Error);
}

}  // namespace
}  // namespace ostrel
