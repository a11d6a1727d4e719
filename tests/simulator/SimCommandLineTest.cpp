#include "simulator/SimCommandLine.h"

#include <gtest/gtest.h>

namespace ostrel::sim {
namespace {

SimCommandLine parse(std::vector<std::string> args) { return parseSimCommandLine(args); }

TEST(SimCommandLineTest, ServeOptionsReachTheButton) {
    const SimCommandLine cl = parse({"--no-register", "--state", "s.txt", "--baud", "9600", "--restart-ms", "0",
                                     "--leave-bus-on-restart", "--reset-settings-on-update", "--silent", "verhw?", "--silent", "APNN1",
                                     "--refuse", "save", "--unplug-after", "boot", "--garbage", "--echo",
                                     "--debug-lines", "--corrupt", "0.01", "--drop-ack", "3", "--no-c", "--chatter", "10",
                                     "--in-boot-loader", "--boot-version", "2.1.0.9", "--keep-images", "out"});
    ASSERT_EQ(cl.error, "");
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
    EXPECT_EQ(o.chatterMs, 10000);
    EXPECT_EQ(o.bootVersion, "2.1.0.9");
}

TEST(SimCommandLineTest, MakeImages) {
    const SimCommandLine cl = parse({"make-images", "dir", "--version", "2.1.7.0", "--seed", "5"});
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.action, SimCommandLine::Action::MakeImages);
    EXPECT_EQ(cl.imagesDir, "dir");
    EXPECT_EQ(cl.images.programVersion, "2.1.7.0");
    EXPECT_EQ(cl.images.bootVersion, kDefaultBootImageVersion);
    EXPECT_EQ(cl.images.seed, 5u);
}

TEST(SimCommandLineTest, MistakesAreNamed) {
    struct Case { std::vector<std::string> args; const char* mentions; };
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
        {{"make-images"}, "folder"},
        {{"make-images", "d", "--version", "x y.1.2.3"}, "--version"},
        {{"make-images", "d", "--baud", "9600"}, "--baud"},  // not a make-images option
    };
    for (const Case& c : cases) {
        const SimCommandLine cl = parse(c.args);
        EXPECT_NE(cl.error.find(c.mentions), std::string::npos) << c.args.front() << ": " << cl.error;
    }
    EXPECT_EQ(parse({"--help"}).action, SimCommandLine::Action::Help);
    EXPECT_EQ(parse({"-V"}).action, SimCommandLine::Action::Version);
    EXPECT_EQ(parse({"--state", "f", "--version"}).action, SimCommandLine::Action::Version);
    EXPECT_EQ(parse({"make-images", "d", "--version", "2.1.0.6"}).action, SimCommandLine::Action::MakeImages);
}

}  // namespace
}  // namespace ostrel::sim
