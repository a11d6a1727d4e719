// The commands on many in-process buttons on virtual time: batches of info, read, write and
// update, and the station, each as main() would run them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "cli/CliApp.h"
#include "cli/CliRig.h"
#include "cli/CliTestFolder.h"
#include "cli/ExitCodes.h"
#include "cli/JobRecords.h"
#include "cli/JsonCheck.h"
#include "cli/JsonText.h"
#include "common/CommonUtils.h"
#include "common/Cp1251.h"
#include "records/RecordStore.h"
#include "settings/SettingsFile.h"
#include "simulator/ButtonSettings.h"
#include "simulator/ImageMaker.h"
#include "simulator/testing/InProcessButtons.h"
#ifndef _WIN32
#include "common/FileSizeLimit.h"
#endif

namespace ostrel::cli::testing {
namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class ManyButtonsRig {
public:
    explicit ManyButtonsRig(std::size_t count, sim::SimOptions options = {}) : waiter_(buttons_.loop()) {
        for (std::size_t i = 0; i < count; ++i) buttons_.add(options);
        env_.logDir = dir_.string() + "/";
        env_.imagesDir = dir_.string() + "/images/";
        env_.backupDir = dir_.string() + "/backups/";
        env_.interrupt = &interrupt_;
    }
    int run(const std::vector<std::string>& args) {
        out_.str("");
        err_.str("");
        return RunCli(args, env_);
    }
    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }
    std::string file(const std::string& name) const { return (dir_ / name).string(); }
    sim::InProcessButtons& buttons() { return buttons_; }
    Interrupt& interrupt() { return interrupt_; }

private:
    sim::InProcessButtons buttons_;
    ManualWaiter waiter_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::istringstream in_;
    std::filesystem::path dir_ = TestFolder();
    Interrupt interrupt_;
    CliEnvironment env_{buttons_.loop(), waiter_, buttons_.portFactory(), buttons_.deviceSource(), out_, err_, in_, false, false, {}, {}, {}};
};

TDeviceSettings Configuration() {
    TDeviceSettings s = sim::defaultSettings();
    s.setText(*FindParam("APNN1"), "batch.apn");
    s.setText(*FindParam("ACCTN"), "0042");
    return s;
}

TEST(BatchCommandTest, InfoAndReadEveryButton) {
    ManyButtonsRig rig(3);
    ASSERT_EQ(rig.run({"info", "--all"}), kExitDone) << rig.err();
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(Has(rig.out(), rig.buttons().portName(i) + "  1-1." + std::to_string(i + 1) +
                                       "     OST-1  2.1       2.1.5.7  2.1.5.7  ok"))
            << rig.out();

    rig.buttons().button(1).settings().load(Configuration());
    const std::string folder = rig.file("read-back");
    EXPECT_EQ(rig.run({"read", "--all"}), kExitBadInput);  // one standard output for three buttons
    ASSERT_EQ(rig.run({"read", "--port", rig.buttons().portName(1), "--port", rig.buttons().portName(2), "-o", folder}),
              kExitDone)
        << rig.err();
    const SettingsFileResult one = ReadSettingsFile(folder + "/ttyACM1.tkconf");
    ASSERT_TRUE(one.settings);
    EXPECT_EQ(*one.settings, Configuration());
    EXPECT_TRUE(std::filesystem::exists(folder + "/ttyACM2.tkconf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/ttyACM0.tkconf"));

    // --json without a folder: each button's settings in its entry.
    ASSERT_EQ(rig.run({"read", "--port", rig.buttons().portName(0), "--port", rig.buttons().portName(1), "--json"}),
              kExitDone)
        << rig.err();
    EXPECT_TRUE(JsonCheck::IsDocument(rig.out())) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "\"settings\":{\"") && Has(rig.out(), "\"APNN1\":\"batch.apn\"")) << rig.out();
    EXPECT_EQ(rig.err(), "");
    // With a folder the files go there and the entries name them.
    ASSERT_EQ(rig.run({"read", "--all", "--json", "-o", folder}), kExitDone) << rig.err();
    // The file is named as the system spells it (a backslash on Windows), as a JSON string.
    EXPECT_TRUE(Has(rig.out(), "\"notes\":[" + JsonString("settings written to " + WithTrailingSeparator(folder) + "ttyACM1.tkconf") + "]"))
        << rig.out();
    EXPECT_FALSE(Has(rig.out(), "\"settings\":")) << rig.out();
}

// Every job that changes a button leaves its record in the database, stored before the table; a
// database that cannot be opened ends the run before any button is touched.
TEST(BatchCommandTest, WritesAreRecordedAndAnUnusableDatabaseTouchesNoButton) {
    if (!RecordsAvailable()) GTEST_SKIP() << "built without the records databases";
    ManyButtonsRig rig(2);
    ASSERT_EQ(WriteSettingsFile(rig.file("config.tkconf"), Configuration()), "");
    const std::string db = "sqlite:" + rig.file("records.sqlite");
    ASSERT_EQ(rig.run({"write", "--all", rig.file("config.tkconf"), "--db", db}), kExitDone) << rig.err();
    auto store = records::OpenRecordStore(db);
    ASSERT_TRUE(store.ok()) << store.error;
    const auto history = store.value->history({});
    ASSERT_TRUE(history.ok()) << history.error;
    ASSERT_EQ(history.value.size(), 2u);
    for (const records::JobRecord& record : history.value) {
        EXPECT_EQ(record.kind, records::JobKind::Batch);
        EXPECT_EQ(record.result, "ok");
        EXPECT_EQ(record.exitCode, 0);
        EXPECT_EQ(record.settingsFile, rig.file("config.tkconf"));
        EXPECT_EQ(record.settingsSha256.size(), 64u);
        EXPECT_EQ(record.model, "OST-1");
        EXPECT_TRUE(record.location.rfind("1-1.", 0) == 0) << record.location;
    }

    // --no-record: nothing more; a database that cannot be made: exit 2, no button asked anything.
    ASSERT_EQ(rig.run({"write", "--all", rig.file("config.tkconf"), "--db", db, "--no-record"}), kExitDone) << rig.err();
    EXPECT_EQ(store.value->history({}).value.size(), 2u);
    const std::size_t asked = rig.buttons().button(0).linesReceived().size();
    EXPECT_EQ(rig.run({"write", "--all", rig.file("config.tkconf"), "--db", "sqlite:" + rig.file("config.tkconf") + "/r.sqlite"}),
              kExitBadInput);
    EXPECT_TRUE(Has(rig.err(), "the records database: ")) << rig.err();
    EXPECT_EQ(rig.buttons().button(0).linesReceived().size(), asked);
}

// ostrel history: the records newest first, chosen by subscriber number, location, failure; as a
// table, JSON or CSV; and the images by content.
TEST(BatchCommandTest, HistoryShowsTheRecordsAndTheImages) {
    if (!RecordsAvailable()) GTEST_SKIP() << "built without the records databases";
    ManyButtonsRig rig(2);
    const std::string db = "sqlite:" + rig.file("records.sqlite");
    ASSERT_EQ(WriteSettingsFile(rig.file("config.tkconf"), Configuration()), "");
    ASSERT_EQ(rig.run({"write", "--all", rig.file("config.tkconf"), "--db", db}), kExitDone) << rig.err();
    sim::writeImages(rig.file("images"), sim::ImageSet{});
    ASSERT_EQ(rig.run({"update", "--port", rig.buttons().portName(1), "--yes", "--images", rig.file("images"), "--db", db}),
              kExitDone)
        << rig.err();

    ASSERT_EQ(rig.run({"history", "--db", db}), kExitDone) << rig.err();
    std::istringstream table(rig.out());
    std::vector<std::string> lines;
    for (std::string line; std::getline(table, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 4u) << rig.out();
    EXPECT_EQ(lines[0].rfind("STARTED", 0), 0u) << lines[0];
    EXPECT_TRUE(Has(lines[1], "update") && Has(lines[1], "1-1.2")) << lines[1];  // newest first

    ASSERT_EQ(rig.run({"history", "--db", db, "--location", "1-1.1", "--json"}), kExitDone) << rig.err();
    EXPECT_TRUE(JsonCheck::IsDocument(rig.out())) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "\"job\":\"batch\"") && Has(rig.out(), "\"acctn\":\"0042\"")) << rig.out();
    EXPECT_FALSE(Has(rig.out(), "\"job\":\"update\"")) << rig.out();

    ASSERT_EQ(rig.run({"history", "--db", db, "--csv", "--acctn", "0042"}), kExitDone) << rig.err();
    EXPECT_EQ(rig.out().rfind("started,job,port,location,acctn,", 0), 0u) << rig.out();
    ASSERT_EQ(rig.run({"history", "--db", db, "--failed"}), kExitDone) << rig.err();
    EXPECT_EQ(rig.out(), "");
    EXPECT_TRUE(Has(rig.err(), "no records match")) << rig.err();

    ASSERT_EQ(rig.run({"history", "--db", db, "--images"}), kExitDone) << rig.err();
    EXPECT_TRUE(Has(rig.out(), "1 button(s)  1 job(s)  Base.bin")) << rig.out();
    EXPECT_EQ(rig.run({"history", "--db", db, "--since", "yesterday-ish"}), kExitBadInput);
}

// A subscriber number the records give another button: write warns, --strict writes nothing.
TEST(BatchCommandTest, ASubscriberNumberOfAnotherButtonIsNamed) {
    if (!RecordsAvailable()) GTEST_SKIP() << "built without the records databases";
    ManyButtonsRig rig(2);
    const std::string db = "sqlite:" + rig.file("records.sqlite");
    ASSERT_EQ(WriteSettingsFile(rig.file("config.tkconf"), Configuration()), "");  // ACCTN 0042
    ASSERT_EQ(rig.run({"write", "--port", rig.buttons().portName(0), rig.file("config.tkconf"), "--db", db}), kExitDone)
        << rig.err();
    ASSERT_EQ(rig.run({"write", "--port", rig.buttons().portName(0), rig.file("config.tkconf"), "--db", db}), kExitDone);
    EXPECT_FALSE(Has(rig.err(), "already belongs")) << rig.err();  // its own number again
    const std::size_t asked = rig.buttons().button(1).linesReceived().size();
    EXPECT_EQ(rig.run({"write", "--port", rig.buttons().portName(1), rig.file("config.tkconf"), "--db", db, "--strict"}),
              kExitBadInput);
    EXPECT_TRUE(Has(rig.err(), "ACCTN 0042 already belongs to the button at 1-1.1 (job ")) << rig.err();
    EXPECT_NE(rig.buttons().button(1).settings().stored(), Configuration());
    ASSERT_EQ(rig.run({"write", "--port", rig.buttons().portName(1), rig.file("config.tkconf"), "--db", db}), kExitDone);
    EXPECT_TRUE(Has(rig.err(), "ACCTN 0042 already belongs to the button at 1-1.1")) << rig.err();
    EXPECT_GT(rig.buttons().button(1).linesReceived().size(), asked);
}

TEST(BatchCommandTest, WriteNamesTheButtonThatRefusedAndEndsWithTheWorstCode) {
    ManyButtonsRig rig(2);
    sim::SimOptions refusing;
    refusing.refuse = {"save"};
    rig.buttons().add(refusing);
    ASSERT_EQ(WriteSettingsFile(rig.file("config.tkconf"), Configuration()), "");
    EXPECT_EQ(rig.run({"write", "--all", rig.file("config.tkconf"), "--verify"}), kExitRefused);
    EXPECT_TRUE(Has(rig.out(), "/dev/ttyACM2") && Has(rig.out(), "refused") && Has(rig.out(), "(save)")) << rig.out();
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(rig.buttons().button(i).settings().stored(), Configuration());
    // Progress without a terminal: plain lines per button.
    EXPECT_TRUE(Has(rig.err(), "/dev/ttyACM0: verifying")) << rig.err();

    // --json: the table as one document, an entry per button with its exit code, and the failures
    // counted in the error document.
    EXPECT_EQ(rig.run({"write", "--all", rig.file("config.tkconf"), "--json"}), kExitRefused);
    EXPECT_TRUE(JsonCheck::IsDocument(rig.out())) << rig.out();
    EXPECT_EQ(rig.out().rfind("{\"buttons\":[{\"port\":\"/dev/ttyACM0\",\"location\":\"1-1.1\",\"model\":\"OST-1\",\"hardwareVersion\":\"2.1\","
                              "\"softwareBefore\":\"2.1.5.7\",\"softwareAfter\":\"2.1.5.7\",\"result\":\"ok\",\"reason\":\"\","
                              "\"seconds\":",
                              0),
              0u)
        << rig.out();
    EXPECT_TRUE(Has(rig.out(), "\"port\":\"/dev/ttyACM2\"") && Has(rig.out(), "\"result\":\"refused\"")) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "\"exitCode\":1}]")) << rig.out();     // the refusing button's entry
    EXPECT_TRUE(Has(rig.out(), "],\"exitCode\":1}\n")) << rig.out();  // and the whole run's
    EXPECT_EQ(rig.err(), "{\"error\":\"1 of 3 buttons failed\",\"exitCode\":1}\n");  // no progress
}

TEST(BatchCommandTest, SetChecksEveryButtonsConfigurationBeforeWriting) {
    ManyButtonsRig rig(2);
    rig.buttons().button(1).settings().load(Configuration());
    const std::string keytm = std::to_string(sim::defaultSettings().number(*FindParam("KEYTM")));
    ASSERT_EQ(rig.run({"set", "--all", "KEYTM=3", "APNN1=all.apn"}), kExitDone) << rig.out() << rig.err();
    for (std::size_t i = 0; i < 2; ++i) {
        const TDeviceSettings& stored = rig.buttons().button(i).settings().stored();
        EXPECT_EQ(stored.number(*FindParam("KEYTM")), 3u);
        EXPECT_EQ(stored.text(*FindParam("APNN1")), "all.apn");
    }
    // Each button's changes as set tells them for one, prefixed by its port.
    const std::string apn = Cp1251ToUtf8(sim::defaultSettings().text(*FindParam("APNN1")));
    EXPECT_TRUE(Has(rig.out(), "/dev/ttyACM0: KEYTM: " + keytm + " -> 3\n/dev/ttyACM0: APNN1: \"" + apn +
                                   "\" -> \"all.apn\"\n"))
        << rig.out();
    EXPECT_TRUE(Has(rig.out(), "/dev/ttyACM1: KEYTM: " + keytm + " -> 3\n/dev/ttyACM1: APNN1: \"batch.apn\" -> \"all.apn\"\n"))
        << rig.out();
    ASSERT_EQ(rig.run({"set", "--all", "KEYTM=3", "--json"}), kExitDone) << rig.err();
    EXPECT_TRUE(JsonCheck::IsDocument(rig.out())) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "\"settings\":[{\"name\":\"KEYTM\",\"old\":3,\"new\":3,\"changed\":false}]")) << rig.out();
    EXPECT_FALSE(Has(rig.out(), "/dev/ttyACM0: KEYTM")) << rig.out();
    // A channel without its numbers fails the checks on every button: nothing is written.
    EXPECT_EQ(rig.run({"set", "--all", "MODE=C", "TNCSD1="}), kExitBadInput);
    EXPECT_TRUE(Has(rig.out(), "TNCSD1, TNCSD2")) << rig.out();
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_NE(rig.buttons().button(i).settings().stored().text(*FindParam("MODE")), "C");
}

// The settings rules per button: each one's own configuration decides what they change, and the
// rows they change go out with the named ones.
TEST(BatchCommandTest, SetOnEveryButtonAppliesTheRulesToEachOne) {
    ManyButtonsRig rig(2);
    TDeviceSettings gprsMain = Configuration();
    gprsMain.setText(*FindParam("MODE"), "GC");
    gprsMain.setText(*FindParam("TNCSD1"), "+7000");
    rig.buttons().button(1).settings().load(gprsMain);
    ASSERT_EQ(rig.run({"set", "--all", "PWRPF=1"}), kExitDone) << rig.out() << rig.err();
    EXPECT_EQ(rig.buttons().button(0).settings().stored().text(*FindParam("MODE")), "G");
    EXPECT_EQ(rig.buttons().button(1).settings().stored().text(*FindParam("MODE")), "GC");
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(rig.buttons().button(i).settings().stored().number(*FindParam("ATEST1")), 1800u);
    EXPECT_TRUE(Has(rig.out(), "/dev/ttyACM0: MODE: \"VG\" -> \"G\"\n")) << rig.out();
    EXPECT_FALSE(Has(rig.out(), "/dev/ttyACM1: MODE")) << rig.out();
    EXPECT_TRUE(Has(rig.err(), "/dev/ttyACM0: MODE: voice, reserve GPRS -> GPRS (the hot profile always uses GPRS)"))
        << rig.err();
    EXPECT_TRUE(Has(rig.err(), "/dev/ttyACM1: ATEST1: 86400 -> 1800 (")) << rig.err();
}

TEST(BatchCommandTest, UpdateAllKeepsBackupsAndRestores) {
    sim::SimOptions resetting;
    resetting.resetSettingsOnUpdate = true;
    ManyButtonsRig rig(2, resetting);
    for (std::size_t i = 0; i < 2; ++i) rig.buttons().button(i).settings().load(Configuration());
    sim::writeImages(rig.file("images"), sim::ImageSet{});
    EXPECT_EQ(rig.run({"update", "--all"}), kExitBadInput);  // neither --yes nor a terminal to ask
    ASSERT_EQ(rig.run({"update", "--all", "--yes", "--restore"}), kExitDone) << rig.out() << rig.err();
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(rig.buttons().button(i).programVersion(), sim::kDefaultImageVersion);
        EXPECT_EQ(rig.buttons().button(i).settings().stored(), Configuration());
        EXPECT_TRUE(Has(rig.err(), rig.buttons().portName(i) + ": restored the settings from ")) << rig.err();
    }
    std::size_t backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(rig.file("backups"))) {
        const SettingsFileResult kept = ReadSettingsFile(entry.path().string());
        ASSERT_TRUE(kept.settings);
        EXPECT_EQ(*kept.settings, Configuration());
        ++backups;
    }
    EXPECT_EQ(backups, 2u);

    // --if-newer on buttons that run the images' version: their versions are asked, and nothing
    // else happens (no backup, no restart into the boot loader).
    std::vector<std::size_t> linesBefore;
    for (std::size_t i = 0; i < 2; ++i) linesBefore.push_back(rig.buttons().button(i).linesReceived().size());
    ASSERT_EQ(rig.run({"update", "--all", "--yes", "--if-newer", "--json"}), kExitDone) << rig.out() << rig.err();
    EXPECT_TRUE(Has(rig.out(), "\"upToDate\":true")) << rig.out();
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<std::string>& lines = rig.buttons().button(i).linesReceived();
        EXPECT_EQ(std::count(lines.begin() + static_cast<std::ptrdiff_t>(linesBefore[i]), lines.end(), "boot"), 0);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(rig.file("backups")), std::filesystem::directory_iterator()), 2);
}

// The station on virtual time: a button present at the start, one plugged in later, Ctrl-C.
TEST(BatchCommandTest, StationServesArrivalsAndSummarisesOnCtrlC) {
    ManyButtonsRig rig(1);
    ASSERT_EQ(WriteSettingsFile(rig.file("config.tkconf"), Configuration()), "");
    auto& loop = rig.buttons().loop();
    loop.startTimer(5000, [&] { rig.buttons().add({}, true, true); });
    loop.startTimer(30000, [&] { rig.interrupt().requested = true; });
    const std::string db = "sqlite:" + rig.file("records.sqlite");
    std::vector<std::string> args{"station", "--write", rig.file("config.tkconf"), "--verify", "--report", rig.file("r.csv")};
    if (RecordsAvailable()) args.insert(args.end(), {"--db", db});
    ASSERT_EQ(rig.run(args), kExitDone) << rig.err();
    EXPECT_TRUE(Has(rig.out(), "/dev/ttyACM0  OST-1  2.1.5.7  ok")) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "/dev/ttyACM1  OST-1  2.1.5.7  ok")) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "served 2 button(s): 2 ok, 0 failed")) << rig.out();
    const std::string report = ReadFile(rig.file("r.csv"));
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 3) << report;  // the header and two rows
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(rig.buttons().button(i).settings().stored(), Configuration());
    // A record per button served, as the station named it.
    if (RecordsAvailable()) {
        const auto recorded = records::OpenRecordStore(db).value->history({});
        ASSERT_EQ(recorded.value.size(), 2u) << recorded.error;
        for (const records::JobRecord& record : recorded.value) {
            EXPECT_EQ(record.kind, records::JobKind::Station);
            EXPECT_EQ(record.acctn, "0042");
            EXPECT_EQ(record.result, "ok");
        }
    }

    // A report or images that cannot serve are found before any button is touched.
    const std::size_t linesBefore = rig.buttons().button(0).linesReceived().size();
    EXPECT_EQ(rig.run({"station", "--write", rig.file("config.tkconf"), "--report", rig.file("missing/r.csv")}),
              kExitBadInput);
    EXPECT_TRUE(Has(rig.err(), "the report: cannot open " + rig.file("missing/r.csv"))) << rig.err();
    EXPECT_EQ(rig.run({"station", "--write", rig.file("config.tkconf"), "--update", rig.file("no-images")}),
              kExitBadInput);
    EXPECT_TRUE(Has(rig.err(), "images folder: " + rig.file("no-images"))) << rig.err();
    EXPECT_EQ(rig.buttons().button(0).linesReceived().size(), linesBefore);

    // --json: a line per button as it is served, then the summary line; each line one document. A
    // report that can no longer be written (its folder gone once the station started) is named
    // in the button's line, not only at the end.
    rig.interrupt().requested = false;
    std::filesystem::create_directory(rig.file("reports"));
    loop.post([&] { std::filesystem::remove_all(rig.file("reports")); });
    loop.startTimer(30000, [&] { rig.interrupt().requested = true; });
    ASSERT_EQ(rig.run({"station", "--write", rig.file("config.tkconf"), "--report", rig.file("reports/r.csv"), "--json"}),
              kExitDone)
        << rig.err();
    EXPECT_EQ(rig.err(), "");
    std::istringstream lines(rig.out());
    std::vector<std::string> documents;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(JsonCheck::IsDocument(line)) << line;
        documents.push_back(line);
    }
    ASSERT_EQ(documents.size(), 3u) << rig.out();
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(documents[i].rfind("{\"time\":\"", 0), 0u) << documents[i];
        EXPECT_TRUE(Has(documents[i], "\"button\":{\"port\":\"/dev/ttyACM") && Has(documents[i], "\"result\":\"ok\""))
            << documents[i];
        EXPECT_TRUE(Has(documents[i], "},\"reportError\":\"") && Has(documents[i], "reports/r.csv")) << documents[i];
    }
    EXPECT_EQ(documents[2], "{\"summary\":{\"served\":2,\"ok\":2,\"failed\":0,\"exitCode\":0},\"corrections\":[]}");
}

// --acctn-range: each button the lowest free number of the range, written, shown and recorded. A
// button that failed before anything was written gives its number back; one that failed while
// being written keeps it. A range used up stops the station before it touches another button.
TEST(BatchCommandTest, StationHandsOutEachSubscriberNumberOnce) {
    if (!RecordsAvailable()) GTEST_SKIP() << "built without the records databases";
    ManyButtonsRig rig(2);
    sim::SimOptions silent, refusing;
    silent.silent = {"verhw"};    // never reached: fails before a setting is written
    refusing.refuse = {"APNN1"};  // fails while its settings are written
    rig.buttons().add(silent);
    rig.buttons().add(refusing);
    ASSERT_EQ(WriteSettingsFile(rig.file("config.tkconf"), Configuration()), "");
    auto& loop = rig.buttons().loop();
    loop.startTimer(120000, [&] { rig.buttons().add({}, true, true); });  // gets the number given back
    loop.startTimer(240000, [&] { rig.buttons().add({}, true, true); });  // finds the range used up
    const std::string db = "sqlite:" + rig.file("records.sqlite");
    EXPECT_EQ(rig.run({"station", "--write", rig.file("config.tkconf"), "--db", db, "--acctn-range", "7-10"}),
              kExitNoAnswer)
        << rig.out() << rig.err();

    const auto subscriberOf = [&](std::size_t i) { return SubscriberOf(rig.buttons().button(i).settings().stored()); };
    EXPECT_EQ(subscriberOf(0), "0007");
    EXPECT_EQ(subscriberOf(1), "0008");
    EXPECT_EQ(subscriberOf(4), "0009");
    EXPECT_TRUE(Has(rig.out(), rig.buttons().portName(0) + "  OST-1  2.1.5.7  ACCTN 0007  ok")) << rig.out();
    EXPECT_TRUE(Has(rig.out(), rig.buttons().portName(3) + "  OST-1  2.1.5.7  ACCTN 0010  refused")) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "cannot reserve a subscriber number") && Has(rig.out(), "every number of 7-10 is taken"))
        << rig.out();
    EXPECT_TRUE(Has(rig.err(), "no more buttons are taken")) << rig.err();
    EXPECT_TRUE(rig.buttons().button(5).linesReceived().empty());
    EXPECT_TRUE(Has(rig.out(), "served 6 button(s): 3 ok, 3 failed")) << rig.out();

    auto store = records::OpenRecordStore(db);
    ASSERT_TRUE(store.ok()) << store.error;
    for (const auto& [acctn, index] : std::vector<std::pair<std::string, std::size_t>>{{"0007", 0}, {"0008", 1}, {"0009", 4}}) {
        const auto owner = store.value->acctnOwner(acctn);
        ASSERT_TRUE(owner.ok() && owner.value) << acctn << " " << owner.error;
        EXPECT_EQ(owner.value->location, "1-1." + std::to_string(index + 1)) << acctn;
    }
    // The number of the button that failed while being written stays its own.
    const auto kept = store.value->acctnOwner("0010");
    ASSERT_TRUE(kept.ok() && kept.value) << kept.error;
    EXPECT_EQ(kept.value->jobId, 0);

    // A range that is no range of subscriber numbers, or no records to hand them out through.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--acctn-range", "0-99"},
                                                  {"--acctn-range", "10000-10001"},
                                                  {"--acctn-range", "20-10"},
                                                  {"--acctn-range", "7-10", "--no-record"}}) {
        std::vector<std::string> command{"station", "--write", rig.file("config.tkconf")};
        command.insert(command.end(), args.begin(), args.end());
        EXPECT_EQ(rig.run(command), kExitBadInput) << args[1];
        EXPECT_TRUE(Has(rig.err(), "--acctn-range")) << rig.err();
    }
}

#ifndef _WIN32
// The records fail while the station runs: the button whose record was lost is not told done,
// the station takes no more buttons and ends with an error.
TEST(BatchCommandTest, StationStopsWhenItsRecordsFail) {
    if (!RecordsAvailable()) GTEST_SKIP() << "built without the records databases";
    ManyButtonsRig rig(1);
    ASSERT_EQ(WriteSettingsFile(rig.file("config.tkconf"), Configuration()), "");
    const std::string db = rig.file("records.sqlite");
    auto& loop = rig.buttons().loop();
    std::unique_ptr<ostrel::testing::FileSizeLimit> full;
    loop.startTimer(60000, [&] {
        // The disk is full: no file grows any more, the database's journal neither.
        const auto sizeOf = [](const std::string& path) {
            std::error_code error;
            const auto size = std::filesystem::file_size(path, error);
            return error ? 0 : size;
        };
        full = std::make_unique<ostrel::testing::FileSizeLimit>(std::max(sizeOf(db), sizeOf(db + "-wal")));
        rig.buttons().add({}, true, true);
    });
    loop.startTimer(600000, [&] { rig.interrupt().requested = true; });
    const int exitCode = rig.run({"station", "--write", rig.file("config.tkconf"), "--db", "sqlite:" + db});
    full.reset();
    EXPECT_EQ(exitCode, kExitRefused) << rig.out() << rig.err();
    EXPECT_TRUE(Has(rig.out(), rig.buttons().portName(0) + "  OST-1  2.1.5.7  ok")) << rig.out();
    EXPECT_FALSE(Has(rig.out(), rig.buttons().portName(1) + "  OST-1  2.1.5.7  ok")) << rig.out();
    EXPECT_TRUE(Has(rig.out(), kNotRecorded)) << rig.out();
    EXPECT_TRUE(Has(rig.out(), "served 2 button(s): 1 ok, 1 failed")) << rig.out();
    EXPECT_TRUE(Has(rig.err(), "the records database failed: ") && Has(rig.err(), "no more buttons are taken")) << rig.err();
    // What was stored before stays whole.
    auto store = records::OpenRecordStore("sqlite:" + db);
    ASSERT_TRUE(store.ok()) << store.error;
    EXPECT_TRUE(store.value->checkIntegrity().ok());
    EXPECT_EQ(store.value->history({}).value.size(), 1u);
}
#endif

}  // namespace
}  // namespace ostrel::cli::testing
