// ostrel update against the in-process simulated button: the verdict, the confirmation, the two-
// and six-step update, and the ways it fails.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cli/CliRig.h"
#include "cli/ExitCodes.h"
#include "cli/JsonCheck.h"
#include "cli/JsonText.h"
#include "cli/TerminalUpdaterView.h"
#include "simulator/ButtonSettings.h"
#include "simulator/ImageMaker.h"
#include "updater/UpdaterTexts.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

namespace texts = updater_texts;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

int Count(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class UpdateCommand : public ::testing::Test {
protected:
    void WriteImages(CliRig& cli) {
        sim::ImageSet set;
        set.seed = 7;
        sim::writeImages(cli.dir().string(), set);
    }
};

TEST_F(UpdateCommand, SixStepsWithYesEndWithSuccessAndTheNewVersionsRunning) {
    CliRig cli;  // its boot loader 2.1.1.0 is older than Boot.bin's: the boot loader is rewritten first
    WriteImages(cli);
    const std::string db = "sqlite:" + cli.file("records.sqlite");
    std::vector<std::string> args{"update", "--yes"};
    if (RecordsAvailable()) args.insert(args.end(), {"--db", db});
    ASSERT_EQ(cli.run(args), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().programVersion(), sim::kDefaultImageVersion);
    EXPECT_EQ(cli.button().bootVersion(), sim::kDefaultBootImageVersion);
    EXPECT_EQ(cli.button().running(), sim::RunningImage::MainProgram);
    EXPECT_TRUE(Has(cli.out(), texts::kCanUpdate)) << cli.out();  // the verdict before
    EXPECT_TRUE(Has(cli.out(), "Программное обеспечение подключенного к компьютеру Кнопки успешно обновлено."));
    EXPECT_TRUE(Has(cli.out(), std::string("software version: ") + sim::kDefaultImageVersion));
    for (int step = 1; step <= 6; ++step)
        EXPECT_TRUE(Has(cli.err(), "Шаг " + std::to_string(step) + " из 6")) << step << "\n" << cli.err();
    EXPECT_TRUE(Has(cli.err(), "sending image: 0/"));
    const auto& lines = cli.button().linesReceived();
    EXPECT_EQ(Count(lines, "wr_prog"), 2);
    EXPECT_EQ(Count(lines, "wr_boot"), 1);
    // One traffic log holds the whole conversation, from the first probe on.
    const std::string log = ReadFile(cli.dir() / ("Ostrel" + GetDateStamp() + ".log"));
    EXPECT_LT(log.find("OUT: loader"), log.find("OUT: wr_prog")) << log;
    EXPECT_FALSE(std::filesystem::exists(cli.dir() / ("Drosvel" + GetDateStamp() + ".log")));
    // The update's record: the versions and the three images by content.
    if (!RecordsAvailable()) return;
    const auto history = records::OpenRecordStore(db).value->history({});
    ASSERT_EQ(history.value.size(), 1u) << history.error;
    const records::JobRecord& record = history.value.front();
    EXPECT_EQ(record.kind, records::JobKind::Update);
    EXPECT_EQ(record.versionBefore, "2.1.5.7");
    EXPECT_EQ(record.versionAfter, sim::kDefaultImageVersion);
    ASSERT_EQ(record.images.size(), 3u);
    for (const records::ImageMark& image : record.images) EXPECT_EQ(image.sha256.size(), 64u) << image.name;
}

TEST_F(UpdateCommand, TwoStepsWhenTheBootLoaderIsCurrent) {
    sim::SimOptions options;
    options.bootVersion = sim::kDefaultBootImageVersion;
    CliRig cli(options);
    WriteImages(cli);
    ASSERT_EQ(cli.run({"update", "--yes", "--quiet"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.err(), "");  // --quiet: no steps, no progress
    EXPECT_EQ(cli.button().programVersion(), sim::kDefaultImageVersion);
    EXPECT_EQ(Count(cli.button().linesReceived(), "wr_boot"), 0);
}

TEST_F(UpdateCommand, WithoutYesOnlyTheVerdictUnlessConfirmedOnATerminal) {
    CliRig cli;
    WriteImages(cli);
    ASSERT_EQ(cli.run({"update"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "hardware version: 2.1\nsoftware version: 2.1.5.7\nboot loader version: 2.1.1.0\n"
                               "update version: 2.1.6.0\n"))
        << cli.out();
    EXPECT_TRUE(Has(cli.err(), "--yes"));

    // Declined: the button is not left in the boot loader the verdict needed.
    EXPECT_TRUE(Has(cli.err(), "the button runs its main program again")) << cli.err();
    cli.rig().loop().advance(1000);
    EXPECT_EQ(cli.button().running(), sim::RunningImage::MainProgram);

    cli.typeIn("n\n", true);
    ASSERT_EQ(cli.run({"update"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "[y/N]"));
    EXPECT_EQ(Count(cli.button().linesReceived(), "wr_prog"), 0);
    cli.rig().loop().advance(1000);
    EXPECT_EQ(cli.button().running(), sim::RunningImage::MainProgram);

    cli.typeIn("y\n", true);
    ASSERT_EQ(cli.run({"update"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().programVersion(), sim::kDefaultImageVersion);
}

// Images older than the button's software: --yes alone installs nothing (one button or many),
// --allow-downgrade installs them.
TEST_F(UpdateCommand, OlderImagesNeedTheirOwnConsent) {
    sim::SimOptions newer;
    newer.programVersion = "2.1.9.0";
    CliRig cli(newer);
    WriteImages(cli);
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"update", "--yes", "--no-record"}, {"update", "--all", "--yes", "--no-record"}}) {
        EXPECT_NE(cli.run(args), kExitDone) << args[1];
        EXPECT_TRUE(Has(cli.err() + cli.out(), "the images (2.1.6.0) are older than the button's software (2.1.9.0)"))
            << cli.err() << cli.out();
        EXPECT_EQ(Count(cli.button().linesReceived(), "wr_prog"), 0);
        cli.rig().loop().advance(1000);
        EXPECT_EQ(cli.button().programVersion(), "2.1.9.0");
        EXPECT_EQ(cli.button().running(), sim::RunningImage::MainProgram) << args[1];
    }
    EXPECT_EQ(cli.run({"update", "--yes", "--no-record"}), kExitBadInput);
    ASSERT_EQ(cli.run({"update", "--yes", "--allow-downgrade", "--no-record"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().programVersion(), sim::kDefaultImageVersion);
}

// Missing images are found before the button is touched: no backup, no restart, one button or many.
TEST_F(UpdateCommand, MissingImagesAreNamed) {
    CliRig cli;
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"update", "--yes"}, {"update", "--all", "--yes"}}) {
        EXPECT_EQ(cli.run(args), kExitBadInput);
        EXPECT_TRUE(Has(cli.err(), "(Base.bin)")) << cli.err();
        EXPECT_TRUE(Has(cli.err(), "images folder: " + cli.dir().string()));
    }
    EXPECT_TRUE(cli.button().linesReceived().empty());
    EXPECT_FALSE(std::filesystem::exists(cli.env().backupDir));
    WriteImages(cli);
    EXPECT_EQ(cli.run({"update", "--images", (cli.dir() / "elsewhere").string()}), kExitBadInput);
    // A file that holds no version marker is no image, whatever its name.
    const std::filesystem::path base = cli.dir() / "Base.bin";
    const std::string kept = ReadFile(base.string());
    std::ofstream(base, std::ios::binary | std::ios::trunc) << std::string(4096, '\x5a');
    EXPECT_EQ(cli.run({"update", "--yes"}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), "Base.bin is not a valid image (no version marker)")) << cli.err();
    EXPECT_TRUE(cli.button().linesReceived().empty());
    std::ofstream(base, std::ios::binary | std::ios::trunc) << kept;
    EXPECT_EQ(cli.run({"update"}), kExitDone) << cli.err();
}

TEST_F(UpdateCommand, ImagesForOtherHardwareAreRefusedUnlessIgnored) {
    sim::SimOptions options;
    options.hardwareVersion = "3.0";
    CliRig cli(options);
    WriteImages(cli);
    EXPECT_EQ(cli.run({"update", "--yes"}), kExitRefused);
    EXPECT_TRUE(Has(cli.out(), "Обновление Кнопки невозможно.")) << cli.out();
    EXPECT_EQ(Count(cli.button().linesReceived(), "wr_prog"), 0);
    EXPECT_EQ(cli.run({"update", "--ignore-hw-version"}), kExitDone) << cli.err();
}

TEST_F(UpdateCommand, AButtonThatNeverTakesTheImageEndsWithTheFailureVerdict) {
    sim::SimOptions options;
    options.noC = true;
    CliRig cli(options);
    WriteImages(cli);
    EXPECT_EQ(cli.run({"update", "--yes"}), kExitRefused);
    EXPECT_TRUE(Has(cli.out(), "При обновлении программного обеспечения возникли проблемы.")) << cli.out();
    EXPECT_EQ(cli.button().programVersion(), "2.1.5.7");
}

TEST_F(UpdateCommand, NoButtonAndASilentOne) {
    CliRig none;
    WriteImages(none);
    none.rig().scriptedSource().setDevices({});
    EXPECT_EQ(none.run({"update", "--yes"}), kExitNoButton);

    sim::SimOptions options;
    options.silent = {"loader"};
    CliRig silent(options);
    WriteImages(silent);
    EXPECT_EQ(silent.run({"update", "--yes"}), kExitNoAnswer);
    EXPECT_TRUE(Has(silent.err(), "no answer")) << silent.err();
}

// The main program refuses "boot": the command says so at once, rather than waiting out its
// watchdog and blaming a silent button.
TEST_F(UpdateCommand, ARefusedSwitchToTheBootLoaderEndsWithItsMessage) {
    sim::SimOptions options;
    options.refuse = {"boot"};
    CliRig cli(options);
    WriteImages(cli);
    EXPECT_EQ(cli.run({"update", "--yes"}), kExitRefused);
    EXPECT_TRUE(Has(cli.err(), "Кнопка не перешла в режим загрузчика.")) << cli.err();
    EXPECT_FALSE(Has(cli.err(), "no answer")) << cli.err();
    EXPECT_EQ(Count(cli.button().linesReceived(), "wr_prog"), 0);
    EXPECT_EQ(cli.button().running(), sim::RunningImage::MainProgram);
}

// Without the button's hardware version nothing says the images fit: the update refuses before
// the first change unless told to go on.
TEST_F(UpdateCommand, UnknownHardwareVersionIsRefusedUnlessIgnored) {
    sim::SimOptions options;
    options.refuse = {"verhw?"};
    CliRig cli(options);
    WriteImages(cli);
    EXPECT_EQ(cli.run({"update", "--yes"}), kExitBadInput);
    EXPECT_TRUE(Has(cli.err(), texts::kUnknownHardwareRefused)) << cli.err();
    EXPECT_TRUE(Has(cli.err(), "--ignore-hw-version")) << cli.err();
    EXPECT_EQ(Count(cli.button().linesReceived(), "wr_prog"), 0);
    cli.rig().loop().advance(1000);
    EXPECT_EQ(cli.button().running(), sim::RunningImage::MainProgram);
    EXPECT_EQ(cli.run({"update", "--yes", "--ignore-hw-version"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().programVersion(), sim::kDefaultImageVersion);
}

// Ctrl-C during a transfer: the transfer is cancelled the XMODEM way, the button goes back to its
// main program (its program slot still holds it), and the command says so with exit code 130.
TEST_F(UpdateCommand, InterruptDuringATransferCancelsItAndSaysWhereTheButtonIsLeft) {
    sim::SimOptions options;
    options.baud = 9600;  // the transfer takes long enough to be interrupted
    CliRig cli(options);
    WriteImages(cli);
    Interrupt interrupt;
    cli.env().interrupt = &interrupt;
    Timer watch(cli.rig().loop(), 100, [&] {
        if (interrupt.catching && cli.button().transferActive()) interrupt.requested = true;
    });
    watch.start();
    EXPECT_EQ(cli.run({"update", "--yes"}), kExitInterrupted);
    watch.stop();
    EXPECT_TRUE(Has(cli.err(), TerminalUpdaterView::Lines(texts::kCancelledMainProgram))) << cli.err();
    cli.rig().loop().advance(2000);
    EXPECT_FALSE(cli.button().transferActive());
    EXPECT_EQ(cli.button().running(), sim::RunningImage::MainProgram);
    EXPECT_EQ(cli.button().programVersion(), "2.1.5.7");
    EXPECT_FALSE(interrupt.catching);
}

// An update cut off after the boot-loader updater image was started: `ostrel info` says so instead
// of telling it "run" for ever, and `ostrel update` finishes the update from there.
TEST_F(UpdateCommand, InfoNamesACutOffUpdateAndTheNextUpdateFinishesIt) {
    sim::SimOptions options;
    options.unplugAfter = {"uloader"};  // step 3: the updater image runs
    CliRig cli(options);
    WriteImages(cli);
    EXPECT_EQ(cli.run({"update", "--yes"}), kExitNoButton);
    EXPECT_TRUE(Has(cli.err(), "run the update again")) << cli.err();
    cli.rig().plug();
    cli.rig().loop().advance(5000);
    ASSERT_EQ(cli.button().running(), sim::RunningImage::Updater);

    EXPECT_EQ(cli.run({"info"}), kExitRefused);
    EXPECT_TRUE(Has(cli.err(), "an update was cut off; run `ostrel update` to finish it")) << cli.err();
    // The verdict names the command that finishes it, not the window's button.
    ASSERT_EQ(cli.run({"update"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "ostrel update --yes finishes it.")) << cli.out();
    EXPECT_FALSE(Has(cli.out(), texts::kUpdateButton)) << cli.out();
    ASSERT_EQ(cli.run({"update", "--yes"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.button().programVersion(), sim::kDefaultImageVersion);
    EXPECT_EQ(cli.button().bootVersion(), sim::kDefaultBootImageVersion);
}

// --json: one document with the verdict and the versions, nothing else on either stream; no
// question is ever asked; a run that ends before a verdict gives only the error document.
TEST_F(UpdateCommand, JsonGivesTheVerdictTheVersionsAndTheBackup) {
    sim::SimOptions options;
    options.resetSettingsOnUpdate = true;
    CliRig cli(options);
    WriteImages(cli);
    const std::string port = cli.rig().portName();
    cli.button().settings().load([] {
        TDeviceSettings s = sim::defaultSettings();
        s.setNumber(*FindParam("KEYTM"), 9);
        return s;
    }());

    cli.typeIn("y\n", true);  // a terminal, yet nothing is asked
    ASSERT_EQ(cli.run({"update", "--json"}), kExitDone) << cli.err();
    EXPECT_EQ(cli.out(), "{\"port\":\"" + port + "\",\"verdict\":\"not-updated\",\"text\":" +
                             JsonString(TerminalUpdaterView::Lines(texts::kCanUpdate)) +
                             ",\"hardwareVersion\":\"2.1\",\"softwareBefore\":\"2.1.5.7\",\"bootLoaderVersion\":"
                             "\"2.1.1.0\",\"imagesVersion\":\"2.1.6.0\",\"softwareAfter\":\"\",\"backupFile\":\"\","
                             "\"settingsChanged\":[],\"restored\":false,\"notRestored\":\"\",\"exitCode\":0}\n");
    EXPECT_EQ(cli.err(), "");
    EXPECT_EQ(Count(cli.button().linesReceived(), "wr_prog"), 0);

    ASSERT_EQ(cli.run({"update", "--yes", "--restore", "--json"}), kExitDone) << cli.err();
    EXPECT_TRUE(JsonCheck::IsDocument(cli.out())) << cli.out();
    EXPECT_TRUE(Has(cli.out(), "\"verdict\":\"updated\"")) << cli.out();
    EXPECT_TRUE(Has(cli.out(), std::string("\"softwareAfter\":\"") + sim::kDefaultImageVersion + "\"")) << cli.out();
    EXPECT_TRUE(Has(cli.out(), "\"settingsChanged\":[\"KEYTM\"],\"restored\":true,\"notRestored\":\"\",\"exitCode\":0}")) << cli.out();
    // The folder as a JSON string (a Windows folder's backslashes escaped), without its closing quote.
    const std::string backups = JsonString(cli.dir().string() + "/backups/");
    EXPECT_TRUE(Has(cli.out(), "\"backupFile\":" + backups.substr(0, backups.size() - 1))) << cli.out();
    EXPECT_EQ(cli.err(), "");  // no steps, no progress, no notes

    ASSERT_EQ(cli.run({"update", "--yes", "--if-newer", "--json"}), kExitDone) << cli.err();
    EXPECT_TRUE(Has(cli.out(), "\"verdict\":\"up-to-date\"")) << cli.out();
    EXPECT_TRUE(JsonCheck::IsDocument(cli.out())) << cli.out();
}

TEST_F(UpdateCommand, JsonFailuresComeAsTheErrorDocument) {
    CliRig cli;
    EXPECT_EQ(cli.run({"update", "--yes", "--json"}), kExitBadInput);  // no images
    EXPECT_EQ(cli.out(), "");
    EXPECT_TRUE(JsonCheck::IsDocument(cli.err()) && Has(cli.err(), "(Base.bin)") &&
                Has(cli.err(), "\"exitCode\":2}"))
        << cli.err();

    // The update ran and failed: its document on standard output, the failure on the error stream.
    sim::SimOptions options;
    options.noC = true;
    CliRig failing(options);
    WriteImages(failing);
    EXPECT_EQ(failing.run({"update", "--yes", "--no-backup", "--json"}), kExitRefused);
    EXPECT_TRUE(JsonCheck::IsDocument(failing.out()) && Has(failing.out(), "\"verdict\":\"problems\"")) << failing.out();
    EXPECT_TRUE(JsonCheck::IsDocument(failing.err())) << failing.err();
    EXPECT_TRUE(Has(failing.err(), "При обновлении программного обеспечения возникли проблемы.")) << failing.err();
}

}  // namespace
