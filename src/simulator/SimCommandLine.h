#pragma once
// The command line of ostrel-sim, parsed without side effects so that it can be tested.

#include <string>
#include <vector>

#include "common/CommandLineConventions.h"
#include "simulator/ImageMaker.h"
#include "simulator/SimOptions.h"

namespace ostrel::sim {

struct SimCommandLine {
    enum class Action { Serve, MakeImages };
    ArgumentsOutcome parsing;    // help, version or a mistake: answer it and stop
    Action action = Action::Serve;
    SimOptions options;
    bool registerButton = true;  // --no-register prints the port path instead
    std::string stateFile;       // --state FILE
    std::string location;        // --location L: where it is "plugged in" (default sim-<pid>)
    std::string keepImagesDir;   // --keep-images DIR: every received image is written there
    std::string imagesDir;       // make-images DIR
    ImageSet images;
    bool withManifest = true;    // make-images writes manifest.json too (--no-manifest: the images alone)
};

SimCommandLine parseSimCommandLine(const std::vector<std::string>& args);  // args without the program name

inline constexpr const char* kSimProgramName = "ostrel-sim";

}  // namespace ostrel::sim
