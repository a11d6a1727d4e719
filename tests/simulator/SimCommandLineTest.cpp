/*
 * Checks parseSimCommandLine on argument vectors. Serve options must land in SimOptions and the
 * command line's own fields, and make-images must take a folder plus options of its own. Every bad
 * value must come back as an error that names the option, and help, version and error texts must
 * follow one shared form. Each test first checks the outcome kind and text, and only looks at the
 * other fields for a Run outcome.
 */
#include "simulator/SimCommandLine.h"

#include <gtest/gtest.h>

#include "common/CommonUtils.h"

namespace ostrel::sim {
namespace {

using Kind = ArgumentsOutcome::Kind;

// Takes the vector by value so that brace lists can be passed straight in.
SimCommandLine parse(std::vector<std::string> args) { return parseSimCommandLine(args); }

TEST(SimCommandLineTest, ServeOptionsReachTheButton) {
    // Uses every serve option once, and --silent twice to show that a repeated set option adds to
    // its set.
    const SimCommandLine cl = parse({"--no-register", "--state", "s.txt", "--baud", "9600", "--restart-ms", "0",
                                     "--leave-bus-on-restart", "--reset-settings-on-update", "--silent", "verhw?", "--silent", "APNN1",
                                     "--refuse", "save", "--unplug-after", "boot", "--garbage", "--echo",
                                     "--debug-lines", "--corrupt", "0.01", "--drop-ack", "3", "--no-c", "--chatter", "10",
                                     "--in-boot-loader", "--boot-version", "2.1.0.9", "--keep-images", "out"});
    ASSERT_EQ(cl.parsing.kind, Kind::Run) << cl.parsing.text;
    EXPECT_EQ(cl.action, SimCommandLine::Action::Serve);
    EXPECT_FALSE(cl.registerButton);
    EXPECT_EQ(cl.stateFile, "s.txt");
    EXPECT_EQ(cl.keepImagesDir, "out");
    const SimOptions& o = cl.options;
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.restartMs, 0);
    EXPECT_TRUE(o.leaveBusOnRestart && o.resetSettingsOnUpdate && o.garbage && o.echo && o.debugLines && o.noC && o.startInBootLoader);
    EXPECT_EQ(o.silent, (std::set<std::string>{"verhw?", "APNN1"}));
    EXPECT_EQ(o.refuse, std::set<std::string>{"save"});
    EXPECT_EQ(o.unplugAfter, std::set<std::string>{"boot"});
    EXPECT_DOUBLE_EQ(o.corruptRate, 0.01);
    EXPECT_EQ(o.dropAck, 3);
    // --chatter is given in seconds and stored in milliseconds, so 10 becomes 10000.
    EXPECT_EQ(o.chatterMs, 10000);
    EXPECT_EQ(o.bootVersion, "2.1.0.9");
}

TEST(SimCommandLineTest, MakeImages) {
    const SimCommandLine cl = parse({"make-images", "dir", "--version", "2.1.7.0", "--seed", "5"});
    ASSERT_EQ(cl.parsing.kind, Kind::Run) << cl.parsing.text;
    EXPECT_EQ(cl.action, SimCommandLine::Action::MakeImages);
    EXPECT_EQ(cl.imagesDir, "dir");
    EXPECT_EQ(cl.images.programVersion, "2.1.7.0");
    // With no boot version given, make-images keeps the default.
    EXPECT_EQ(cl.images.bootVersion, kDefaultBootImageVersion);
    EXPECT_EQ(cl.images.seed, 5u);
}

TEST(SimCommandLineTest, MistakesAreNamed) {
    struct Case { std::vector<std::string> args; const char* mentions; };
    // Each bad argument list comes with a piece of text its error must contain. The list covers a
    // missing value, zero, letters in a number, overflow, NaN, out-of-range rates and seconds, an
    // empty path, a malformed version, and options that belong to the other mode or stand on the
    // wrong side of make-images.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--baud"}, "needs a value"},
        {{"--baud", "0"}, "--baud"},
        {{"--baud", "96OO"}, "--baud"},
        {{"--baud", "99999999999999999999"}, "--baud"},
        {{"--restart-ms", "-1"}, "--restart-ms"},
        {{"--corrupt", "1.5"}, "--corrupt"},
        {{"--corrupt", "nan"}, "--corrupt"},
        {{"--drop-ack", "0"}, "--drop-ack"},
        {{"--chatter", "0"}, "--chatter"},
        {{"--chatter", "1.5"}, "--chatter"},
        {{"--chatter", "3601"}, "--chatter"},
        {{"--state", ""}, "--state"},
        {{"--program-version", "2.1"}, "--program-version"},
        {{"make-images"}, "DIR"},
        {{"make-images", "d", "--version", "x y.1.2.3"}, "--version"},
        {{"make-images", "d", "--baud", "9600"}, "--baud"},  // not a make-images option
        {{"--echo", "make-images", "d"}, "--echo"},          // nor one before it
    };
    for (const Case& c : cases) {
        const SimCommandLine cl = parse(c.args);
        // The first argument labels each failure so that the failing case can be found.
        EXPECT_EQ(cl.parsing.kind, Kind::Error) << c.args.front();
        EXPECT_NE(cl.parsing.text.find(c.mentions), std::string::npos) << c.args.front() << ": " << cl.parsing.text;
    }
    // After a complete option, a trailing --version asks for the program version. After
    // make-images DIR, --version takes the following value as the images' version instead.
    EXPECT_EQ(parse({"--state", "f", "--version"}).parsing.kind, Kind::Version);
    EXPECT_EQ(parse({"make-images", "d", "--version", "2.1.0.6"}).action, SimCommandLine::Action::MakeImages);
}

// The conventions the updater's command line follows too (tests/updater/DrosvelArgumentsTest).
TEST(SimCommandLineTest, FollowsTheProgramsConventions) {
    // The expected version line is built from ProgramShortVersion, so it follows whatever version
    // the build reports.
    const std::string version = "ostrel-sim " + ProgramShortVersion() + "\n";
    struct Case {
        std::vector<std::string> args;
        Kind kind;
        std::string text;  // the help's first line, the version line, or the whole error
    };
    // Help and version win over mistakes anywhere on the line. An empty value after '=' is an
    // error of its own, so the next argument is never taken as that value. Errors inside
    // make-images are prefixed with the subcommand.
    const Case cases[] = {
        {{"-h"}, Kind::Help, "Usage: ostrel-sim [OPTIONS] [SUBCOMMAND]\n"},
        {{"--help"}, Kind::Help, "Usage: ostrel-sim [OPTIONS] [SUBCOMMAND]\n"},
        {{"--baud", "0", "--help"}, Kind::Help, "Usage: ostrel-sim [OPTIONS] [SUBCOMMAND]\n"},  // before any mistake
        {{"--bogus", "-h"}, Kind::Help, "Usage: ostrel-sim [OPTIONS] [SUBCOMMAND]\n"},
        {{"make-images", "-h"}, Kind::Help, "Usage: ostrel-sim make-images [OPTIONS] DIR\n"},
        {{"-V"}, Kind::Version, version},
        {{"--version"}, Kind::Version, version},
        {{"--restart-ms", "-1", "-V"}, Kind::Version, version},
        {{"--bogus"}, Kind::Error, "unknown option '--bogus'"},
        {{"--bogus=1"}, Kind::Error, "unknown option '--bogus'"},
        {{"-x"}, Kind::Error, "unknown option '-x'"},
        {{"stray"}, Kind::Error, "unexpected argument 'stray'"},
        {{"--state"}, Kind::Error, "--state needs a value"},
        {{"--state="}, Kind::Error, "--state: the value is empty"},
        {{"--state=", "--baud", "9600"}, Kind::Error, "--state: the value is empty"},  // not a file named --baud
        {{"make-images", "d", "--seed"}, Kind::Error, "make-images: --seed needs a value"},
        {{"make-images", "d", "-V"}, Kind::Error, "make-images: unknown option '-V'"},
    };
    for (const Case& c : cases) {
        const SimCommandLine cl = parse(c.args);
        EXPECT_EQ(cl.parsing.kind, c.kind) << c.args.front() << ": " << cl.parsing.text;
        // For help, only the first line is compared, up to and including its newline. If the text
        // had no newline, find returns npos, npos + 1 wraps to 0, and the result is an empty
        // string that fails the comparison.
        const std::string text = c.kind == Kind::Help ? cl.parsing.text.substr(0, cl.parsing.text.find('\n') + 1)
                                                      : cl.parsing.text;
        EXPECT_EQ(text, c.text) << c.args.front();
    }
}

TEST(SimCommandLineTest, ValuesAfterAnEqualsSignAndTheLastOfARepeatedOption) {
    // A later --baud replaces an earlier one, while --silent adds to the set whether it is given
    // as "--silent=save" or as "--silent boot".
    const SimCommandLine cl = parse({"--state=/tmp/s.txt", "--baud", "1200", "--baud=9600", "--silent=save", "--silent", "boot"});
    ASSERT_EQ(cl.parsing.kind, Kind::Run) << cl.parsing.text;
    EXPECT_EQ(cl.stateFile, "/tmp/s.txt");
    EXPECT_EQ(cl.options.baud, 9600);
    EXPECT_EQ(cl.options.silent, (std::set<std::string>{"save", "boot"}));
    // A folder from the root is the folder, also where "/x" could be an option (Windows).
    const SimCommandLine make = parse({"make-images", "/tmp/images", "--seed=7"});
    ASSERT_EQ(make.parsing.kind, Kind::Run) << make.parsing.text;
    EXPECT_EQ(make.imagesDir, "/tmp/images");
    EXPECT_EQ(make.images.seed, 7u);
}

}  // namespace
}  // namespace ostrel::sim
