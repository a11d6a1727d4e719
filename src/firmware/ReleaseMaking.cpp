/*
 * Builds a release manifest from a folder of images and writes it beside them. DescribeRelease
 * visits each role in kImageRoles and reads that slot file's version marker, length and SHA-256.
 * It then reads back the text ReleaseManifestText would write, so a manifest it returns passes the
 * same checks any reader applies. WriteReleaseManifest writes that text and then deletes any
 * earlier signature file, because that signature covered the previous bytes.
 */
#include "firmware/ReleaseMaking.h"

#include <filesystem>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/FirmwareImage.h"
#include "common/ReplaceFile.h"
#include "common/Sha256.h"
#include "firmware/ReleaseSignature.h"

namespace ostrel::firmware {

DescribedRelease DescribeRelease(const std::string& folder, const std::vector<std::string>& hardware,
                                 const std::string& release, const std::string& date) {
    DescribedRelease described;
    ReleaseManifest& manifest = described.manifest;
    manifest.date = date;
    // Checked before any file is read. An empty list passes here, but the read-back at the end
    // rejects it, since each image must list 1 to 16 hardware versions.
    for (const std::string& version : hardware)
        if (!IsHardwareVersion(version)) {
            described.error = "\"" + version + "\" is not a hardware version as 2.1";
            return described;
        }
    for (ImageRole role : kImageRoles) {
        const std::string file = SlotFile(role);
        const std::string path = WithTrailingSeparator(folder) + file;
        std::error_code error;
        // The error_code form throws nothing, so an unreadable path counts as absent. Only the
        // main program is required; the other roles are skipped when absent.
        if (!std::filesystem::is_regular_file(FilePath(path), error)) {
            if (role != ImageRole::MainProgram) continue;
            described.error = "no image (" + file + ") in " + folder + ": a release has at least its main program";
            return described;
        }
        // Every image gets the same hardware list. sha256 stays empty until it is hashed below,
        // and an image without a version marker yields an empty version.
        ManifestImage image{file, role, GetSoftFileVersion(path), hardware, GetSoftFileLength(path), {}};
        if (image.version.empty()) {
            described.error = file + " is not a valid image (no version marker); images folder: " + folder;
            return described;
        }
        const Sha256Answer sha = Sha256OfFile(path);
        if (!sha.ok()) {
            described.error = sha.error;
            return described;
        }
        image.sha256 = sha.value;
        manifest.images.push_back(image);
    }
    // images is not empty here, because a missing main program returned earlier.
    manifest.release = release.empty() ? manifest.images.front().version : release;
    // What is written must read back: a release name with control characters would not.
    if (const ManifestReading reading = ReadReleaseManifest(ReleaseManifestText(manifest)); !reading.ok())
        described.error = "cannot make the manifest: " + reading.error;
    return described;
}

std::string ReleaseDateToday() {
    const std::string stamp = GetDateStamp();  // yyyymmdd
    // Eight characters become 4, 2 and 2 joined by dashes. A stamp of any other length gives an
    // empty date, which the read-back in DescribeRelease would refuse.
    return stamp.size() == 8 ? stamp.substr(0, 4) + "-" + stamp.substr(4, 2) + "-" + stamp.substr(6, 2) : std::string();
}

std::string WriteReleaseManifest(const std::string& folder, const ReleaseManifest& manifest, bool* removedSignature) {
    const std::string written = ReplaceFileContents(WithTrailingSeparator(folder) + kManifestFileName,
                                                    ReleaseManifestText(manifest), NewFileAccess::AsUmask);
    // When the write fails, the old signature is left in place.
    if (!written.empty()) return written;
    std::error_code error;
    // remove returns false when no signature existed, and that result is what removedSignature
    // reports.
    const bool removed = std::filesystem::remove(FilePath(WithTrailingSeparator(folder) + kSignatureFileName), error);
    if (removedSignature) *removedSignature = removed;
    return {};
}

}  // namespace ostrel::firmware
