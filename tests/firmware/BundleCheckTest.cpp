// A folder of images against its manifest and signature: what is sent is what was released.

#include "firmware/BundleCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "common/TempFolder.h"
#include "firmware/FirmwareTestImages.h"
#include "firmware/ReleaseMaking.h"

using namespace ostrel::firmware;
using namespace ostrel::firmware::testing;
using ostrel::testing::TempFolder;
using ostrel::testing::WriteFile;

namespace {

// Reads the whole file as raw bytes into a string; if the file cannot be opened, the stream
// iterator ends at once and the result is empty.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder with the three images and the manifest made for them (hardware 2.1, release R1).
struct ReleaseFolder {
    // Builds the folder in the order a release is made: the images first, then DescribeRelease
    // reads them for hardware 2.1 and release R1, then the manifest is written beside them. The
    // EXPECT checks report a failure without stopping construction.
    ReleaseFolder() {
        WriteTestImages(dir());
        const DescribedRelease release = DescribeRelease(dir().string(), {"2.1"}, "R1", "2026-12-13");
        EXPECT_TRUE(release.ok()) << release.error;
        EXPECT_EQ(WriteReleaseManifest(dir().string(), release.manifest), "");
    }
    const std::filesystem::path& dir() const { return folder.path(); }
    // Passing the default trust checks only the manifest's hashes. As the signature test below
    // shows, a signature is then not looked at.
    BundleVerdict check(const BundleTrust& trust = {}) const { return CheckFirmwareBundle(dir().string(), trust); }
    // Exchanges the contents of two images by renaming them through the temporary name "t" in the
    // same folder. Three renames are needed because renaming onto an existing name would replace
    // that file. Both names must exist.
    void swap(const char* a, const char* b) const {
        std::filesystem::rename(dir() / a, dir() / "t");
        std::filesystem::rename(dir() / b, dir() / a);
        std::filesystem::rename(dir() / "t", dir() / b);
    }
    // The manifest with one change made to its text.
    void editManifest(const std::string& from, const std::string& to) const {
        // Only the first occurrence of `from` is replaced. If it is absent, ASSERT_NE fails the
        // test and returns from this function before anything is written.
        std::string text = ReadAll(dir() / kManifestFileName);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        WriteFile((dir() / kManifestFileName).string(), text);
    }
    // A new key pair; with sign, the manifest as it is now is signed with it.
    KeyPair keys(bool sign = false) const {
        // Each call makes a separate pair, so the signature test can get both a signing key and an
        // unrelated one.
        const auto pair = MakeKeyPair();
        EXPECT_TRUE(pair);
        if (sign) {
            // This signs the manifest bytes as they are on disk now, so a later editManifest
            // leaves a stale signature. The signature test depends on that.
            const auto signature = Sign(ReadAll(dir() / kManifestFileName), pair->secretKey);
            WriteFile((dir() / kSignatureFileName).string(), SignatureText(*signature));
        }
        return *pair;
    }

    TempFolder folder;
};

// A freshly made release has no signature file, so with default trust it is Verified by its hashes
// alone, and its summary says it is not signed.
TEST(BundleCheck, AReleaseAsMadeIsVerified) {
    ReleaseFolder r;
    const BundleVerdict verdict = r.check();
    ASSERT_TRUE(verdict.ok()) << verdict.problem;
    EXPECT_EQ(verdict.state, BundleState::Verified);
    EXPECT_EQ(verdict.manifest.release, "R1");
    EXPECT_EQ(verdict.manifest.images.size(), 3u);
    EXPECT_EQ(BundleSummary(verdict), "release R1 of 2026-12-13 (not signed)");
}

TEST(BundleCheck, WithoutAManifestTheImagesAreUnverifiedUnlessASignatureIsAskedFor) {
    ReleaseFolder r;
    // Without the manifest, the default check still succeeds but marks the images Unverified. Only
    // requireSigned turns the same folder into a refusal that names the missing manifest.
    std::filesystem::remove(r.dir() / kManifestFileName);
    const BundleVerdict verdict = r.check();
    EXPECT_TRUE(verdict.ok());
    EXPECT_EQ(verdict.state, BundleState::Unverified);
    EXPECT_EQ(BundleSummary(verdict), "unverified images: no manifest.json");
    BundleTrust required;
    required.requireSigned = true;
    EXPECT_NE(r.check(required).problem.find("no manifest.json in the images folder"), std::string::npos);
}

// Each way the folder can differ from its release, and how it is named.
TEST(BundleCheck, EveryDifferenceFromTheReleaseIsNamed) {
    // Each case names a change, the mutation to apply to a good release folder, and a substring
    // that the verdict's problem must contain.
    const struct {
        const char* name;
        std::function<void(ReleaseFolder&)> change;
        const char* problem;
    } cases[] = {
        {"main program and boot loader swapped", [](ReleaseFolder& t) { t.swap("Base.bin", "Boot.bin"); },
         "Base.bin holds the boot loader of this release (the content manifest.json gives Boot.bin), not the main program"},
        {"one byte changed",
         [](ReleaseFolder& t) {
             // This flips the lowest bit of the last byte. The size and the version marker at the
             // start of the image stay the same, so only the SHA-256 comparison can notice it.
             std::string image = ReadAll(t.dir() / "UBoot.bin");
             image.back() = static_cast<char>(image.back() ^ 1);
             WriteFile((t.dir() / "UBoot.bin").string(), image);
         },
         "UBoot.bin is not the image manifest.json describes (its SHA-256 differs)"},
        {"a role the slot does not take",
         [](ReleaseFolder& t) { t.editManifest("\"role\": \"main-program\"", "\"role\": \"boot-loader\""); },
         "manifest.json names Base.bin the boot loader, but Base.bin is the slot of the main program"},
        {"an image the manifest does not list",
         [](ReleaseFolder& t) {
             // To get a manifest that lacks Boot.bin, the manifest is removed and Boot.bin is
             // hidden under another name while DescribeRelease runs. Boot.bin is then put back, so
             // it is present but unlisted.
             std::filesystem::remove(t.dir() / kManifestFileName);
             std::filesystem::rename(t.dir() / "Boot.bin", t.dir() / "Boot.keep");
             const DescribedRelease release = DescribeRelease(t.dir().string(), {"2.1"}, "R1", "2026-12-13");
             ASSERT_EQ(WriteReleaseManifest(t.dir().string(), release.manifest), "");
             std::filesystem::rename(t.dir() / "Boot.keep", t.dir() / "Boot.bin");
         },
         "Boot.bin is not listed in manifest.json"},
        {"a listed image missing", [](ReleaseFolder& t) { std::filesystem::remove(t.dir() / "UBoot.bin"); },
         "no image (UBoot.bin) in the images folder, though manifest.json lists it"},
        {"another version in the manifest",
         [](ReleaseFolder& t) { t.editManifest("\"version\": \"2.1.6.0\"", "\"version\": \"2.1.7.0\""); },
         "Base.bin carries version \"2.1.6.0\"; manifest.json says \"2.1.7.0\""},
        {"a manifest that is no manifest", [](ReleaseFolder& t) { t.editManifest("\"format_version\": 1", "\"format_version\": 9"); },
         "manifest.json is not a valid release manifest: format version 9 is newer"},
    };
    for (const auto& c : cases) {
        // A fresh folder per case keeps the changes from piling up on one another.
        ReleaseFolder r;
        c.change(r);
        const BundleVerdict verdict = r.check();
        EXPECT_NE(verdict.problem.find(c.problem), std::string::npos) << c.name << ": " << verdict.problem;
    }
}

TEST(BundleCheck, WithoutEd25519ARequiredSignatureRefusesEveryBundle) {
    // This only runs in builds without Ed25519. There, requiring a signature fails even when a key
    // is trusted, because nothing can be checked.
    if (SignaturesAvailable()) GTEST_SKIP() << "this build checks signatures";
    ReleaseFolder r;
    EXPECT_NE(r.check({{PublicKey{}}, true}).problem.find("cannot check signatures"), std::string::npos);
}

TEST(BundleCheck, ASignedReleaseIsTakenWithItsKeyOnly) {
    if (!SignaturesAvailable()) GTEST_SKIP() << "this build has no Ed25519";
    ReleaseFolder r;
    // Only the team key signs. Trusting both keys is accepted because one of them matches, and
    // signerKeyId reports which one.
    const KeyPair team = r.keys(true);
    const KeyPair other = r.keys();
    BundleVerdict verdict = r.check({{other.publicKey, team.publicKey}, false});
    ASSERT_TRUE(verdict.ok()) << verdict.problem;
    EXPECT_EQ(verdict.state, BundleState::Signed);
    EXPECT_EQ(verdict.signerKeyId, KeyId(team.publicKey));
    EXPECT_EQ(BundleSummary(verdict), "release R1 of 2026-12-13, signed by key " + KeyId(team.publicKey));
    // Without trust the signature is not looked at: the hashes still are.
    EXPECT_EQ(r.check().state, BundleState::Verified);

    // A signature by a key outside the trusted list is refused.
    EXPECT_NE(r.check({{other.publicKey}, false}).problem.find("is not by a trusted key"), std::string::npos);
    // Nothing is trusted, but a signature is required.
    EXPECT_NE(r.check({{}, true}).problem.find("no key is trusted"), std::string::npos);
    // The manifest changed after it was signed.
    r.editManifest("\"R1\"", "\"R2\"");
    // Every check from here trusts the team key with requireSigned false. A trusted key alone
    // makes a valid signature mandatory, as the last case, with no signature file, shows.
    EXPECT_NE(r.check({{team.publicKey}, false}).problem.find("changed after it was signed"), std::string::npos);
    WriteFile((r.dir() / kSignatureFileName).string(), "not a signature\n");
    EXPECT_NE(r.check({{team.publicKey}, false}).problem.find("manifest.json.sig is not a signature"), std::string::npos);
    std::filesystem::remove(r.dir() / kSignatureFileName);
    EXPECT_NE(r.check({{team.publicKey}, false}).problem.find("the release is not signed"), std::string::npos);
}

TEST(BundleCheck, TheManifestNamesTheHardwareOfEachImage) {
    ReleaseFolder r;
    const ReleaseManifest manifest = r.check().manifest;
    EXPECT_EQ(HardwareProblem(manifest, "Base.bin", "2.1"), "");
    EXPECT_EQ(HardwareProblem(manifest, "Base.bin", "2.1.0.0"), "");
    EXPECT_EQ(HardwareProblem(manifest, "Base.bin", "2.2"),
              "Base.bin of release R1 is for hardware 2.1, not for this button's hardware 2.2");
    // A control character in the button's hardware text reaches the message written out as "\x1b",
    // not as the raw byte.
    EXPECT_NE(HardwareProblem(manifest, "Base.bin", "\x1b[2J").find("\\x1b[2J"), std::string::npos);
    // An image the manifest does not list raises no hardware problem.
    EXPECT_EQ(HardwareProblem(manifest, "Other.bin", "2.2"), "");
}

TEST(ReleaseMaking, RefusesWhatIsNoRelease) {
    TempFolder folder;
    // Each step repairs the previous failure so that the next rule is reached: a missing Base.bin,
    // then an image without a version marker, then an invalid hardware version, then a release
    // name holding a newline.
    EXPECT_NE(DescribeRelease(folder.path().string(), {"2.1"}, "", "2026-12-13").error.find("no image (Base.bin)"),
              std::string::npos);
    WriteFile(folder.file("Base.bin"), "random bytes without a marker");
    EXPECT_NE(DescribeRelease(folder.path().string(), {"2.1"}, "", "2026-12-13").error.find("Base.bin is not a valid image (no version marker)"),
              std::string::npos);
    WriteFile(folder.file("Base.bin"), TestImage("2.1.6.0", 100, 1));
    EXPECT_NE(DescribeRelease(folder.path().string(), {"2.x"}, "", "2026-12-13").error.find("not a hardware version"),
              std::string::npos);
    EXPECT_NE(DescribeRelease(folder.path().string(), {"2.1"}, "a\nb", "2026-12-13").error.find("control characters"),
              std::string::npos);
    // The main program alone is a release; its version names it unless a name is given.
    const DescribedRelease alone = DescribeRelease(folder.path().string(), {"2.1"}, "", "2026-12-13");
    ASSERT_TRUE(alone.ok()) << alone.error;
    EXPECT_EQ(alone.manifest.release, "2.1.6.0");
    EXPECT_EQ(alone.manifest.images.size(), 1u);
}

TEST(ReleaseMaking, ANewManifestRemovesTheOldSignature) {
    TempFolder folder;
    WriteTestImages(folder.path());
    const DescribedRelease release = DescribeRelease(folder.path().string(), {"2.1"}, "", "2026-12-13");
    // A signature left from an earlier manifest is deleted when a new manifest is written, and the
    // out-flag reports the removal.
    WriteFile(folder.file(kSignatureFileName), "old");
    bool removed = false;
    ASSERT_EQ(WriteReleaseManifest(folder.path().string(), release.manifest, &removed), "");
    EXPECT_TRUE(removed);
    EXPECT_FALSE(std::filesystem::exists(folder.file(kSignatureFileName)));
}

}  // namespace
