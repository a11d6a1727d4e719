/*
 * Checks an images folder before any button is touched. The folder must exist and hold all three
 * images, each carrying a version marker. The first problem found comes back as a message naming
 * the folder.
 */
#include "production/ImagesCheck.h"

#include <filesystem>

#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/FirmwareImage.h"
#include "updater/DrosvelMainForm.h"

namespace ostrel::production {

std::string ImagesFolderProblem(const std::string& imagesDir) {
    // The one error_code serves every query, so a query that fails counts as the folder or file
    // being absent instead of throwing.
    std::error_code error;
    const std::filesystem::path folder = FilePath(imagesDir);
    if (!std::filesystem::is_directory(folder, error)) return "the images folder does not exist; images folder: " + imagesDir;
    for (const char* name : {kProgBinName, kUBootBinName, kBootBinName}) {
        const std::string image = WithTrailingSeparator(imagesDir) + name;
        if (!std::filesystem::is_regular_file(FilePath(image), error))
            return std::string("no image (") + name + ") in the images folder; images folder: " + imagesDir;
        // A file without the marker is no firmware image, whatever its name says.
        if (GetSoftFileVersion(image).empty())
            return std::string(name) + " is not a valid image (no version marker); images folder: " + imagesDir;
    }
    return {};
}

// Only Base.bin is read; empty means it carries no marker.
std::string ImagesVersion(const std::string& imagesDir) {
    return GetSoftFileVersion(WithTrailingSeparator(imagesDir) + kProgBinName);
}

}  // namespace ostrel::production
