#pragma once
// The updater's command line: "--images DIR" (or "--images=DIR") names the folder of the firmware
// images, "--log-dir DIR" the folder of the logs; both are taken out wherever they stand; what remains goes to the window, which looks for
// "-IgnoreHWVersion" as its first argument. "-h"/"--help" and "-V"/"--version" are answered
// without a window.

#include <string>
#include <vector>

namespace ostrel {

inline constexpr const char* kImagesOption = "--images";
inline constexpr const char* kLogDirOption = "--log-dir";

inline constexpr const char* kDrosvelUsage =
    "usage: drosvel [-IgnoreHWVersion] [--images DIR] [--lang ru|en]\n"
    "Updates the firmware of the Ostrel alarm button.\n"
    "\n"
    "  -IgnoreHWVersion  update even when the images are built for other hardware\n"
    "                    (only as the first argument)\n"
    "  --images DIR      take Base.bin, UBoot.bin and Boot.bin from DIR instead of the\n"
    "                    program's folder\n"
    "  --log-dir DIR     write the logs into DIR (default: $OSTREL_LOG_DIR, else the\n"
    "                    program's folder when writable, else ~/.local/state/ostrel)\n"
    "  --lang ru|en      the window's language (default: LANGUAGE, else the locale:\n"
    "                    Russian for a Russian one, English otherwise)\n"
    "  -h, --help        show this help and exit\n"
    "  -V, --version     show the version and exit\n";

struct TDrosvelArguments {
    std::vector<std::string> FormArguments;
    std::string ImagesDir;  // empty: the program's folder
    std::string LogDir;     // empty: ProgramLogDir
    std::string Error;      // not empty when the command line cannot be used
    bool Help = false;
    bool Version = false;
};

// arguments: everything after the program name.
TDrosvelArguments ParseDrosvelArguments(const std::vector<std::string>& arguments);

}  // namespace ostrel
