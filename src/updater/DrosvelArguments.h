#pragma once
// The updater's command line: "--images DIR" (or "--images=DIR") names the folder of the firmware
// images and is taken out wherever it stands; what remains goes to the window, which looks for
// "-IgnoreHWVersion" as its first argument.

#include <string>
#include <vector>

namespace ostrel {

inline constexpr const char* kImagesOption = "--images";

struct TDrosvelArguments {
    std::vector<std::string> FormArguments;
    std::string ImagesDir;  // empty: the program's folder
    std::string Error;      // not empty when the command line cannot be used
};

// arguments: everything after the program name.
TDrosvelArguments ParseDrosvelArguments(const std::vector<std::string>& arguments);

}  // namespace ostrel
