// ostrel end to end: the program against ostrel-sim, each a process of its own, on a real
// pseudo-terminal through the production serial port.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <filesystem>

#include "cli/CliTestFolder.h"
#include "cli/ExitCodes.h"
#include "cli/JsonCheck.h"
#include "cli/ProgramProcesses.h"
#include "cli/SameSettings.h"
#include "common/Cp1251.h"
#include "common/OtherUser.h"
#include "controller/ControllerTimings.h"
#include "platform/LinePacket.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsTextForm.h"
#include "simulator/ButtonSettings.h"
#include "simulator/StateFile.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whether a process has the device open: one of its descriptors leads to it.
bool HasOpen(qint64 pid, const std::string& device) {
    std::error_code error;
    const auto wanted = std::filesystem::canonical(device, error);
    for (const auto& fd : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::error_code fdError;
        if (std::filesystem::canonical(fd.path(), fdError) == wanted && !fdError) return true;
    }
    return false;
}

TDeviceSettings Configuration() {
    TDeviceSettings s = sim::defaultSettings();
    s.setText(*FindParam("APNN1"), Utf8ToCp1251("точка.доступа"));
    s.setText(*FindParam("ACCTN"), "0042");
    s.setText(*FindParam("MODE"), "GC");
    s.setText(*FindParam("TCMN1"), "hidden row");
    s.setNumber(*FindParam("AXLMD"), 5);
    s.setNumber(*FindParam("PWRPF"), 1);
    s.setNumber(*FindParam("ATEST1"), 600);
    s.setNumber(*FindParam("ATEST2"), 3600);
    for (std::size_t i = 0; i < kUnnamedGapSize; ++i) s.bytes[kUnnamedGapOffset + i] = static_cast<std::uint8_t>(i + 1);
    return s;
}

class OstrelProgram : public ::testing::Test {
protected:
    std::filesystem::path dir = TestFolder();
    OwnRegistryDir registry{dir};
};

TEST_F(OstrelProgram, WriteVerifyReadAndConvertRoundTrips) {
    const std::string state = (dir / "button.state").string();
    SimProcess sim(registry, {"--state", state});
    ASSERT_TRUE(sim.started());

    const std::string file = (dir / "config.tkconf").string();
    ASSERT_EQ(WriteSettingsFile(file, Configuration()), "");
    const ProgramRun write = RunOstrel(registry, {"write", file, "--verify"});
    ASSERT_EQ(write.exitCode, kExitDone) << write.err;
    EXPECT_TRUE(Has(write.err, "verified"));
    const sim::StateLoad stored = sim::loadState(state);
    ASSERT_TRUE(stored.exists) << stored.error;
    ExpectSameSettings(stored.settings, Configuration());

    const std::string readBack = (dir / "read.tkconf").string();
    const ProgramRun read = RunOstrel(registry, {"read", "--port", sim.port(), "-o", readBack, "--quiet"});
    ASSERT_EQ(read.exitCode, kExitDone) << read.err;
    EXPECT_EQ(read.err, "");
    const SettingsFileResult back = ReadSettingsFile(readBack);
    ASSERT_TRUE(back.settings);
    ExpectSameSettings(*back.settings, Configuration());

    // The text form on standard output carries the same values, Cyrillic in UTF-8.
    const ProgramRun text = RunOstrel(registry, {"read"});
    ASSERT_EQ(text.exitCode, kExitDone) << text.err;
    EXPECT_TRUE(Has(text.out, "\nAPNN1=точка.доступа\n")) << text.out;

    // A record -> text -> record conversion keeps every byte, the unnamed ones included.
    const std::string asText = (dir / "config.txt").string();
    const std::string again = (dir / "again.tkconf").string();
    ASSERT_EQ(RunOstrel(registry, {"conf", "convert", file, asText}).exitCode, kExitDone);
    ASSERT_EQ(RunOstrel(registry, {"conf", "convert", asText, again}).exitCode, kExitDone);
    EXPECT_EQ(ReadFile(again), ReadFile(file));
}

TEST_F(OstrelProgram, GetAndSetSingleSettings) {
    SimProcess sim(registry, {});
    ASSERT_TRUE(sim.started());
    const ProgramRun set = RunOstrel(registry, {"set", "KEYTM=5", "GPRSU=оператор"});
    ASSERT_EQ(set.exitCode, kExitDone) << set.err;
    const ProgramRun get = RunOstrel(registry, {"get", "keytm", "GPRSU"});
    ASSERT_EQ(get.exitCode, kExitDone) << get.err;
    EXPECT_EQ(get.out, "KEYTM=5\nGPRSU=оператор\n");
}

// The text form as an older ostrel wrote it: no line for the unnamed bytes, no comments, CR LF.
std::string OlderTextForm(const TDeviceSettings& settings) {
    std::string text;
    for (const TParamRow& row : ParamTable) text += SettingLine(settings, row) + "\r\n";
    return text;
}

// Hot profile with a voice main channel and periods out of the hot frame, as a configuration from
// before the rules reached the command line could hold it.
TDeviceSettings HotWithVoice() {
    TDeviceSettings s = sim::defaultSettings();  // warm, voice main channel, GPRS reserve
    s.setNumber(*FindParam("PWRPF"), 1);
    s.setNumber(*FindParam("ATEST1"), 86400);
    s.setNumber(*FindParam("ATEST2"), 1800);  // half an hour: the hot frame keeps it
    return s;
}

TDeviceSettings WithImpossibleValues() {
    TDeviceSettings s = sim::defaultSettings();
    s.setText(*FindParam("PORT1"), "5O5O");
    s.setNumber(*FindParam("BPAL"), 2);
    return s;
}

// Where users meet the settings rules and the values a setting cannot hold: set, write and conf
// convert, each through the real program against the simulated button; one table.
TEST_F(OstrelProgram, SettingsRulesAndImpossibleValuesThroughEveryCommand) {
    const std::string state = (dir / "button.state").string();
    SimProcess sim(registry, {"--state", state});
    ASSERT_TRUE(sim.started());
    const std::string hotText = (dir / "hot.txt").string();
    const std::string hotRecord = (dir / "hot.tkconf").string();
    const std::string impossibleText = (dir / "impossible.txt").string();
    const std::string impossibleRecord = (dir / "impossible.tkconf").string();
    WriteFile(hotText, OlderTextForm(HotWithVoice()));
    ASSERT_EQ(WriteSettingsFile(hotRecord, HotWithVoice()), "");
    std::string impossible = OlderTextForm(WithImpossibleValues());
    impossible.replace(impossible.find("PORT1="), 0, "PORT2=1\r\n");  // and a line that cannot be read
    WriteFile(impossibleText, impossible);
    ASSERT_EQ(WriteSettingsFile(impossibleRecord, WithImpossibleValues()), "");
    const std::string out = (dir / "out.txt").string();

    struct Case {
        const char* label;
        std::vector<std::string> args;
        int exitCode;
        std::vector<std::string> said;  // on the error stream (notes and errors)
        std::vector<std::pair<const char*, std::string>> stored;  // on the button afterwards
    };
    const std::string noteMode = "MODE: voice, reserve GPRS -> GPRS (the hot profile always uses GPRS)";
    const std::string noteMain = "ATEST1: 86400 -> 1800 (the hot profile's main auto-test is always on, from 30 s to 30 min)";
    const std::vector<Case> cases = {
        {"set a port with a letter O", {"set", "PORT1=5O5O"}, kExitBadInput, {"PORT1: \"5O5O\" is not a port number"}, {{"PORT1", "5050"}}},
        {"set a port beyond 65535", {"set", "PORT1=70000"}, kExitBadInput, {"PORT1: \"70000\" is out of range 1..65535"}, {{"PORT1", "5050"}}},
        {"set every mistake at once", {"set", "BPAL=2", "KEYTM=9", "PORT1=x"}, kExitBadInput,
         {"BPAL: 2 is neither 0 (off) nor 1 (on)", "KEYTM: 9 is out of range 1..5", "PORT1: \"x\""}, {{"BPAL", "1"}}},
        {"write impossible values from a record", {"write", impossibleRecord, "--verify"}, kExitBadInput,
         {"PORT1: \"5O5O\"", "BPAL: 2"}, {{"PORT1", "5050"}, {"BPAL", "1"}}},
        {"write impossible values and a bad line from a text form in one pass", {"write", impossibleText}, kExitBadInput,
         {"unknown setting \"PORT2\"", "PORT1: \"5O5O\"", "BPAL: 2"}, {{"BPAL", "1"}}},
        {"convert impossible values", {"conf", "convert", impossibleRecord, out}, kExitBadInput, {"PORT1: \"5O5O\"", "BPAL: 2"}, {}},
        {"convert an older hot record", {"conf", "convert", hotRecord, out}, kExitDone, {noteMode, noteMain}, {}},
        {"write an older hot text form", {"write", hotText, "--verify"}, kExitDone, {noteMode, noteMain, "verified"},
         {{"PWRPF", "1"}, {"MODE", "G"}, {"ATEST1", "1800"}, {"ATEST2", "1800"}}},
        {"set the warm profile back: its frame counts whole hours", {"set", "PWRPF=2", "MODE=VG"}, kExitDone,
         {"ATEST1: 1800 -> 3600 (the warm profile's"},
         {{"PWRPF", "2"}, {"MODE", "VG"}, {"ATEST1", "3600"}, {"ATEST2", "3600"}}},
        {"set the hot profile on a voice button", {"set", "PWRPF=1"}, kExitDone, {noteMode, "ATEST1: 3600 -> 1800"},
         {{"MODE", "G"}, {"ATEST1", "1800"}}},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        const ProgramRun run = RunOstrel(registry, c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.label << "\n" << run.err;
        for (const std::string& said : c.said) EXPECT_TRUE(Has(run.err, said)) << c.label << ": " << said << "\n" << run.err;
        if (c.exitCode == kExitBadInput) {
            EXPECT_FALSE(std::filesystem::exists(out)) << c.label;
        }
        for (const auto& [name, value] : c.stored) {
            const ProgramRun get = RunOstrel(registry, {"get", name});
            EXPECT_EQ(get.out, std::string(name) + "=" + value + "\n") << c.label;
        }
    }
}

TEST_F(OstrelProgram, RefusedRowsAreNamedWithExitCodeOne) {
    SimProcess sim(registry, {"--refuse", "KEYTM", "--refuse", "DIALP"});
    ASSERT_TRUE(sim.started());
    const std::string file = (dir / "config.tkconf").string();
    ASSERT_EQ(WriteSettingsFile(file, Configuration()), "");
    const ProgramRun write = RunOstrel(registry, {"write", file});
    EXPECT_EQ(write.exitCode, kExitRefused);
    EXPECT_TRUE(Has(write.err, "DIALP, KEYTM")) << write.err;
}

TEST_F(OstrelProgram, NoButtonAndTwoButtons) {
    const ProgramRun none = RunOstrel(registry, {"info"});
    EXPECT_EQ(none.exitCode, kExitNoButton);
    EXPECT_TRUE(Has(none.err, "no button found")) << none.err;

    SimProcess first(registry, {"--model", "FIRST"});
    SimProcess second(registry, {"--model", "SECOND"});
    ASSERT_TRUE(first.started() && second.started());
    const ProgramRun list = RunOstrel(registry, {"list"});
    EXPECT_EQ(list.exitCode, kExitDone);
    EXPECT_TRUE(Has(list.out, first.port() + "\t") && Has(list.out, second.port() + "\t")) << list.out;
    EXPECT_TRUE(Has(list.out, "\tsimulated\tsim-")) << list.out;  // and where it is "plugged in"

    const ProgramRun ambiguous = RunOstrel(registry, {"info"});
    EXPECT_EQ(ambiguous.exitCode, kExitNoButton);
    EXPECT_TRUE(Has(ambiguous.err, "several buttons")) << ambiguous.err;
    const ProgramRun chosen = RunOstrel(registry, {"info", "--port", second.port()});
    EXPECT_EQ(chosen.exitCode, kExitDone) << chosen.err;
    EXPECT_TRUE(Has(chosen.out, "model: SECOND")) << chosen.out;
}

TEST_F(OstrelProgram, AnUnregisteredSimulatorIsReachedByItsPort) {
    SimProcess sim(registry, {"--no-register", "--model", "BYHAND"});
    ASSERT_TRUE(sim.started());
    EXPECT_EQ(RunOstrel(registry, {"info"}).exitCode, kExitNoButton);
    const ProgramRun info = RunOstrel(registry, {"info", "--port", sim.port()});
    EXPECT_EQ(info.exitCode, kExitDone) << info.err;
    EXPECT_TRUE(Has(info.out, "model: BYHAND"));
}

namespace {
bool HasCyrillic(const std::string& text) {
    // UTF-8 of U+0400..U+04FF starts with 0xD0..0xD3.
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0xD0 && byte <= 0xD3;
    });
}
}  // namespace

// The updater's texts follow --lang, then LANGUAGE, then the locale; ostrel's own stay English.
TEST_F(OstrelProgram, SixStepUpdateEndsWithSuccessAndTheNewVersionRunningInEitherLanguage) {
    const std::string images = (dir / "images").string();
    ASSERT_EQ(RunProgram(OSTREL_SIM_PATH, registry, {"make-images", images}).exitCode, 0);
    SimProcess sim(registry, {});  // its boot loader is older than Boot.bin's: six steps
    ASSERT_TRUE(sim.started());

    // LANGUAGE=ru wins over an English locale; only the updater's texts are Russian.
    QProcessEnvironment russian = registry.environment();
    russian.insert("LANGUAGE", "ru");
    russian.insert("LC_ALL", "C.UTF-8");
    const ProgramRun update = RunProgram(OSTREL_CLI_PATH, russian, {"update", "--images", images, "--yes"});
    ASSERT_EQ(update.exitCode, kExitDone) << update.out << update.err;
    EXPECT_TRUE(Has(update.err, "Шаг 6 из 6")) << update.err;
    EXPECT_TRUE(Has(update.out, "успешно обновлено")) << update.out;
    EXPECT_TRUE(Has(update.out, "hardware version: ")) << update.out;

    const ProgramRun info = RunOstrel(registry, {"info"});
    ASSERT_EQ(info.exitCode, kExitDone) << info.err;
    EXPECT_TRUE(Has(info.out, "software version: 2.1.6.0")) << info.out;

    // --lang en wins over a Russian LANGUAGE: every line is English (the boot loader is new now:
    // two steps).
    const ProgramRun english = RunProgram(OSTREL_CLI_PATH, russian, {"update", "--lang", "en", "--images", images, "--yes"});
    ASSERT_EQ(english.exitCode, kExitDone) << english.out << english.err;
    EXPECT_TRUE(Has(english.err, "Step 2 of 2")) << english.err;
    EXPECT_TRUE(Has(english.out, "software was updated successfully")) << english.out;
    EXPECT_FALSE(HasCyrillic(english.out + english.err)) << english.out << english.err;

    // The option anywhere on the line, and a language there are no texts for.
    const ProgramRun unknown = RunOstrel(registry, {"info", "--lang=de"});
    EXPECT_EQ(unknown.exitCode, kExitBadInput);
    EXPECT_TRUE(Has(unknown.err, "unknown language 'de'")) << unknown.err;
    const ProgramRun unknownAsJson = RunOstrel(registry, {"info", "--lang", "de", "--json"});
    EXPECT_EQ(unknownAsJson.exitCode, kExitBadInput);
    EXPECT_TRUE(JsonCheck::IsDocument(unknownAsJson.err)) << unknownAsJson.err;
    EXPECT_TRUE(Has(unknownAsJson.err, "unknown language 'de'")) << unknownAsJson.err;
    EXPECT_EQ(RunOstrel(registry, {"info", "--lang=en"}).exitCode, kExitDone);
}

TEST_F(OstrelProgram, AButtonThatLeavesRightAfterTheProbeEndsEveryCommandAtOnce) {
    const std::string file = (dir / "config.tkconf").string();
    ASSERT_EQ(WriteSettingsFile(file, Configuration()), "");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"info"}, {"read"}, {"write", file}, {"set", "KEYTM=5"}}) {
        SimProcess sim(registry, {"--unplug-after", "loader"});
        ASSERT_TRUE(sim.started());
        QElapsedTimer clock;
        clock.start();
        const ProgramRun run = RunOstrel(registry, args);
        EXPECT_EQ(run.exitCode, kExitNoButton) << args.front() << ": " << run.err;
        EXPECT_TRUE(Has(run.err, "went away")) << run.err;
        // Ended by the removal, well before the answer time-out would have ended it.
        EXPECT_LT(clock.elapsed(), LinePacket::ticksToMillis(kAnswerTimeOutTicks)) << args.front();
    }
}

TEST_F(OstrelProgram, OnePortUnderTwoNamesServesOneProgramAtATime) {
    SimProcess sim(registry, {"--no-register", "--silent", "model?"});
    ASSERT_TRUE(sim.started());
    const std::string link = (dir / "button-link").string();
    std::filesystem::create_symlink(sim.port(), link);

    // The first program holds the port while it waits for an answer that does not come.
    QProcess first;
    first.setProcessEnvironment(registry.environment());
    first.start(OSTREL_CLI_PATH, {"info", "--port", QString::fromStdString(sim.port())});
    ASSERT_TRUE(first.waitForStarted(kProgramStartLimitMs));
    QElapsedTimer clock;
    clock.start();
    while (!HasOpen(first.processId(), sim.port()) && clock.elapsed() < kProgramStartLimitMs) QThread::msleep(20);
    ASSERT_TRUE(HasOpen(first.processId(), sim.port()));

    // The same port through a link is busy, not a second line to the button.
    const ProgramRun second = RunOstrel(registry, {"info", "--port", link});
    EXPECT_EQ(second.exitCode, kExitNoButton) << second.out << second.err;
    EXPECT_TRUE(Has(second.err, "cannot open " + link)) << second.err;
    EXPECT_TRUE(Has(second.err, "another program has it open")) << second.err;
    first.kill();
    first.waitForFinished();
}

// A lock file that another user leaves in the shared lock folder, where serial layers look for
// one, does not keep ostrel from the port: the port is locked by the open file itself.
TEST_F(OstrelProgram, ALockFilePlantedByAnotherUserDoesNotStopInfo) {
    if (!ostrel::testing::CanPlayOtherUser()) GTEST_SKIP() << ostrel::testing::kOtherUserSkipText;
    SimProcess sim(registry, {"--no-register"});
    ASSERT_TRUE(sim.started());
    std::string deviceName = sim.port().substr(std::string("/dev/").size());
    std::replace(deviceName.begin(), deviceName.end(), '/', '_');
    const std::string lockFile = "/var/lock/LCK.." + deviceName;
    if (std::filesystem::exists(lockFile) ||
        !ostrel::testing::RunAsOtherUser("echo \"     1\" > " + lockFile + " 2>/dev/null"))
        GTEST_SKIP() << "the lock folder takes no file of the other user here";
    const ProgramRun info = RunOstrel(registry, {"info", "--port", sim.port()});
    std::filesystem::remove(lockFile);  // the pseudo-terminal's number is the simulator's while it runs
    EXPECT_EQ(info.exitCode, kExitDone) << info.err;
}

TEST_F(OstrelProgram, ASilentButtonEndsWithExitCodeFour) {
    SimProcess sim(registry, {"--silent", "loader"});
    ASSERT_TRUE(sim.started());
    const ProgramRun info = RunOstrel(registry, {"info"});
    EXPECT_EQ(info.exitCode, kExitNoAnswer);
    EXPECT_TRUE(Has(info.err, "no answer")) << info.err;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
