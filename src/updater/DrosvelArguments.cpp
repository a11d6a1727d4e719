#include "updater/DrosvelArguments.h"

namespace ostrel {

namespace {

// "--name VALUE" or "--name=VALUE" at arguments[i]: true when it is that option, with the value
// (advancing i past it) or an error when the value is missing.
bool TakeValueOption(const std::vector<std::string>& arguments, std::size_t& i, const char* name,
                     std::string& value, std::string& error) {
    const std::string& argument = arguments[i];
    const std::string withValue = std::string(name) + "=";
    if (argument == name) {
        if (i + 1 < arguments.size())
            value = arguments[++i];
    } else if (argument.rfind(withValue, 0) == 0) {
        value = argument.substr(withValue.size());
    } else {
        return false;
    }
    if (value.empty())
        error = std::string(name) + " needs a folder";
    return true;
}

}  // namespace

TDrosvelArguments ParseDrosvelArguments(const std::vector<std::string>& arguments) {
    TDrosvelArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-h" || argument == "--help") {
            parsed.Help = true;
        } else if (argument == "-V" || argument == "--version") {
            parsed.Version = true;
        } else if (TakeValueOption(arguments, i, kImagesOption, parsed.ImagesDir, parsed.Error) ||
                   TakeValueOption(arguments, i, kLogDirOption, parsed.LogDir, parsed.Error)) {
            if (!parsed.Error.empty())
                return parsed;
        } else {
            parsed.FormArguments.push_back(argument);
        }
    }
    return parsed;
}

}  // namespace ostrel
