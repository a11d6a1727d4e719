// Firmware release bundles end to end: ostrel and ostrel-sim as processes, the images' folder made
// and signed by ostrel images as the firmware team would. A refused bundle leaves the button
// untouched: the simulator keeps every image it receives, and none may arrive.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>
#include <fstream>

#include "cli/ExitCodes.h"
#include "cli/ProgramProcesses.h"
#include "cli/CliTestFolder.h"

using namespace ostrel;
using namespace ostrel::cli;
using namespace ostrel::cli::testing;

namespace {

constexpr const char* kSimSoftware = "2.1.5.7";
// The simulator's own boot loader: an update of the main program alone (two steps).
constexpr const char* kSimBootLoader = "2.1.1.0";

class ReleaseBundle : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(received);
        sim = std::make_unique<SimProcess>(registry, std::vector<std::string>{"--keep-images", received.string()});
        ASSERT_TRUE(sim->started());
    }
    // ostrel-sim make-images: the images and their manifest, unless asked without.
    std::string makeImages(const std::string& name, std::vector<std::string> extra = {}) {
        const std::string folder = (dir / name).string();
        std::vector<std::string> args{"make-images", folder, "--boot-version", kSimBootLoader};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun made = RunProgram(OSTREL_SIM_PATH, registry, args);
        EXPECT_EQ(made.exitCode, 0) << made.err;
        return folder;
    }
    ProgramRun ostrel(const std::vector<std::string>& args) { return RunOstrel(registry, args); }
    // A key pair made by ostrel images keygen; the public key's file.
    std::string keygen(const std::string& name) {
        const std::string stem = (dir / name).string();
        const ProgramRun made = ostrel({"images", "keygen", stem});
        EXPECT_EQ(made.exitCode, kExitDone) << made.err;
        return stem;
    }
    std::string softwareVersion() {
        const ProgramRun info = ostrel({"info"});
        EXPECT_EQ(info.exitCode, kExitDone) << info.err;
        const std::string label = "software version: ";
        const std::size_t at = info.out.find(label);
        return at == std::string::npos ? std::string() : info.out.substr(at + label.size(), info.out.find('\n', at) - at - label.size());
    }
    // Nothing reached the button: no image received, the software it had.
    void expectUntouched() {
        EXPECT_TRUE(std::filesystem::is_empty(received)) << "an image was sent";
        EXPECT_EQ(softwareVersion(), kSimSoftware);
    }

    std::filesystem::path dir = TestFolder();
    std::filesystem::path received = dir / "received";
    OwnRegistryDir registry{dir};
    std::unique_ptr<SimProcess> sim;
};

void Swap(const std::string& folder, const char* a, const char* b) {
    const std::filesystem::path f(folder);
    std::filesystem::rename(f / a, f / "swap.tmp");
    std::filesystem::rename(f / b, f / a);
    std::filesystem::rename(f / "swap.tmp", f / b);
}

TEST_F(ReleaseBundle, SwappedImagesWithAManifestAreRefusedBeforeAnythingIsSent) {
    const std::string images = makeImages("swapped");
    Swap(images, "Base.bin", "Boot.bin");
    const ProgramRun update = ostrel({"update", "--images", images, "--yes"});
    EXPECT_EQ(update.exitCode, kExitBadInput) << update.err;
    EXPECT_NE(update.err.find("Base.bin holds the boot loader of this release"), std::string::npos) << update.err;
    EXPECT_NE(update.err.find("nothing was sent"), std::string::npos) << update.err;
    // Checked before a backup too: none was made.
    EXPECT_FALSE(std::filesystem::exists(registry.state + "/ostrel/backups")) << "a backup was made";
    expectUntouched();
}

TEST_F(ReleaseBundle, WithoutAManifestOlderImagesNeedAllowDowngrade) {
    const std::string images = makeImages("older", {"--version", "2.1.4.0", "--no-manifest"});
    const ProgramRun update = ostrel({"update", "--images", images, "--yes"});
    EXPECT_EQ(update.exitCode, kExitBadInput) << update.err;
    EXPECT_NE(update.err.find("unverified images"), std::string::npos) << update.err;
    EXPECT_NE(update.err.find("--allow-downgrade installs them"), std::string::npos) << update.err;
    expectUntouched();
}

TEST_F(ReleaseBundle, ASignedReleaseIsTakenWithItsKeyOnly) {
    const std::string team = keygen("team");
    const std::string other = keygen("other");
    const std::string images = makeImages("release");
    const ProgramRun signing = ostrel({"images", "sign", images, "--key", team + ".key"});
    ASSERT_EQ(signing.exitCode, kExitDone) << signing.err;

    // Another key: refused.
    ProgramRun update = ostrel({"update", "--images", images, "--yes", "--trust", other + ".pub"});
    EXPECT_EQ(update.exitCode, kExitBadInput) << update.err;
    EXPECT_NE(update.err.find("is not by a trusted key"), std::string::npos) << update.err;

    // One changed byte in an image (its version marker left as it is): refused with the right key.
    const std::string changed = (dir / "changed").string();
    std::filesystem::copy(images, changed);
    {
        std::fstream base(changed + "/Base.bin", std::ios::in | std::ios::out | std::ios::binary);
        base.seekg(-1, std::ios::end);
        const char last = static_cast<char>(base.get());
        base.seekp(-1, std::ios::end);
        base.put(static_cast<char>(last ^ 0x01));
    }
    update = ostrel({"update", "--images", changed, "--yes", "--trust", team + ".pub"});
    EXPECT_EQ(update.exitCode, kExitBadInput) << update.err;
    EXPECT_NE(update.err.find("Base.bin is not the image manifest.json describes"), std::string::npos) << update.err;

    // Unsigned, at a station that requires signed releases: it does not start.
    const std::string unsigned_ = makeImages("unsigned");
    const std::string settings = (dir / "line.tkconf").string();
    ASSERT_EQ(ostrel({"read", "-o", settings}).exitCode, kExitDone);
    const ProgramRun station = ostrel({"station", "--write", settings, "--update", unsigned_, "--require-signed",
                                       "--trust", team + ".pub", "--no-record"});
    EXPECT_EQ(station.exitCode, kExitBadInput) << station.err;
    EXPECT_NE(station.err.find("the release is not signed"), std::string::npos) << station.err;
    expectUntouched();

    // The signed release with its key: installed, and its name recorded.
    update = ostrel({"update", "--images", images, "--yes", "--trust", team + ".pub"});
    EXPECT_EQ(update.exitCode, kExitDone) << update.err;
    EXPECT_NE(update.err.find("signed by key"), std::string::npos) << update.err;
    EXPECT_EQ(softwareVersion(), "2.1.6.0");
    const ProgramRun history = ostrel({"history", "--json"});
    EXPECT_NE(history.out.find("\"release\":\"2.1.6.0\""), std::string::npos) << history.out;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
