/*
 * Prepares the trust for a release and checks an images folder with it. ReleaseTrustFor loads the
 * keys from --trust, if given, and from the trusted-keys folder, then adds --require-signed.
 * CheckImagesAsRelease runs the folder check, builds that trust, then checks the bundle against
 * its manifest, stopping at the first problem and printing it.
 */
#include "cli/ReleaseTrust.h"

#include "cli/CommandSupport.h"
#include "firmware/TrustedKeys.h"
#include "production/ImagesCheck.h"

namespace ostrel::cli {

std::optional<firmware::BundleTrust> ReleaseTrustFor(const CliRequest& request, CliEnvironment& env) {
    std::vector<std::string> files;
    // Without --trust the file list is empty, so only the trusted-keys folder is given to the
    // loader.
    if (!request.trust.empty()) files.push_back(request.trust);
    const firmware::TrustedKeys loaded = firmware::LoadTrustedKeys(files, env.trustedKeysDir);
    if (!loaded.ok()) {
        PrintError(env, "trusted keys: " + loaded.error);
        return std::nullopt;
    }
    firmware::BundleTrust trust;
    trust.keys = loaded.keys;
    trust.requireSigned = request.requireSigned;
    return trust;
}

std::optional<firmware::BundleVerdict> CheckImagesAsRelease(const CliRequest& request, CliEnvironment& env,
                                                            const std::string& imagesDir) {
    if (const std::string problem = production::ImagesFolderProblem(imagesDir); !problem.empty()) {
        PrintError(env, problem);
        return std::nullopt;
    }
    const std::optional<firmware::BundleTrust> trust = ReleaseTrustFor(request, env);
    if (!trust) return std::nullopt;
    // The trust goes into env before the bundle is checked, so it is set even when the verdict
    // then refuses the images.
    env.releaseTrust = *trust;
    firmware::BundleVerdict verdict = firmware::CheckFirmwareBundle(imagesDir, *trust);
    if (!verdict.ok()) {
        PrintError(env, "the images are refused: " + verdict.problem + "; nothing was sent; images folder: " + imagesDir);
        return std::nullopt;
    }
    // Reached only with an accepted verdict; the summary goes through PrintNote like other notes.
    PrintNote(request, env, "images: " + firmware::BundleSummary(verdict));
    return verdict;
}

}  // namespace ostrel::cli
