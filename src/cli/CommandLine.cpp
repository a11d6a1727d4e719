#include "cli/CommandLine.h"

#include <algorithm>
#include <map>
#include <set>

namespace ostrel::cli {

namespace {

// The options each command takes (besides --help and --quiet, which all take), and how many
// operands: at least min, at most max (-1: any number).
struct CommandShape {
    std::set<std::string> options;
    int minOperands;
    int maxOperands;
};

const std::map<std::string, CommandShape>& Shapes() {
    static const std::map<std::string, CommandShape> shapes = {
        {"list", {{}, 0, 0}},
        {"info", {{"--port"}, 0, 0}},
        {"read", {{"--port", "--output"}, 0, 0}},
        {"write", {{"--port", "--verify"}, 1, 1}},
        {"get", {{"--port"}, 1, -1}},
        {"set", {{"--port", "--no-save"}, 1, -1}},
        {"conf", {{}, 2, 3}},
        {"update", {{"--port", "--images", "--ignore-hw-version", "--yes"}, 0, 0}},
    };
    return shapes;
}

// Short and alternative spellings.
std::string Canonical(const std::string& option) {
    if (option == "-o") return "--output";
    if (option == "-h") return "--help";
    if (option == "-q") return "--quiet";
    if (option == "-y") return "--yes";
    return option;
}

bool TakesValue(const std::string& option) {
    return option == "--port" || option == "--output" || option == "--images";
}

}  // namespace

const std::vector<std::string>& CommandNames() {
    static const std::vector<std::string> names = {"list", "info", "read", "write", "get", "set", "conf", "update"};
    return names;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    CliRequest& r = parsed.request;
    std::vector<std::pair<std::string, std::string>> options;  // in order, checked once the command is known
    bool operandsOnly = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (operandsOnly || arg.size() < 2 || arg[0] != '-') {
            if (r.command.empty() && !operandsOnly)
                r.command = arg;
            else
                r.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            operandsOnly = true;
            continue;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        if (const std::size_t equals = arg.find('='); arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        name = Canonical(name);
        if (TakesValue(name) && !hasValue) {
            if (i + 1 >= args.size()) {
                parsed.error = name + " needs a value";
                return parsed;
            }
            value = args[++i];
        } else if (!TakesValue(name) && hasValue) {
            parsed.error = name + " takes no value";
            return parsed;
        }
        options.emplace_back(name, value);
    }

    for (const auto& [name, value] : options) {
        if (name == "--help") r.help = true;
        else if (name == "--version") r.version = true;
        else if (name == "--quiet") r.quiet = true;
    }
    if (r.command.empty()) {
        if (!r.help && !r.version) parsed.error = "no command given";
        if (!r.operands.empty()) parsed.error = "unexpected " + r.operands.front();
        for (const auto& [name, value] : options)
            if (name != "--help" && name != "--version" && name != "--quiet") parsed.error = name + " needs a command";
        return parsed;
    }
    const auto shape = Shapes().find(r.command);
    if (shape == Shapes().end()) {
        parsed.error = "unknown command \"" + r.command + "\"";
        return parsed;
    }
    if (r.help) return parsed;  // the command's help, whatever else was given

    for (const auto& [name, value] : options) {
        if (name == "--quiet") continue;
        if (name == "--version" || !shape->second.options.contains(name)) {
            parsed.error = r.command + " does not take " + name;
            return parsed;
        }
        if (TakesValue(name) && value.empty()) {
            parsed.error = name + " needs a value";
            return parsed;
        }
        if (name == "--port") r.port = value;
        else if (name == "--output") r.output = value;
        else if (name == "--images") r.images = value;
        else if (name == "--verify") r.verify = true;
        else if (name == "--no-save") r.noSave = true;
        else if (name == "--ignore-hw-version") r.ignoreHwVersion = true;
        else if (name == "--yes") r.yes = true;
    }
    const int count = static_cast<int>(r.operands.size());
    const CommandShape& s = shape->second;
    if (count < s.minOperands) parsed.error = r.command + ": too few arguments";
    else if (s.maxOperands >= 0 && count > s.maxOperands) parsed.error = r.command + ": unexpected " + r.operands[static_cast<std::size_t>(s.maxOperands)];
    return parsed;
}

}  // namespace ostrel::cli
