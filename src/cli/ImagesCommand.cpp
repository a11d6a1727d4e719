// ostrel images: firmware release bundles for the firmware team and the lines.
//   images make DIR --hardware LIST [--release NAME]   writes DIR/manifest.json for the images in DIR
//   images check DIR [--trust KEYFILE] [--require-signed] [--json]
//   images sign DIR --key FILE                          writes DIR/manifest.json.sig
//   images keygen NAME                                  writes NAME.key (secret) and NAME.pub

#include <filesystem>

#include "cli/CommandSupport.h"
#include "cli/Commands.h"
#include "cli/ExitCodes.h"
#include "cli/JsonText.h"
#include "cli/ReleaseTrust.h"
#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/ReplaceFile.h"
#include "common/SafeText.h"
#include "firmware/BundleCheck.h"
#include "firmware/ReleaseMaking.h"

namespace ostrel::cli {

namespace {

using firmware::BundleState;
using firmware::ImageRole;

// Which options each action takes; anything else given is a mistake worth saying.
std::string OptionsProblem(const CliRequest& r, const std::string& action) {
    // Each entry says whether the option was given and whether this action takes it; the first
    // given one that is not taken, in this order, is the one reported, e.g. "images sign DIR
    // --json" gives "images sign does not take --json". keygen takes none of them.
    const struct {
        const char* option;
        bool given;
        bool takes;
    } options[] = {
        {"--hardware", !r.hardware.empty(), action == "make"},
        {"--release", !r.release.empty(), action == "make"},
        {"--key", !r.key.empty(), action == "sign"},
        {"--trust", !r.trust.empty(), action == "check"},
        {"--require-signed", r.requireSigned, action == "check"},
        {"--json", r.json, action == "check"},
    };
    for (const auto& o : options)
        if (o.given && !o.takes) return "images " + action + " does not take " + o.option;
    return {};
}

// Splits at every comma and keeps empty pieces: "2.1,2.2" gives {"2.1", "2.2"}, and "2.1," gives
// {"2.1", ""} because the loop runs again while start equals the size (start 4 of 4, no comma
// found, an empty piece).
std::vector<std::string> HardwareList(const std::string& text) {
    std::vector<std::string> list;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        list.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return list;
}

int Make(const CliRequest& request, CliEnvironment& env, const std::string& folder) {
    if (request.hardware.empty()) {
        PrintError(env, "images make needs --hardware, the hardware versions the release is for (as 2.1 or 2.1,2.2)");
        return kExitBadInput;
    }
    const std::vector<std::string> hardware = HardwareList(request.hardware);
    // Each piece must pass IsHardwareVersion; the error quotes the whole --hardware text rather
    // than the piece that failed.
    for (const std::string& version : hardware)
        if (!firmware::IsHardwareVersion(version)) {
            PrintError(env, "--hardware takes hardware versions as 2.1 or 2.1,2.2, not \"" + request.hardware + "\"");
            return kExitBadInput;
        }
    // The manifest's date is today's, as ReleaseDateToday gives it.
    const firmware::DescribedRelease described = firmware::DescribeRelease(folder, hardware, request.release, firmware::ReleaseDateToday());
    if (!described.ok()) {
        PrintError(env, described.error);
        return kExitBadInput;
    }
    const firmware::ReleaseManifest& manifest = described.manifest;
    // WriteReleaseManifest reports through this flag whether it took away an existing signature
    // file.
    bool removedSignature = false;
    if (const std::string problem = firmware::WriteReleaseManifest(folder, manifest, &removedSignature); !problem.empty()) {
        PrintError(env, problem);
        return kExitBadInput;
    }
    // A signature of the manifest that was there before signs something else now.
    if (removedSignature)
        PrintNote(request, env, std::string("removed the old ") + firmware::kSignatureFileName + ": sign the new manifest");
    // The summary repeats --hardware as given, not the parsed list.
    env.out << "wrote " << SafeText(InFolder(folder, firmware::kManifestFileName)) << ": release "
            << SafeText(manifest.release) << ", " << manifest.images.size() << " images, hardware " << request.hardware << "\n";
    return kExitDone;
}

// ReleaseTrustFor prints its own error when it gives no trust, so only the exit code is returned
// here.
int Check(const CliRequest& request, CliEnvironment& env, const std::string& folder) {
    const std::optional<firmware::BundleTrust> trust = ReleaseTrustFor(request, env);
    if (!trust) return kExitBadInput;
    firmware::BundleVerdict verdict = firmware::CheckFirmwareBundle(folder, *trust);
    // Checking a folder asks whether it is a release: without a manifest it is none.
    if (verdict.ok() && verdict.state == BundleState::Unverified)
        verdict.problem = std::string("no ") + firmware::kManifestFileName + " in " + folder + ": the images are no release";
    // In JSON the object is printed even for a refused bundle, with state "refused" and the
    // problem, and the error also goes to PrintError; the exit code follows verdict.ok().
    if (request.json) {
        std::vector<Json> images;
        for (const firmware::ManifestImage& image : verdict.manifest.images)
            images.push_back(JsonObject()
                                 .text("file", image.file)
                                 .text("role", firmware::RoleWord(image.role))
                                 .text("version", image.version)
                                 .value("hardware", JsonTextArray(image.hardware))
                                 .number("size", static_cast<std::uint64_t>(image.size))
                                 .text("sha256", image.sha256)
                                 .json());
        // Any state other than Signed or Verified is shown as "unverified".
        const char* state = verdict.state == BundleState::Signed ? "signed" : verdict.state == BundleState::Verified ? "verified" : "unverified";
        env.out << JsonObject()
                       .text("folder", folder)
                       .boolean("ok", verdict.ok())
                       .text("state", verdict.ok() ? state : "refused")
                       .text("problem", verdict.problem)
                       .text("release", verdict.manifest.release)
                       .text("date", verdict.manifest.date)
                       .text("signedBy", verdict.signerKeyId)
                       .value("images", JsonArray(images))
                       .str()
                << "\n";
        if (!verdict.ok()) PrintError(env, verdict.problem);
        return verdict.ok() ? kExitDone : kExitBadInput;
    }
    if (!verdict.ok()) {
        PrintError(env, verdict.problem);
        return kExitBadInput;
    }
    // The text form gives one summary line, then one tab-separated line per image with its role,
    // version, hardware list, size and hash.
    env.out << SafeText(folder) << ": " << firmware::BundleSummary(verdict) << "\n";
    for (const firmware::ManifestImage& image : verdict.manifest.images) {
        std::string hardware;
        for (const std::string& version : image.hardware) hardware += (hardware.empty() ? "" : ",") + version;
        env.out << "  " << image.file << "\t" << firmware::RoleWord(image.role) << "\t" << image.version << "\thardware "
                << hardware << "\t" << image.size << " bytes\tsha256 " << image.sha256 << "\n";
    }
    return kExitDone;
}

// Steps run in order: the --key option, Ed25519 in this build, the key file (read with a size
// cap), the secret key in it, then the bundle itself, so nothing is checked on disk before the key
// is known to work.
int Sign(const CliRequest& request, CliEnvironment& env, const std::string& folder) {
    if (request.key.empty()) {
        PrintError(env, "images sign needs --key FILE, the secret key (ostrel images keygen makes one)");
        return kExitBadInput;
    }
    if (!firmware::SignaturesAvailable()) {
        PrintError(env, "this build of ostrel cannot sign (it has no Ed25519)");
        return kExitBadInput;
    }
    const firmware::SmallFile keyFile = firmware::ReadSmallFile(request.key, firmware::kMaxKeyFileBytes);
    if (keyFile.missing || !keyFile.error.empty()) {
        PrintError(env, keyFile.missing ? "the key file " + request.key + " does not exist" : keyFile.error);
        return kExitBadInput;
    }
    const auto key = firmware::ReadSecretKey(keyFile.text);
    if (!key) {
        PrintError(env, request.key + " is not a secret key (ostrel images keygen makes one)");
        return kExitBadInput;
    }
    // Only what checks out is signed: the images must be the ones the manifest describes.
    const firmware::BundleVerdict verdict = firmware::CheckFirmwareBundle(folder, {});
    // A verdict that is ok yet Unverified means there is no manifest, so there is nothing to sign.
    if (!verdict.ok() || verdict.state == BundleState::Unverified) {
        PrintError(env, verdict.ok() ? std::string("no ") + firmware::kManifestFileName + " in " + folder + " (ostrel images make writes one)"
                                     : verdict.problem);
        return kExitBadInput;
    }
    const firmware::SmallFile manifest =
        firmware::ReadSmallFile(InFolder(folder, firmware::kManifestFileName), firmware::kMaxManifestBytes);
    // Both results are checked together; a manifest read error is reported ahead of a signing
    // failure.
    const auto signature = firmware::Sign(manifest.text, *key);
    if (!manifest.error.empty() || !signature) {
        PrintError(env, manifest.error.empty() ? "signing failed" : manifest.error);
        return kExitBadInput;
    }
    // The signature is written with the usual umask access, as it holds nothing secret.
    if (const std::string problem = ReplaceFileContents(InFolder(folder, firmware::kSignatureFileName),
                                                        firmware::SignatureText(*signature), NewFileAccess::AsUmask);
        !problem.empty()) {
        PrintError(env, problem);
        return kExitBadInput;
    }
    // The key id shown is that of the public key derived from the secret key, the one the lines
    // will trust.
    env.out << "signed release " << SafeText(verdict.manifest.release) << " with key "
            << firmware::KeyId(firmware::PublicKeyOf(*key)) << "\n";
    return kExitDone;
}

// Here the operand is a name, not a folder: the two files are the name plus the secret and public
// suffixes.
int Keygen(const CliRequest& /*request*/, CliEnvironment& env, const std::string& name) {
    if (!firmware::SignaturesAvailable()) {
        PrintError(env, "this build of ostrel cannot make keys (it has no Ed25519)");
        return kExitBadInput;
    }
    const std::string secretFile = name + firmware::kSecretKeySuffix;
    const std::string publicFile = name + firmware::kPublicKeySuffix;
    // A key is never replaced: what it signed could no longer be checked.
    for (const std::string& file : {secretFile, publicFile}) {
        std::error_code error;
        // The error_code overloads do not throw; is_symlink catches a link whose target is
        // missing, which exists alone would report as absent.
        if (std::filesystem::exists(FilePath(file), error) || std::filesystem::is_symlink(FilePath(file), error)) {
            PrintError(env, file + " exists already; a key is never replaced");
            return kExitBadInput;
        }
    }
    const auto pair = firmware::MakeKeyPair();
    if (!pair) {
        PrintError(env, "cannot make a key pair");
        return kExitBadInput;
    }
    // The secret file is written first, readable by its owner only; if it fails the public file is
    // not written, and if the public file fails the secret one stays, so running keygen again
    // stops at the check above.
    if (std::string problem = ReplaceFileContents(secretFile, firmware::SecretKeyText(pair->secretKey), NewFileAccess::AlwaysOwnerOnly);
        !problem.empty() ||
        !(problem = ReplaceFileContents(publicFile, firmware::PublicKeyText(pair->publicKey), NewFileAccess::AsUmask)).empty()) {
        PrintError(env, problem);
        return kExitBadInput;
    }
    env.out << "key " << firmware::KeyId(pair->publicKey) << ": secret " << SafeText(secretFile) << " (keep it with the firmware team), public "
            << SafeText(publicFile) << " (for the lines: --trust, or their trusted-keys folder)\n";
    return kExitDone;
}

}  // namespace

// Reads two operands without checking their count, so the request must carry at least two; the
// second is the folder for make, check and sign and the key name for keygen.
int RunImagesCommand(const CliRequest& request, CliEnvironment& env) {
    const std::string& action = request.operands[0];
    const std::string& target = request.operands[1];
    using Action = int (*)(const CliRequest&, CliEnvironment&, const std::string&);
    const struct {
        const char* name;
        Action run;
    } actions[] = {{"make", Make}, {"check", Check}, {"sign", Sign}, {"keygen", Keygen}};
    for (const auto& a : actions)
        if (action == a.name) {
            // Options are checked only once the action is known; an unknown action is reported
            // whatever options came with it.
            if (const std::string problem = OptionsProblem(request, action); !problem.empty()) {
                PrintError(env, problem);
                return kExitBadInput;
            }
            return a.run(request, env, target);
        }
    PrintError(env, "images: unknown action \"" + action + "\" (make, check, sign or keygen)");
    return kExitBadInput;
}

}  // namespace ostrel::cli
