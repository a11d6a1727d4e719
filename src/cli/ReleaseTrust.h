#pragma once
// The images folder of update and station as a release: the keys its manifest must be signed with
// (--trust, the trusted-keys folder, --require-signed) and the check of the folder against its
// manifest before any button is touched.

#include <optional>
#include <string>

#include "cli/CliEnvironment.h"
#include "cli/CommandLine.h"
#include "firmware/BundleCheck.h"

namespace ostrel::cli {

// The trust this command runs with; nullopt (the error printed) when a key cannot be read.
std::optional<firmware::BundleTrust> ReleaseTrustFor(const CliRequest& request, CliEnvironment& env);

// The folder of update or station checked before any button is touched: its three images (there,
// with their versions), then as a release against its manifest with the trust of this command,
// which goes into env.releaseTrust for the updaters that follow. nullopt (the problem printed) when
// the images must not be sent; else the verdict, and a note naming the release or saying that the
// images are unverified.
std::optional<firmware::BundleVerdict> CheckImagesAsRelease(const CliRequest& request, CliEnvironment& env,
                                                            const std::string& imagesDir);

}  // namespace ostrel::cli
