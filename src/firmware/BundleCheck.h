#pragma once
// A folder of images checked as a release before anything is sent to a button. With a manifest
// beside the images, every image must be the one the manifest describes (size and SHA-256), in the
// slot of its role; with trusted keys, the manifest must carry a signature by one of them. Without
// a manifest the images are unverified: they are sent as the updater has always sent them, and the
// programs say so.

#include <string>
#include <vector>

#include "firmware/ReleaseManifest.h"
#include "firmware/ReleaseSignature.h"

namespace ostrel::firmware {

struct BundleTrust {
    std::vector<PublicKey> keys;  // a bundle must be signed by one of them; none: signatures are not asked for
    bool requireSigned = false;   // refuse a bundle that is not signed by a trusted key, even with no key given
    bool asksForSignature() const { return requireSigned || !keys.empty(); }
};

enum class BundleState { Unverified, Verified, Signed };

struct BundleVerdict {
    BundleState state = BundleState::Unverified;
    ReleaseManifest manifest;  // read when state is not Unverified
    std::string signerKeyId;   // the trusted key that signed it, when Signed
    std::string problem;       // why the bundle must not be sent; empty when it may
    bool ok() const { return problem.empty(); }
};

// Reads FOLDER/manifest.json (and its signature when the trust asks for one) and checks every image
// of the folder against it. The problem names the file and what is wrong with it.
BundleVerdict CheckFirmwareBundle(const std::string& folder, const BundleTrust& trust);

// Why the manifest's image FILE does not fit a button with this hardware version ("2.1"): empty
// when it does, or when the manifest does not list the file.
std::string HardwareProblem(const ReleaseManifest& manifest, const std::string& file, const std::string& hardVersion);

// One line for people: "release 2.1.6 of 2026-12-13, signed by key 3f1c...", "release ... (not
// signed)", or "unverified images: no manifest.json".
std::string BundleSummary(const BundleVerdict& verdict);

// The whole text of a small file, at most maxBytes; the error names the file.
struct SmallFile {
    std::string text;
    std::string error;
    bool missing = false;
};
SmallFile ReadSmallFile(const std::string& path, std::size_t maxBytes);

}  // namespace ostrel::firmware
