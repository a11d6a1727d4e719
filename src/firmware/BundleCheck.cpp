/*
 * Decides whether a folder of images may be sent and why not. CheckFirmwareBundle reads the
 * manifest through ReadSmallFile, then checks the signature when the trust asks for one. After
 * that it confirms that every slot file present is listed, and finally runs CheckImage on each
 * listed entry. The first problem found stops the check and is returned in the verdict. The
 * verdict's state is set only when every check passes. HardwareProblem and BundleSummary read a
 * verdict's manifest afterwards.
 */
#include "firmware/BundleCheck.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/FirmwareImage.h"
#include "common/SafeText.h"
#include "common/Sha256.h"

namespace ostrel::firmware {

namespace {

// The signature beside the manifest, checked against the trusted keys: the key that signed it, or
// the problem.
std::string CheckSignature(const std::string& folder, const std::string& manifestText, const BundleTrust& trust,
                           BundleVerdict& verdict) {
    // Checked before the keys, so a build without signature support reports that even when keys
    // are given.
    if (!SignaturesAvailable()) return "this build of the program cannot check signatures, and a signed release is required";
    if (trust.keys.empty())
        return "a signed release is required, but no key is trusted (--trust KEYFILE, or a key in the trusted-keys folder)";
    // The signature file is capped by the key-file size limit, not the manifest's.
    const SmallFile file = ReadSmallFile(InFolder(folder, kSignatureFileName), kMaxKeyFileBytes);
    if (file.missing) return std::string("the release is not signed: no ") + kSignatureFileName + " beside " + kManifestFileName;
    if (!file.error.empty()) return file.error;
    const auto signature = ReadSignature(file.text);
    if (!signature) return std::string(kSignatureFileName) + " is not a signature";
    // The first trusted key that verifies wins, and its id is what marks the verdict Signed.
    for (const PublicKey& key : trust.keys)
        if (Verify(manifestText, *signature, key)) {
            verdict.signerKeyId = KeyId(key);
            return {};
        }
    return std::string("the signature of ") + kManifestFileName +
           " is not by a trusted key, or the manifest was changed after it was signed";
}

// One image of the folder against its entry.
std::string CheckImage(const std::string& folder, const ManifestImage& entry, const ReleaseManifest& manifest) {
    const ImageRole slot = *SlotRole(entry.file);
    // The manifest's role must match the role its file name's slot implies, so a main program
    // listed as Boot.bin is refused.
    if (entry.role != slot)
        return std::string(kManifestFileName) + " names " + entry.file + " " + std::string(RoleName(entry.role)) + ", but " +
               entry.file + " is the slot of " + std::string(RoleName(slot));
    const std::string path = InFolder(folder, entry.file);
    std::error_code error;
    if (!std::filesystem::is_regular_file(FilePath(path), error))
        return "no image (" + entry.file + ") in the images folder, though " + kManifestFileName + " lists it";
    const Sha256Answer sha = Sha256OfFile(path);
    if (!sha.ok()) return sha.error;
    // The hash is compared before size and version, so a swapped or damaged file is reported as
    // such rather than as a size mismatch.
    if (sha.value != entry.sha256) {
        // Another image of this release in this slot: the files were swapped or copied over.
        for (const ManifestImage& other : manifest.images)
            if (other.sha256 == sha.value && other.file != entry.file)
                return entry.file + " holds " + std::string(RoleName(other.role)) + " of this release (the content " +
                       kManifestFileName + " gives " + other.file + "), not " + std::string(RoleName(slot));
        return entry.file + " is not the image " + kManifestFileName + " describes (its SHA-256 differs): changed or damaged since the release was made";
    }
    // Size and version are checked only after the hash matched.
    const std::int64_t size = GetSoftFileLength(path);
    if (size != entry.size)
        return entry.file + " has " + std::to_string(size) + " bytes; " + kManifestFileName + " says " + std::to_string(entry.size);
    const std::string version = GetSoftFileVersion(path);
    if (version != entry.version)
        return entry.file + " carries version \"" + SafeText(version) + "\"; " + kManifestFileName + " says \"" + entry.version + "\"";
    return {};
}

}  // namespace

SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes) {
    SmallFile file;
    std::error_code error;
    const std::filesystem::path name = FilePath(path);
    // A missing file is not an error here; callers decide whether absence is a problem.
    if (!std::filesystem::exists(name, error)) {
        file.missing = true;
        return file;
    }
    if (!std::filesystem::is_regular_file(name, error)) {
        file.error = path + " is not a file";
        return file;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        file.error = "cannot read " + path;
        return file;
    }
    // One byte more than allowed tells a file that is too large.
    file.text.resize(maxBytes + 1);
    in.read(file.text.data(), static_cast<std::streamsize>(file.text.size()));
    // gcount holds the bytes actually read, so a short file shrinks the buffer to its real length.
    file.text.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad()) file.error = "cannot read " + path;
    else if (file.text.size() > maxBytes) file.error = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    return file;
}

BundleVerdict CheckFirmwareBundle(const std::string& folder, const BundleTrust& trust) {
    BundleVerdict verdict;
    const SmallFile file = ReadSmallFile(InFolder(folder, kManifestFileName), kMaxManifestBytes);
    // With no manifest and no signature asked for, the verdict stays Unverified with no problem,
    // so the images may still be sent.
    if (file.missing) {
        if (trust.asksForSignature())
            verdict.problem = std::string("no ") + kManifestFileName + " in the images folder: the images are no signed release";
        return verdict;
    }
    if (!file.error.empty()) {
        verdict.problem = file.error;
        return verdict;
    }
    const ManifestReading reading = ReadReleaseManifest(file.text);
    if (!reading.ok()) {
        verdict.problem = std::string(kManifestFileName) + " is not a valid release manifest: " + reading.error;
        return verdict;
    }
    verdict.manifest = reading.manifest;
    // The signature is checked before any image is hashed, so an unsigned manifest is refused
    // without reading images.
    if (trust.asksForSignature()) {
        verdict.problem = CheckSignature(folder, file.text, trust, verdict);
        if (!verdict.ok()) return verdict;
    }
    // Every image the updater could send must be described: an undescribed one is unverified.
    for (ImageRole role : kImageRoles) {
        const char* slotFile = SlotFile(role);
        std::error_code error;
        // A slot file present on disk but missing from the manifest fails; a listed file that is
        // absent is caught later by CheckImage.
        if (!reading.manifest.image(slotFile) && std::filesystem::exists(FilePath(InFolder(folder, slotFile)), error)) {
            verdict.problem = std::string(slotFile) + " is not listed in " + kManifestFileName;
            return verdict;
        }
    }
    for (const ManifestImage& entry : reading.manifest.images) {
        verdict.problem = CheckImage(folder, entry, reading.manifest);
        if (!verdict.ok()) return verdict;
    }
    // Signed only when CheckSignature recorded a key; a manifest checked without keys gives
    // Verified.
    verdict.state = verdict.signerKeyId.empty() ? BundleState::Verified : BundleState::Signed;
    return verdict;
}

std::string HardwareProblem(const ReleaseManifest& manifest, const std::string& file, const std::string& hardVersion) {
    const ManifestImage* entry = manifest.image(file);
    // An unlisted file yields no problem, so it is not refused for its hardware.
    if (!entry) return {};
    // Listed hardware is compared with the value HardwareOf derives from the version, not with the
    // raw version text.
    const std::string hardware = HardwareOf(hardVersion);
    for (const std::string& listed : entry->hardware)
        if (listed == hardware) return {};
    std::string list;
    // Joins the listed hardware with ", " for the message, such as "2.0, 2.1".
    for (const std::string& listed : entry->hardware) list += (list.empty() ? "" : ", ") + listed;
    return file + " of release " + manifest.release + " is for hardware " + list + ", not for this button's hardware " +
           SafeText(hardVersion);
}

std::string BundleSummary(const BundleVerdict& verdict) {
    // Only Unverified skips the manifest, since only then can it be empty.
    if (verdict.state == BundleState::Unverified) return std::string("unverified images: no ") + kManifestFileName;
    const std::string release = "release " + verdict.manifest.release + " of " + verdict.manifest.date;
    if (verdict.state == BundleState::Signed) return release + ", signed by key " + verdict.signerKeyId;
    return release + " (not signed)";
}

}  // namespace ostrel::firmware
