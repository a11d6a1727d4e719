// Every command that talks to a button, against the in-process simulated button.

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cli/ButtonSession.h"
#include "cli/CliRig.h"
#include "cli/ExitCodes.h"
#include "cli/JsonCheck.h"
#include "cli/JsonText.h"
#include "cli/SameSettings.h"
#include "common/CommonUtils.h"
#include "common/Cp1251.h"
#include "controller/ControllerTimings.h"
#include "platform/LinePacket.h"
#include "platform/testing/ScriptedDeviceSource.h"
#include "settings/AutoTestPeriods.h"
#include "settings/SettingLimits.h"
#include "settings/SettingsChecks.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTextForm.h"
#include "simulator/ButtonSettings.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

// Substring check for messages whose full text the test does not fix.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Precondition: name is a setting in ParamTable, since FindParam's result is dereferenced without
// a check.
const TParamRow& Row(const char* name) { return *FindParam(name); }

// A valid configuration that differs from the button's defaults in every setting.
TDeviceSettings OtherSettings() {
    // Starts from the simulated button's defaults, and each row of ParamTable is then overwritten.
    // Only bytes outside the rows keep default values until the gap is filled at the end.
    TDeviceSettings s = sim::defaultSettings();
    for (const TParamRow& row : ParamTable) {
        // A text is filled to row.Size - 1 characters, one short of the row's size, with a letter
        // chosen by the row's offset. For example, offset 30 gives 'a' + 30 % 26 = 'e'.
        if (row.Kind == pkString)
            s.setText(row, std::string(row.Size - 1, static_cast<char>('a' + row.Offset % 26)));
        else
            s.setNumber(row, static_cast<std::uint32_t>(row.Offset % 200 + 1));
        // A number with a range of its own at the end of it that the button does not hold now.
        if (const TNumberLimits* limits = FindNumberLimits(row.Name); limits != nullptr && row.Kind != pkString) {
            // The comparison is with the value set just above, not with the defaults. A limited
            // row whose offset value already equals its maximum gets the minimum; every other
            // limited row gets its maximum.
            const bool atMaximum = s.number(row) == static_cast<std::uint32_t>(limits->Maximum);
            s.setNumber(row, static_cast<std::uint32_t>(atMaximum ? limits->Minimum : limits->Maximum));
        }
    }
    // These fixed values replace the loop's for rows the tests read back. ACCTN must come back as
    // "4321" in the refusal test, and APNN1 holds non-ASCII text converted into the button's
    // encoding.
    s.setText(Row("ACCTN"), "4321");
    s.setText(Row("MODE"), "CV");
    s.setText(Row("APNN1"), Utf8ToCp1251("точка"));
    // As the configurator stores it: a port number, the sound-proof switch on, and the cold
    // profile's shared period in whole days (the most below 2^31 s, the largest the controller reads
    // back) for both channels.
    s.setText(Row("PORT1"), "40961");
    s.setNumber(Row("BPAL"), 1);
    s.setNumber(Row("PWRPF"), 3);
    s.setNumber(Row("ATEST1"), ColdSeconds(ColdDaysOf(2147483647u)));
    s.setNumber(Row("ATEST2"), ColdSeconds(ColdDaysOf(2147483647u)));
    // Each byte of the unnamed gap gets its own value, so the gap also differs from the defaults.
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i) s.bytes[kUnnamedGapOffset + i] = static_cast<std::uint8_t>(0xA0 + i);
    return s;
}

// The rig's own button on /dev/ttyACM0 is always there, and a second scripted device adds a line.
// Each line is port, tab, name, tab, kind. With no devices, list still exits kExitDone and prints
// nothing.
TEST(ListCommand, ListsEveryButtonWithPortNameAndKind) {
    CliRig cli;
    cli.rig().scriptedSource().add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    EXPECT_EQ(cli.run({"list"}), kExitDone);
    EXPECT_EQ(cli.out(), "/dev/ttyACM0\tOstrel alarm button (/dev/ttyACM0)\tsimulated\n"
                         "/dev/ttyACM1\tOstrel alarm button (/dev/ttyACM1)\tsimulated\n");
    cli.rig().scriptedSource().setDevices({});
    EXPECT_EQ(cli.run({"list"}), kExitDone);
    EXPECT_EQ(cli.out(), "");
}

// info prints three lines from the simulated button and leaves the error stream empty. The loop
// scans the rig's log folder for an Ostrel*.log file holding the question sent to the button,
// which shows the traffic goes to the log under env.logDir.
TEST(InfoCommand, PrintsModelAndVersionsAndLogsTheTraffic) {
    CliRig cli;
    ASSERT_EQ(cli.run({"info"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "model: OST-1\nhardware version: 2.1\nsoftware version: 2.1.5.7\n");
    EXPECT_EQ(cli.err(), "");
    bool trafficLogged = false;
    for (const auto& entry : std::filesystem::directory_iterator(cli.dir())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("Ostrel", 0) == 0 && name.ends_with(".log"))
            trafficLogged = Has(ReadFile(entry.path()), "OUT: model?");
    }
    EXPECT_TRUE(trafficLogged);
}

// A button that starts in its boot loader still answers info with the application's software
// version. info must therefore start it before asking.
TEST(InfoCommand, AButtonLeftInItsBootLoaderIsStartedFirst) {
    sim::SimOptions options;
    options.startInBootLoader = true;
    CliRig cli(options);
    ASSERT_EQ(cli.run({"info"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "software version: 2.1.5.7"));
}

// With two buttons and no --port, commands that need one button exit kExitNoButton and list the
// ports to choose from. --port picks one of them. A port with no button is named in the error, and
// with no devices at all the message says none was found.
TEST(DeviceCommands, NoButtonSeveralButtonsAndAPortThatIsNotThere) {
    CliRig cli;
    cli.rig().scriptedSource().add(ScriptedDeviceSource::deviceOn("/dev/ttyACM1"), false);
    for (const char* command : {"info", "read"}) {
        EXPECT_EQ(cli.run({command}), kExitNoButton);
        EXPECT_TRUE(Has(cli.err(), "several buttons")) << cli.err();
        EXPECT_TRUE(Has(cli.err(), "/dev/ttyACM1"));
    }
    EXPECT_EQ(cli.run({"info", "--port", "/dev/ttyACM0"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.run({"info", "--port", "/dev/ttyACM5"}), kExitNoButton);
    EXPECT_TRUE(Has(cli.err(), "no button on /dev/ttyACM5"));
    cli.rig().scriptedSource().setDevices({});
    EXPECT_EQ(cli.run({"get", "KEYTM"}), kExitNoButton);
    EXPECT_TRUE(Has(cli.err(), "no button found"));
}

TEST(DeviceCommands, ACommandLooksForButtonsOnce) {
    // The button on a port whose device node exists, as a real button's does: the controller is
    // given the button the choice found instead of scanning for it again.
#ifdef _WIN32
    CliRig cli({}, "NUL");
#else
    // /dev/null exists on POSIX systems, so the port has a device node as the comment above
    // requires.
    CliRig cli({}, "/dev/null");
#endif
    const ScriptedDeviceSource& source = cli.rig().scriptedSource();
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info"}, std::vector<std::string>{"info", "--port", cli.rig().portName()}}) {
        // The count is taken before each run and compared after it. Exactly one enumeration per
        // run is allowed, with --port and without.
        const std::size_t before = source.enumerateCalls();
        EXPECT_EQ(cli.run(args), kExitDone) << cli.err();
        EXPECT_EQ(source.enumerateCalls(), before + 1) << args.size();
    }
}

// Each case silences one line the button would otherwise answer. The command that sends it must
// then end with kExitNoAnswer and "no answer" instead of waiting forever. A real hang would reach
// ManualWaiter's virtual limit, which fails the test and throws out of run.
TEST(DeviceCommands, ASilentButtonEndsWithNoAnswer) {
    struct Case {
        const char* silentCommand;
        std::vector<std::string> args;
    };
    for (const Case& c : {Case{"loader", {"info"}}, Case{"model?", {"info"}}, Case{"PINGT", {"read"}},
                          Case{"save", {"set", "KEYTM=5"}}}) {
        sim::SimOptions options;
        options.silent = {c.silentCommand};
        CliRig cli(options);
        EXPECT_EQ(cli.run(c.args), kExitNoAnswer) << c.silentCommand << ": " << cli.err();
        EXPECT_TRUE(Has(cli.err(), "no answer")) << cli.err();
    }
}

// The button leaves the bus during the connection probe: after answering it, or before (its answer
// lost with the line). Either way every command ends with the removal, not with the time-out.
TEST(DeviceCommands, AButtonThatLeavesDuringTheProbeEndsEveryCommandAtOnce) {
    // Virtual milliseconds before a silent probe's button is unplugged. The final time check
    // passes only if this is shorter than the answer time-out.
    constexpr Millis kLeaveAfterMs = 1000;
    for (const bool probeAnswered : {true, false}) {
        for (const std::string command : {"info", "read", "write", "set", "get"}) {
            sim::SimOptions options;
            (probeAnswered ? options.unplugAfter : options.silent) = {"loader"};
            CliRig cli(options);
            std::vector<std::string> args{command};
            // write needs a file, and set and get need a setting, so each command gets past
            // argument checking and reaches the probe.
            if (command == "write") {
                args.push_back(cli.file("settings.tkconf"));
                ASSERT_EQ(WriteSettingsFile(args.back(), sim::defaultSettings()), "");
            }
            if (command == "set") args.push_back("KEYTM=5");
            if (command == "get") args.push_back("KEYTM");
            // The timer captures cli by reference. It fires during run's waits in this same
            // iteration, while cli still exists.
            if (!probeAnswered) cli.rig().loop().startTimer(kLeaveAfterMs, [&cli] { cli.rig().unplug(); });
            const Millis start = cli.rig().loop().now();
            EXPECT_EQ(cli.run(args), kExitNoButton) << command << ": " << cli.err();
            EXPECT_TRUE(Has(cli.err(), "went away")) << cli.err();
            // Elapsed virtual time must stay under the answer time-out converted to milliseconds,
            // so the command ended on the removal and not on the time-out.
            EXPECT_LT(cli.rig().loop().now() - start, LinePacket::ticksToMillis(kAnswerTimeOutTicks)) << command;
        }
    }
}

// A refused question is reported in words, as "refused to tell the model" or the software version.
// A silent question is named in parentheses after the no-answer message. Each case checks one such
// message on the error stream.
TEST(DeviceCommands, MessagesSayWhatWasAskedInWords) {
    struct Case {
        const char* command;
        bool silent;
        const char* expected;
    };
    for (const Case& c : {Case{"model?", false, "the button refused to tell the model"},
                          Case{"versw?", false, "the button refused to tell the software version"},
                          Case{"verhw?", true, "(asking for the hardware version)"}}) {
        sim::SimOptions options;
        (c.silent ? options.silent : options.refuse) = {c.command};
        CliRig cli(options);
        cli.run({"info"});
        EXPECT_TRUE(Has(cli.err(), c.expected)) << cli.err();
        EXPECT_FALSE(Has(cli.err(), "dc")) << cli.err();
    }
}

// The button leaves after answering PINGT, part way through reading. read exits kExitNoButton, and
// no partial output file is left behind.
TEST(DeviceCommands, AButtonUnpluggedMidwayIsReportedAsGone) {
    sim::SimOptions options;
    options.unplugAfter = {"PINGT"};
    CliRig cli(options);
    EXPECT_EQ(cli.run({"read", "-o", cli.file("x.tkconf")}), kExitNoButton);
    EXPECT_TRUE(Has(cli.err(), "went away")) << cli.err();
    EXPECT_FALSE(std::filesystem::exists(cli.file("x.tkconf")));
}

TEST(ReadCommand, TextToStandardOutputOrARecordOrTextFile) {
    CliRig cli;
    ASSERT_EQ(cli.run({"read"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), FormatTextForm(sim::defaultSettings()));
    EXPECT_TRUE(Has(cli.err(), "reading settings: 39/39 settings"));

    ASSERT_EQ(cli.run({"read", "-q", "-o", cli.file("b.tkconf")}), kExitDone) << cli.err();
    EXPECT_EQ(cli.err(), "");  // --quiet: no progress
    EXPECT_EQ(cli.out(), "");
    const std::string record = ReadFile(cli.file("b.tkconf"));
    const TDeviceSettings defaults = sim::defaultSettings();
    EXPECT_EQ(record, std::string(defaults.bytes.begin(), defaults.bytes.end()));

    ASSERT_EQ(cli.run({"read", "--output", cli.file("b.conf")}), kExitDone) << cli.err();
    EXPECT_EQ(ReadFile(cli.file("b.conf")), FormatTextForm(defaults));
}

// diff: the settings that differ, with both values, and nothing written to the button or the file.
TEST(DiffCommand, NamesWhatDiffersAndWritesNothing) {
    CliRig cli;
    TDeviceSettings file = sim::defaultSettings();
    ASSERT_EQ(WriteSettingsFile(cli.file("same.tkconf"), file), "");
    // Settings that match give nothing on standard output and exit kExitDone, with a confirmation
    // naming the file on the error stream.
    ASSERT_EQ(cli.run({"diff", cli.file("same.tkconf")}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "");
    EXPECT_TRUE(Has(cli.err(), "the button holds the settings of " + cli.file("same.tkconf"))) << cli.err();

    file.setText(Row("APNN1"), Utf8ToCp1251("точка доступа"));
    file.setNumber(Row("KEYTM"), 7);
    ASSERT_EQ(WriteSettingsFile(cli.file("other.conf"), file), "");
    const std::string before = ReadFile(cli.file("other.conf"));
    // Differences exit kExitRefused, one line per setting with the button's value, then the
    // file's. Texts are quoted and converted from the button's encoding to UTF-8.
    EXPECT_EQ(cli.run({"diff", cli.file("other.conf")}), kExitRefused) << cli.err();
    const TDeviceSettings stored = sim::defaultSettings();
    EXPECT_EQ(cli.out(), "APNN1: button \"" + Cp1251ToUtf8(stored.text(Row("APNN1"))) + "\", file \"точка доступа\"\n" +
                             "KEYTM: button " + std::to_string(stored.number(Row("KEYTM"))) + ", file 7\n");
    EXPECT_EQ(cli.run({"diff", "--json", cli.file("other.conf")}), kExitRefused);
    EXPECT_TRUE(JsonCheck::IsDocument(cli.out())) << cli.out();
    EXPECT_TRUE(Has(cli.out(), "\"same\":false,\"differences\":[{\"name\":\"APNN1\",\"button\":\"")) << cli.out();
    EXPECT_TRUE(Has(cli.out(), "{\"name\":\"KEYTM\",\"button\":" + std::to_string(stored.number(Row("KEYTM"))) +
                                   ",\"file\":7}]}"))
        << cli.out();
    for (const std::string& line : cli.button().linesReceived())
        EXPECT_TRUE(line.back() == '?' || line == "loader") << line;  // questions only
    // The stored settings and the file are both left as they were.
    EXPECT_EQ(cli.button().settings().stored(), sim::defaultSettings());
    EXPECT_EQ(ReadFile(cli.file("other.conf")), before);

    // A file that is no settings file needs no button.
    WriteFile(cli.file("bad.conf"), "NOSUCH=1\n");
    // The line count taken before and after shows that a file that fails to parse is rejected
    // before the button is contacted.
    const std::size_t asked = cli.button().linesReceived().size();
    EXPECT_EQ(cli.run({"diff", cli.file("bad.conf")}), kExitBadInput);
    EXPECT_EQ(cli.button().linesReceived().size(), asked);
}

// "-o -" behaves like no -o at all. A missing folder, a folder, and a path under a plain file are
// each rejected with kExitBadInput naming the path. The button's line count does not move, so the
// check comes before any reading.
TEST(ReadCommand, DashIsStandardOutputAndAnOutputThatCannotBeWrittenIsRefusedBeforeReading) {
    CliRig cli;
    ASSERT_EQ(cli.run({"read", "-o", "-"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), FormatTextForm(sim::defaultSettings()));

    std::filesystem::create_directories(cli.dir() / "a-folder");
    WriteFile(cli.dir() / "plain", "x");
    const std::size_t linesBefore = cli.button().linesReceived().size();
    for (const std::string& bad : {cli.file("missing/b.tkconf"), cli.file("a-folder"), cli.file("plain/b.txt")}) {
        EXPECT_EQ(cli.run({"read", "-o", bad}), kExitBadInput) << bad;
        EXPECT_TRUE(Has(cli.err(), bad)) << cli.err();
        EXPECT_EQ(cli.button().linesReceived().size(), linesBefore) << bad << ": the button was asked";
    }
    // Many buttons: a folder for their files, never standard output.
    EXPECT_EQ(cli.run({"read", "--all", "-o", "-"}), kExitBadInput);
    EXPECT_EQ(cli.run({"read", "--all", "-o", cli.file("plain")}), kExitBadInput);
    EXPECT_EQ(cli.button().linesReceived().size(), linesBefore);
}

#ifndef _WIN32
// The reader thread starts first because opening a FIFO for writing blocks until a reader opens
// it. After the write, the path must still be a FIFO, not a regular file that replaced it.
TEST(ReadCommand, APipeIsWrittenInPlaceAndALinkLeadsToItsFile) {
    CliRig cli;
    const std::string fifo = cli.file("settings.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] { return ReadFile(fifo); });
    EXPECT_EQ(cli.run({"read", "-o", fifo}), kExitDone) << cli.err();
    // Should the command never have opened the pipe, its reader is let go.
    if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
    // get() waits for the reader, which returns once the writing side is closed.
    EXPECT_EQ(reader.get(), FormatTextForm(sim::defaultSettings()));
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));

    std::filesystem::create_directories(cli.dir() / "real");
    // The link's target is relative to the link's folder. Writing through the link must leave it
    // in place and put the text in real/base.txt.
    std::filesystem::create_symlink("real/base.txt", cli.dir() / "link.txt");
    EXPECT_EQ(cli.run({"read", "-o", cli.file("link.txt")}), kExitDone) << cli.err();
    EXPECT_TRUE(std::filesystem::is_symlink(cli.dir() / "link.txt"));
    EXPECT_EQ(ReadFile(cli.dir() / "real" / "base.txt"), FormatTextForm(sim::defaultSettings()));
}
#endif

// With --json, each command prints a single JSON document on standard output. rfind(prefix, 0) ==
// 0 tests that the output starts with the prefix. read --json prints no progress. An error gives
// one document on the error stream, with the message and exit code, and nothing on standard
// output.
TEST(JsonOutput, ListInfoGetAndReadGiveOneDocumentAndErrorsComeAsJson) {
    CliRig cli;
    const std::string port = cli.rig().portName();
    ASSERT_EQ(cli.run({"list", "--json"}), kExitDone);
    EXPECT_EQ(cli.out().rfind("{\"buttons\":[{\"port\":\"" + port + "\",\"name\":", 0), 0u) << cli.out();

    ASSERT_EQ(cli.run({"info", "--json"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out().rfind("{\"port\":\"" + port + "\",\"model\":\"", 0), 0u) << cli.out();
    EXPECT_TRUE(Has(cli.out(), "\"hardwareVersion\":\"")) << cli.out();
    EXPECT_TRUE(Has(cli.out(), "\"softwareVersion\":\"")) << cli.out();

    const TDeviceSettings defaults = sim::defaultSettings();
    ASSERT_EQ(cli.run({"get", "KEYTM", "APNN1", "--json"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "{\"port\":\"" + port + "\",\"settings\":{\"KEYTM\":" +
                             std::to_string(defaults.number(Row("KEYTM"))) + ",\"APNN1\":" +
                             JsonString(Cp1251ToUtf8(defaults.text(Row("APNN1")))) + "}}\n");

    ASSERT_EQ(cli.run({"read", "--json"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "\"MBEEP_T\":")) << cli.out();
    EXPECT_EQ(cli.err(), "");  // no progress

    // Errors: one document on the error stream, with the exit code.
    EXPECT_EQ(cli.run({"get", "FOO", "--json"}), kExitBadInput);
    // The quotes around FOO are escaped inside the JSON string, which takes \\\" in the C++
    // literal.
    EXPECT_EQ(cli.err(), "{\"error\":\"unknown setting \\\"FOO\\\"\",\"exitCode\":2}\n");
    EXPECT_EQ(cli.out(), "");
    EXPECT_EQ(cli.run({"read", "--json", "-o", cli.file("x.txt")}), kExitBadInput);
    EXPECT_EQ(cli.err(), "{\"error\":\"--json prints to standard output; it does not go with -o\",\"exitCode\":2}\n");
    EXPECT_EQ(cli.run({"conf", "show", "x", "--json"}), kExitBadInput);  // conf has no --json
    EXPECT_TRUE(JsonCheck::IsDocument(cli.err())) << cli.err();
}

// A write reports port, file, whether it was verified, and its corrections, which are empty for
// OtherSettings. A write that fails prints nothing on standard output, and the error document
// names the missing file.
TEST(JsonOutput, WriteSaysWhatWentWhereAndAFailureIsAnErrorOnly) {
    CliRig cli;
    const std::string port = cli.rig().portName();
    const std::string file = cli.file("w.tkconf");
    ASSERT_EQ(WriteSettingsFile(file, OtherSettings()), "");
    ASSERT_EQ(cli.run({"write", file, "--json"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "{\"port\":\"" + port + "\",\"file\":" + JsonString(file) + ",\"verified\":false,\"corrections\":[]}\n");
    EXPECT_EQ(cli.err(), "");  // no progress
    ASSERT_EQ(cli.run({"write", file, "--verify", "--json"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "\"verified\":true,")) << cli.out();

    EXPECT_EQ(cli.run({"write", cli.file("missing.tkconf"), "--json"}), kExitBadInput);
    EXPECT_EQ(cli.out(), "");
    EXPECT_TRUE(JsonCheck::IsDocument(cli.err()) && Has(cli.err(), "missing.tkconf")) << cli.err();
}

// BPAL set to its current value is listed with changed false. KEYTM, refused by the button, is
// left out of settings and named in refusedSettings. The save still happened, the exit is
// kExitRefused, and the error stream carries a second document with the refusal.
TEST(JsonOutput, SetGivesEachSettingBeforeAndAfterAndWhatTheButtonRefused) {
    sim::SimOptions options;
    options.refuse = {"KEYTM"};
    CliRig cli(options);
    const std::string port = cli.rig().portName();
    const std::string bpal = std::to_string(sim::defaultSettings().number(Row("BPAL")));
    EXPECT_EQ(cli.run({"set", "BPAL=" + bpal, "KEYTM=3", "APNN1=точка", "--json"}), kExitRefused);
    EXPECT_EQ(cli.out(), "{\"port\":\"" + port + "\",\"settings\":[" +
                             "{\"name\":\"BPAL\",\"old\":" + bpal + ",\"new\":" + bpal + ",\"changed\":false}," +
                             "{\"name\":\"APNN1\",\"old\":" + JsonString(Cp1251ToUtf8(sim::defaultSettings().text(Row("APNN1")))) +
                             ",\"new\":\"точка\",\"changed\":true}],\"refusedSettings\":[\"KEYTM\"],\"corrections\":[],\"saved\":true}\n");
    EXPECT_EQ(cli.err(), "{\"error\":\"the button refused: KEYTM\",\"exitCode\":1}\n");

    // With --no-save, saved is false. When the only setting given is refused, settings is empty.
    ASSERT_EQ(cli.run({"set", "KEYTM=3", "--no-save", "--json"}), kExitRefused);
    EXPECT_TRUE(Has(cli.out(), "\"settings\":[],\"refusedSettings\":[\"KEYTM\"],\"corrections\":[],\"saved\":false}"))
        << cli.out();

    // A value the button would not tell but took: old and changed are unknown.
    sim::SimOptions unreadable;
    // Refusing only the question "KEYTM?" lets the write through but leaves the old value
    // unreadable, so old and changed come out null while new is 3.
    unreadable.refuse = {"KEYTM?"};
    CliRig secretive(unreadable);
    ASSERT_EQ(secretive.run({"set", "KEYTM=3", "--json"}), kExitDone) << secretive.err();
    EXPECT_TRUE(Has(secretive.out(), "\"settings\":[{\"name\":\"KEYTM\",\"old\":null,\"new\":3,\"changed\":null}]"))
        << secretive.out();
}

TEST(ReadCommand, RefusedSettingsAreNamedAndNoFileIsWritten) {
    sim::SimOptions options;
    options.refuse = {"KEYTM", "MBEEP_T"};  // MBEEP_T is the last row: its failure ends the chain
    CliRig cli(options);
    // Any refused row fails the whole read: exit kExitRefused, both names in the error, no file
    // written, and without -o nothing on standard output.
    EXPECT_EQ(cli.run({"read", "-o", cli.file("r.tkconf")}), kExitRefused);
    EXPECT_TRUE(Has(cli.err(), "KEYTM, MBEEP_T")) << cli.err();
    EXPECT_FALSE(std::filesystem::exists(cli.file("r.tkconf")));
    EXPECT_EQ(cli.run({"read"}), kExitRefused);
    EXPECT_EQ(cli.out(), "");
}

// Both file forms, written with --verify, must leave exactly the wanted settings stored. The last
// line the button receives must be the question for the last row, so verifying comes after
// writing.
TEST(WriteCommand, RecordAndTextFilesEndUpStoredOnTheButton) {
    for (const char* name : {"w.tkconf", "w.txt"}) {
        CliRig cli;
        const TDeviceSettings wanted = OtherSettings();
        ASSERT_EQ(WriteSettingsFile(cli.file(name), wanted), "");
        ASSERT_EQ(cli.run({"write", cli.file(name), "--verify"}), kExitDone) << name << ": " << cli.err();
        ExpectSameSettings(cli.button().settings().stored(), wanted);
        EXPECT_TRUE(Has(cli.err(), "writing settings: 39/39"));
        EXPECT_TRUE(Has(cli.err(), "verified"));
        EXPECT_EQ(cli.button().linesReceived().back(), "MBEEP_T?");  // the verify read came last
    }
}

TEST(WriteCommand, DashReadsTheTextFormOrARecordFromStandardInput) {
    const TDeviceSettings wanted = OtherSettings();
    // The same settings are given on standard input once as the text form and once as raw record
    // bytes. write "-" must accept both with no file name to tell them apart.
    for (const std::string& input : {FormatTextForm(wanted), std::string(wanted.bytes.begin(), wanted.bytes.end())}) {
        CliRig cli;
        cli.typeIn(input, false);
        ASSERT_EQ(cli.run({"write", "-"}), kExitDone) << cli.err();
        ExpectSameSettings(cli.button().settings().stored(), wanted);
    }
}

// Refused rows are named, and the rest are still stored: ACCTN takes the file's value while KEYTM
// keeps its default.
TEST(WriteCommand, RefusedRowsAreNamedAndTheRestIsStored) {
    sim::SimOptions options;
    options.refuse = {"KEYTM", "BPAL"};
    CliRig cli(options);
    const TDeviceSettings wanted = OtherSettings();
    ASSERT_EQ(WriteSettingsFile(cli.file("w.tkconf"), wanted), "");
    EXPECT_EQ(cli.run({"write", cli.file("w.tkconf")}), kExitRefused);
    EXPECT_TRUE(Has(cli.err(), "the button refused: KEYTM, BPAL")) << cli.err();
    const TDeviceSettings& stored = cli.button().settings().stored();
    EXPECT_EQ(stored.text(Row("ACCTN")), "4321");
    EXPECT_EQ(stored.number(Row("KEYTM")), sim::defaultSettings().number(Row("KEYTM")));
}

// A refused save makes write exit kExitRefused and leaves the stored settings at the defaults.
// Rows that were sent stay pending until a save, as NoSaveLeavesTheStoredSettingsAlone shows.
TEST(WriteCommand, ARefusedSaveIsAFailure) {
    sim::SimOptions options;
    options.refuse = {"save"};
    CliRig cli(options);
    ASSERT_EQ(WriteSettingsFile(cli.file("w.tkconf"), OtherSettings()), "");
    EXPECT_EQ(cli.run({"write", cli.file("w.tkconf")}), kExitRefused);
    EXPECT_TRUE(Has(cli.err(), "save")) << cli.err();
    ExpectSameSettings(cli.button().settings().stored(), sim::defaultSettings());
}

// Four kinds of bad input: a record failing the pre-write checks (ACCTN "0000" and both TNUM
// numbers empty), a 100-byte file of zeros, a text with an unknown setting, and a file that does
// not exist. Each exits kExitBadInput, and the button never receives a line.
TEST(WriteCommand, BadFilesAndFailedChecksWriteNothing) {
    CliRig cli;
    TDeviceSettings noSubscriber = OtherSettings();
    noSubscriber.setText(Row("ACCTN"), "0000");
    noSubscriber.setText(Row("TNUM1"), "");
    noSubscriber.setText(Row("TNUM2"), "");
    ASSERT_EQ(WriteSettingsFile(cli.file("checks.tkconf"), noSubscriber), "");
    WriteFile(cli.file("short.tkconf"), std::string(100, '\0'));
    WriteFile(cli.file("broken.txt"), "KEYTM=1\nFOO=2\n");

    EXPECT_EQ(cli.run({"write", cli.file("checks.tkconf")}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), "ACCTN")) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "TNUM1, TNUM2")) << cli.err();
    EXPECT_EQ(cli.run({"write", cli.file("short.tkconf")}), kExitBadInput);
    EXPECT_EQ(cli.run({"write", cli.file("broken.txt")}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), "line 2: unknown setting \"FOO\"")) << cli.err();
    EXPECT_EQ(cli.run({"write", cli.file("absent.txt")}), kExitBadInput);
    EXPECT_TRUE(cli.button().linesReceived().empty());  // the button was never even asked
}

// ACCTN "12" is padded on the left to four digits, "0012", before writing, and the padded value is
// reported on the error stream.
TEST(WriteCommand, AShortSubscriberNumberIsFilledWithZeros) {
    CliRig cli;
    TDeviceSettings settings = OtherSettings();
    settings.setText(Row("ACCTN"), "12");
    ASSERT_EQ(WriteSettingsFile(cli.file("w.tkconf"), settings), "");
    ASSERT_EQ(cli.run({"write", cli.file("w.tkconf")}), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().settings().stored().text(Row("ACCTN")), "0012");
    EXPECT_TRUE(Has(cli.err(), "0012"));
}

// ostrel asks the settings model: it refuses what the model refuses, in the model's words.
TEST(WriteCommand, RefusesWhatTheSettingsModelRefuses) {
    CliRig cli;
    TDeviceSettings settings = OtherSettings();
    settings.setText(Row("TCMN2"), "12\r\nsave");  // would reach the button as a command of its own
    ASSERT_EQ(WriteSettingsFile(cli.file("w.tkconf"), settings), "");
    EXPECT_EQ(cli.run({"write", cli.file("w.tkconf")}), kExitBadInput);
    // The expected text comes from CheckRecordBeforeWrite itself, so the test follows the model's
    // wording. Exactly one failure, from TCMN2, is expected.
    const std::vector<TSettingsFailure> failures = CheckRecordBeforeWrite(settings);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(Has(cli.err(), "TCMN2: " + failures.front().Detail)) << cli.err();
    EXPECT_TRUE(cli.button().linesReceived().empty());
}

// The settings rules apply on the way to the button, each change said, as with every command.
TEST(WriteCommand, WritesTheSettingsAsTheRulesHaveThem) {
    CliRig cli;
    TDeviceSettings settings = OtherSettings();  // CSD main channel, voice reserve
    settings.setNumber(Row("PWRPF"), 1);     // hot: GPRS is the main channel, the main period 30 s to 30 min
    settings.setNumber(Row("ATEST1"), 10);
    settings.setNumber(Row("ATEST2"), 90);   // the reserve period in whole minutes
    settings.setText(Row("PORT1"), "+4096");
    ASSERT_EQ(WriteSettingsFile(cli.file("w.tkconf"), settings), "");
    // --verify still passes after the corrections, and the command exits kExitDone.
    ASSERT_EQ(cli.run({"write", cli.file("w.tkconf"), "--verify"}), kExitDone) << cli.err();
    const TDeviceSettings& stored = cli.button().settings().stored();
    // MODE "CV" becomes "GV", ATEST1 10 is raised to 30, ATEST2 90 is lowered to 60, and PORT1
    // loses its '+'. Each change is reported with its reason.
    EXPECT_EQ(stored.text(Row("MODE")), "GV");
    EXPECT_EQ(stored.number(Row("ATEST1")), 30u);
    EXPECT_EQ(stored.number(Row("ATEST2")), 60u);
    EXPECT_EQ(stored.text(Row("PORT1")), "4096");
    EXPECT_TRUE(Has(cli.err(), "MODE: CSD, reserve voice -> GPRS, reserve voice (the hot profile always uses GPRS)"))
        << cli.err();
    EXPECT_TRUE(Has(cli.err(), "ATEST1: 10 -> 30 (the hot profile's main auto-test")) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "ATEST2: 90 -> 60 (")) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "PORT1: \"+4096\" -> \"4096\" (")) << cli.err();

    // --json lists the same corrections as objects with old, new and reason.
    ASSERT_EQ(cli.run({"write", cli.file("w.tkconf"), "--json"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "\"corrections\":[{\"name\":\"PORT1\",\"old\":\"+4096\",\"new\":\"4096\",\"reason\":"))
        << cli.out();
    EXPECT_TRUE(Has(cli.out(), "{\"name\":\"MODE\",\"old\":\"CV\",\"new\":\"GV\",\"reason\":\"the hot profile always uses GPRS\"}"))
        << cli.out();
    EXPECT_TRUE(JsonCheck::IsDocument(cli.out())) << cli.out();
}

// A value its setting cannot hold is no longer written as something else: every one of them is
// named at once, and nothing reaches the button.
TEST(WriteCommand, ValuesTheSettingsCannotHoldAreAllNamedAndNothingIsWritten) {
    CliRig cli;
    TDeviceSettings settings = OtherSettings();
    // The record and the text file differ only in PORT1. Both first hold "5O5O"; the text file
    // then gets "70000". The 70000 message checked after the loop comes from the last run, which
    // is w.txt.
    settings.setText(Row("PORT1"), "5O5O");
    settings.setNumber(Row("BPAL"), 2);
    settings.setNumber(Row("KEYTM"), 9);
    settings.setText(Row("ACCTN"), "0000");
    ASSERT_EQ(WriteSettingsFile(cli.file("w.tkconf"), settings), "");
    settings.setText(Row("PORT1"), "70000");
    ASSERT_EQ(WriteSettingsFile(cli.file("w.txt"), settings), "");
    for (const char* name : {"w.tkconf", "w.txt"}) {
        EXPECT_EQ(cli.run({"write", cli.file(name), "--verify"}), kExitBadInput) << name;
        for (const char* named : {"ACCTN: ", "PORT1: ", "KEYTM: 9 is out of range 1..5", "BPAL: 2 is neither 0 (off) nor 1 (on)"})
            EXPECT_TRUE(Has(cli.err(), named)) << name << ": " << named << "\n" << cli.err();
    }
    EXPECT_TRUE(Has(cli.err(), "\"70000\" is out of range 1..65535")) << cli.err();
    EXPECT_TRUE(cli.button().linesReceived().empty());
}

// A text form with mistakes of both kinds, lines that cannot be read and values that cannot be
// held, names all of them in one pass.
TEST(WriteCommand, EveryProblemOfATextFormIsNamedInOnePass) {
    CliRig cli;
    std::string text = FormatTextForm(OtherSettings());
    // Finds the line by searching "\nNAME=", so the text's first line is never matched.
    // Replacement starts after that newline and runs up to the next one, so the whole line is
    // swapped. ASSERT_NE inside the lambda returns only from the lambda, not from the test.
    auto replace = [&text](const std::string& line, const std::string& by) {
        const std::size_t at = text.find("\n" + line + "=");
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at + 1, text.find('\n', at + 1) - at - 1, by);
    };
    replace("KEYTM", "KEYTM=x");      // not a number
    replace("BPGSM", "BPGSX=1");      // unknown, and BPGSM missing
    replace("PORT1", "PORT1=5O5O");   // no port
    replace("BPAL", "BPAL=2");        // no choice
    replace("ACCTN", "ACCTN=0000");   // fails the checks before writing
    replace("HANDT", "HANDT=99");     // out of range
    WriteFile(cli.file("six.txt"), text);
    // All problems are reported from one run, lines that cannot be read and values that cannot be
    // held together, and the button receives nothing.
    EXPECT_EQ(cli.run({"write", cli.file("six.txt")}), kExitBadInput);
    for (const char* named : {"KEYTM: \"x\" is not a decimal number", "unknown setting \"BPGSX\"", "missing settings: BPGSM",
                              "PORT1: \"5O5O\"", "BPAL: 2", "ACCTN: ", "HANDT: 99"})
        EXPECT_TRUE(Has(cli.err(), named)) << named << "\n" << cli.err();
    EXPECT_TRUE(cli.button().linesReceived().empty());
}

// Names match regardless of case ("pingt") and are printed upper case as NAME=value, in the order
// asked. "PING" is not a setting, so get fails with kExitBadInput.
TEST(GetCommand, PrintsTheNamedValuesInTheOrderAsked) {
    CliRig cli;
    ASSERT_EQ(cli.run({"get", "pingt", "APNN1", "ATEST1"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "PINGT=600\nAPNN1=internet\nATEST1=86400\n");
    EXPECT_EQ(cli.run({"get", "PING"}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), "unknown setting \"PING\""));
}

// The refused KEYTM is named on the error stream while BPAL is printed, and the exit is
// kExitRefused. A later get of BPAL alone exits kExitDone.
TEST(GetCommand, ARefusedSettingIsNamedAndTheOthersArePrinted) {
    sim::SimOptions options;
    options.refuse = {"KEYTM"};
    CliRig cli(options);
    EXPECT_EQ(cli.run({"get", "KEYTM", "BPAL"}), kExitRefused);
    EXPECT_EQ(cli.out(), "BPAL=1\n");
    EXPECT_TRUE(Has(cli.err(), "KEYTM"));
    EXPECT_EQ(cli.run({"get", "BPAL"}), kExitDone);  // a refused row that was not asked for is no failure
}

TEST(SetCommand, ChangesAndStoresOnlyTheNamedSettings) {
    CliRig cli;
    // Names match regardless of case here too. Each setting is sent and then save, so save is the
    // last line the button receives.
    ASSERT_EQ(cli.run({"set", "KEYTM=5", "apnn1=точка доступа"}), kExitDone) << cli.err();
    const TDeviceSettings& stored = cli.button().settings().stored();
    EXPECT_EQ(stored.number(Row("KEYTM")), 5u);
    EXPECT_EQ(Cp1251ToUtf8(stored.text(Row("APNN1"))), "точка доступа");
    EXPECT_EQ(cli.button().linesReceived().back(), "save");
    // One line per setting: what it was and what it is now.
    const TDeviceSettings defaults = sim::defaultSettings();
    // The report pairs each setting's old value with the new one, quoting texts.
    EXPECT_EQ(cli.out(), "KEYTM: " + std::to_string(defaults.number(Row("KEYTM"))) + " -> 5\n" +
                             "APNN1: \"" + Cp1251ToUtf8(defaults.text(Row("APNN1"))) + "\" -> \"точка доступа\"\n");
    EXPECT_EQ(cli.run({"get", "APNN1"}), kExitDone);
    EXPECT_EQ(cli.out(), "APNN1=точка доступа\n");
    // A value already held is reported as unchanged, with that value.
    ASSERT_EQ(cli.run({"set", "KEYTM=5", "APNN1=x"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "KEYTM: unchanged (5)\nAPNN1: \"точка доступа\" -> \"x\"\n");
}

// write and set on one button leave a record each, a failed write too; none with --no-record.
TEST(SetCommand, WriteAndSetAreRecorded) {
    if (!RecordsAvailable()) GTEST_SKIP() << "built without the records databases";
    CliRig cli;
    sim::SimOptions refusing;
    refusing.refuse = {"APNN1"};
    CliRig other(refusing);  // the test's folder is the same for both: made before anything goes in
    // Both rigs use this one database URL, built from cli's folder, so every record lands in the
    // same store.
    const std::string db = "sqlite:" + cli.file("records.sqlite");
    TDeviceSettings file = sim::defaultSettings();
    file.setText(Row("ACCTN"), "0077");
    ASSERT_EQ(WriteSettingsFile(cli.file("site.tkconf"), file), "");
    ASSERT_EQ(cli.run({"write", "--db", db, cli.file("site.tkconf"), "--verify"}), kExitDone) << cli.err();
    ASSERT_EQ(cli.run({"set", "--db", db, "KEYTM=5"}), kExitDone) << cli.err();
    ASSERT_EQ(cli.run({"set", "--db", db, "--no-record", "KEYTM=4"}), kExitDone) << cli.err();
    EXPECT_EQ(other.run({"write", "--db", db, cli.file("site.tkconf")}), kExitRefused) << other.err();

    // history({}) lists newest first. Three records are expected because the --no-record set is
    // not stored.
    const auto history = records::OpenRecordStore(db).value->history({});
    ASSERT_EQ(history.value.size(), 3u) << history.error;
    const records::JobRecord& failed = history.value[0];  // newest first
    const records::JobRecord& set = history.value[1];
    const records::JobRecord& written = history.value[2];
    EXPECT_EQ(written.kind, records::JobKind::Write);
    EXPECT_EQ(written.result, "ok");
    EXPECT_EQ(written.acctn, "0077");
    EXPECT_EQ(written.settingsFile, cli.file("site.tkconf"));
    // 64 characters is the length of a SHA-256 digest written in hex.
    EXPECT_EQ(written.settingsSha256.size(), 64u);
    EXPECT_EQ(written.port, cli.rig().portName());
    EXPECT_EQ(set.kind, records::JobKind::Set);
    EXPECT_EQ(set.exitCode, 0);
    EXPECT_EQ(failed.kind, records::JobKind::Write);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(failed.result, "refused");
    EXPECT_FALSE(failed.reason.empty());
}

// The GPRS password reaches the traffic log masked, one button or many, unless --log-passwords.
TEST(SetCommand, ThePasswordIsMaskedInTheTrafficLogUnlessAskedFor) {
    CliRig cli;
    // The name is the stem, today's date stamp and the extension; every check below reads this one
    // file.
    const std::filesystem::path log = cli.dir() / (std::string(kTrafficLogStem) + GetDateStamp() + kTrafficLogExtension);
    ASSERT_EQ(cli.run({"set", "GPRSP=s3cret"}), kExitDone) << cli.err();
    ASSERT_EQ(cli.run({"set", "--all", "GPRSP=t0ken"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(ReadFile(log), "GPRSP=***")) << ReadFile(log);
    EXPECT_FALSE(Has(ReadFile(log), "s3cret"));
    EXPECT_FALSE(Has(ReadFile(log), "t0ken"));

    ASSERT_EQ(cli.run({"set", "--log-passwords", "GPRSP=0pen"}), kExitDone) << cli.err();
    // --log-passwords is accepted before the command as well as after it, and with --all as with
    // one button.
    ASSERT_EQ(cli.run({"--log-passwords", "set", "--all", "GPRSP=w1de"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(ReadFile(log), "GPRSP=0pen"));
    EXPECT_TRUE(Has(ReadFile(log), "GPRSP=w1de"));
}

TEST(SetCommand, NoSaveLeavesTheStoredSettingsAlone) {
    CliRig cli;
    // With --no-save, the value is only pending: the stored value stays the default, and save is
    // never sent.
    ASSERT_EQ(cli.run({"set", "KEYTM=4", "--no-save"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().settings().pending().number(Row("KEYTM")), 4u);
    EXPECT_EQ(cli.button().settings().stored().number(Row("KEYTM")), sim::defaultSettings().number(Row("KEYTM")));
    for (const std::string& line : cli.button().linesReceived()) EXPECT_NE(line, "save");
}

TEST(SetCommand, BadAssignmentsAndFailedChecksAreRefusedBeforeWriting) {
    CliRig cli;
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    for (const Case& c : {Case{{"set", "KEYTM=256"}, kExitBadInput, "out of range"},
                          Case{{"set", "NOPE=1"}, kExitBadInput, "unknown setting"},
                          Case{{"set", "KEYTM"}, kExitBadInput, "expected NAME=VALUE"},
                          Case{{"set", "KEYTM=1", "keytm=2"}, kExitBadInput, "given twice"},
                          Case{{"set", "ACCTN=0"}, kExitBadInput, "ACCTN"},
                          Case{{"set", "MODE=C", "TNCSD1="}, kExitBadInput, "TNCSD1, TNCSD2"},
                          // Values the settings cannot hold, once written as 0 or as they came.
                          Case{{"set", "PORT1=5O5O"}, kExitBadInput, "PORT1: \"5O5O\" is not a port number (1..65535)"},
                          Case{{"set", "PORT1=70000"}, kExitBadInput, "PORT1: \"70000\" is out of range 1..65535"},
                          Case{{"set", "BPAL=2"}, kExitBadInput, "BPAL: 2 is neither 0 (off) nor 1 (on)"},
                          Case{{"set", "KEYTM=9"}, kExitBadInput, "KEYTM: 9 is out of range 1..5"},
                          Case{{"set", "PWRPF=4"}, kExitBadInput, "PWRPF: the work profile must be"},
                          Case{{"set", "MODE=VV"}, kExitBadInput, "MODE: \"VV\" is not a main channel"}}) {
        // Each case exits kExitBadInput with its message. The check after the loop finds no line
        // holding '=' among those the button received, so no value was sent; lines without '=' may
        // still have been.
        EXPECT_EQ(cli.run(c.args), c.exitCode) << c.args[1];
        EXPECT_TRUE(Has(cli.err(), c.message)) << c.args[1] << ": " << cli.err();
    }
    for (const std::string& line : cli.button().linesReceived()) EXPECT_EQ(line.find('='), std::string::npos) << line;
    // With the CSD number in the same command the channel is allowed.
    EXPECT_EQ(cli.run({"set", "MODE=C", "TNCSD1=", "TNCSD2=+7000"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().settings().stored().text(Row("MODE")), "C");
}

TEST(SetCommand, EveryBadAssignmentIsNamedInOnePass) {
    CliRig cli;
    // Five different faults in one call are all reported. The "KEYTM" with no '=' is reported by
    // what was found.
    EXPECT_EQ(cli.run({"set", "PORT1=5O5O", "BPAL=2", "NOPE=1", "KEYTM", "HANDT=99"}), kExitBadInput);
    for (const char* named : {"PORT1: \"5O5O\"", "BPAL: 2", "unknown setting \"NOPE\"", "found \"KEYTM\"", "HANDT: 99"})
        EXPECT_TRUE(Has(cli.err(), named)) << named << "\n" << cli.err();
    EXPECT_TRUE(cli.button().linesReceived().empty());
}

// The button is warm with voice as main channel and a day's periods: the hot profile makes GPRS the
// main channel and brings the main period into its frame; both go out with PWRPF.
TEST(SetCommand, TheHotProfileBringsItsRulesAlong) {
    CliRig cli;
    // PWRPF 2 -> 1 changes MODE "VG" to "G" and ATEST1 from 86400 to 1800, the top of the hot
    // range. ATEST2 stays at 86400. Standard output lists what changed, and the error stream gives
    // the reasons.
    ASSERT_EQ(cli.run({"set", "PWRPF=1"}), kExitDone) << cli.err();
    const TDeviceSettings& stored = cli.button().settings().stored();
    EXPECT_EQ(stored.number(Row("PWRPF")), 1u);
    EXPECT_EQ(stored.text(Row("MODE")), "G");
    EXPECT_EQ(stored.number(Row("ATEST1")), 1800u);
    EXPECT_EQ(stored.number(Row("ATEST2")), 86400u);  // a day fits the hot reserve's 48 hours
    EXPECT_EQ(cli.out(), "PWRPF: 2 -> 1\nMODE: \"VG\" -> \"G\"\nATEST1: 86400 -> 1800\n");
    EXPECT_TRUE(Has(cli.err(), "MODE: voice, reserve GPRS -> GPRS (the hot profile always uses GPRS)")) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "ATEST1: 86400 -> 1800 (the hot profile's main auto-test is always on, from 30 s to 30 min)"))
        << cli.err();

    // ATEST1=5 is below the hot range and is raised to 30, shown in corrections with old 5 and
    // stored as 30.
    ASSERT_EQ(cli.run({"set", "ATEST1=5", "--json"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "\"corrections\":[{\"name\":\"ATEST1\",\"old\":5,\"new\":30,\"reason\":")) << cli.out();
    EXPECT_EQ(cli.button().settings().stored().number(Row("ATEST1")), 30u);
}

TEST(SetCommand, ARefusedSettingIsNamedAndTheOthersAreStored) {
    sim::SimOptions options;
    options.refuse = {"KEYTM"};
    CliRig cli(options);
    // The refused KEYTM is named, but BPAL=0 is still stored, so the save is still sent after a
    // refusal.
    EXPECT_EQ(cli.run({"set", "KEYTM=3", "BPAL=0"}), kExitRefused);
    EXPECT_TRUE(Has(cli.err(), "the button refused: KEYTM")) << cli.err();
    EXPECT_EQ(cli.button().settings().stored().number(Row("BPAL")), 0u);
}

}  // namespace
