// Windows programs carry their version in a version resource; GetFileVersion reads it there first
// and falls back to the embedded marker for a file without one.

#include <gtest/gtest.h>

#include <fstream>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/TempFolder.h"
#include "common/ThisProgram.h"
#include "common/VersionMarker.h"
#include "common/VersionResource.h"

using namespace ostrel;
using namespace ostrel::testing;

TEST(VersionResource, ThisProgramsResourceHoldsTheProjectVersion) {
    EXPECT_EQ(VersionResourceText(ThisProgramPath()), std::optional<std::string>(OSTREL_EXPECTED_VERSION));
    EXPECT_EQ(GetFileVersion(ThisProgramPath()), GetShortVersion(OSTREL_EXPECTED_VERSION));
}

TEST(VersionResource, AFileWithoutOneFallsBackToTheMarker) {
    TempFolder folder;
    // A Cyrillic name crosses as UTF-16.
    const std::string path = WithTrailingSeparator(FileNameText(folder.path())) + "старая программа.exe";
    std::ofstream(FilePath(path), std::ios::binary)
        << "MZ..." << FileVersionMarkerPrefix() << "2.1.0.20" << std::string(1, '\0');
    EXPECT_EQ(VersionResourceText(path), std::nullopt);
    EXPECT_EQ(GetFileVersion(path), "2.1.20");
}
