#include "updater/DrosvelArguments.h"

namespace ostrel {

TDrosvelArguments ParseDrosvelArguments(const std::vector<std::string>& arguments) {
    TDrosvelArguments parsed;
    const std::string withValue = std::string(kImagesOption) + "=";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            parsed.Help = true;
        } else if (argument == "-V" || argument == "--version") {
            parsed.Version = true;
        } else if (argument == kImagesOption) {
            if (i + 1 >= arguments.size() || arguments[i + 1].empty()) {
                parsed.Error = std::string(kImagesOption) + " needs a folder";
                return parsed;
            }
            parsed.ImagesDir = arguments[++i];
        } else if (argument.rfind(withValue, 0) == 0) {
            parsed.ImagesDir = argument.substr(withValue.size());
            if (parsed.ImagesDir.empty()) {
                parsed.Error = std::string(kImagesOption) + " needs a folder";
                return parsed;
            }
        } else {
            parsed.FormArguments.push_back(argument);
        }
    }
    return parsed;
}

}  // namespace ostrel
