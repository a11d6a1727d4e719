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
        {"list", {{"--json"}, 0, 0}},
        {"info", {{"--port", "--all", "--json"}, 0, 0}},
        {"read", {{"--port", "--all", "--output", "--json"}, 0, 0}},
        {"write", {{"--port", "--all", "--verify"}, 1, 1}},
        {"get", {{"--port", "--json"}, 1, -1}},
        {"set", {{"--port", "--all", "--no-save"}, 1, -1}},
        {"conf", {{}, 2, 3}},
        {"update", {{"--port", "--all", "--images", "--ignore-hw-version", "--yes", "--if-newer", "--restore", "--no-backup"}, 0, 0}},
        {"station", {{"--write", "--verify", "--update", "--report"}, 0, 0}},
        {"log", {{"--follow", "--since"}, 0, 0}},
    };
    return shapes;
}

// Short and alternative spellings.
std::string Canonical(const std::string& option) {
    if (option == "-o") return "--output";
    if (option == "-h") return "--help";
    if (option == "-q") return "--quiet";
    if (option == "-y") return "--yes";
    if (option == "-V") return "--version";
    if (option == "-p") return "--port";
    return option;
}

bool TakesValue(const std::string& option) {
    return option == "--port" || option == "--output" || option == "--images" || option == "--write" ||
           option == "--update" || option == "--report" || option == "--log-dir" || option == "--since";
}

}  // namespace

const std::vector<std::string>& CommandNames() {
    static const std::vector<std::string> names = {"list", "info", "read", "write", "get", "set", "conf", "update", "station"};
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
        else if (name == "--json") r.json = true;  // known at once, so that even a usage error comes as JSON
        else if (name == "--log-dir") {
            if (value.empty()) {
                parsed.error = "--log-dir needs a value";
                return parsed;
            }
            r.logDir = value;
        }
    }
    if (r.command == kHelpCommand) {
        // "ostrel help COMMAND" is "ostrel COMMAND --help"; "ostrel help" the usage.
        if (r.operands.size() > 1) {
            parsed.error = "help takes one command";
            return parsed;
        }
        r.command = r.operands.empty() ? std::string() : r.operands.front();
        r.operands.clear();
        r.help = true;
    }
    if (r.command.empty()) {
        if (!r.help && !r.version) parsed.error = "no command given";
        if (!r.operands.empty()) parsed.error = "unexpected " + r.operands.front();
        for (const auto& [name, value] : options)
            if (name != "--help" && name != "--version" && name != "--quiet" && name != "--log-dir") parsed.error = name + " needs a command";
        return parsed;
    }
    const auto shape = Shapes().find(r.command);
    if (shape == Shapes().end()) {
        parsed.error = "unknown command \"" + r.command + "\"";
        return parsed;
    }
    if (r.help) return parsed;  // the command's help, whatever else was given

    for (const auto& [name, value] : options) {
        if (name == "--quiet" || name == "--log-dir") continue;  // every command takes them
        if (name == "--version" || !shape->second.options.contains(name)) {
            parsed.error = r.command + " does not take " + name;
            return parsed;
        }
        if (TakesValue(name) && value.empty()) {
            parsed.error = name + " needs a value";
            return parsed;
        }
        if (name == "--port") {
            if (r.port.empty()) r.port = value;
            r.ports.push_back(value);
        }
        else if (name == "--all") r.all = true;
        else if (name == "--write") r.writeFile = value;
        else if (name == "--update") r.images = value;
        else if (name == "--report") r.report = value;
        else if (name == "--if-newer") r.ifNewer = true;
        else if (name == "--restore") r.restore = true;
        else if (name == "--no-backup") r.noBackup = true;
        else if (name == "--output") r.output = value;
        else if (name == "--images") r.images = value;
        else if (name == "--verify") r.verify = true;
        else if (name == "--no-save") r.noSave = true;
        else if (name == "--ignore-hw-version") r.ignoreHwVersion = true;
        else if (name == "--yes") r.yes = true;
        else if (name == "--follow") r.follow = true;
        else if (name == "--since") r.since = value;
    }
    // Only the commands that take --all serve several buttons; the others take one --port.
    if (r.ports.size() > 1 && !shape->second.options.contains("--all"))
        parsed.error = r.command + " takes one --port";
    else if (r.all && !r.ports.empty()) parsed.error = r.command + ": --all and --port do not go together";
    else if (r.restore && r.noBackup) parsed.error = "--restore needs the backup that --no-backup skips";
    else if (r.json && (r.all || r.ports.size() > 1)) parsed.error = "--json serves one button";
    else if (r.json && !r.output.empty()) parsed.error = "--json prints to standard output; it does not go with -o";
    else if (r.command == "station" && r.writeFile.empty()) parsed.error = "station needs --write FILE";
    if (!parsed.error.empty()) return parsed;
    const int count = static_cast<int>(r.operands.size());
    const CommandShape& s = shape->second;
    if (count < s.minOperands) parsed.error = r.command + ": too few arguments";
    else if (s.maxOperands >= 0 && count > s.maxOperands) parsed.error = r.command + ": unexpected " + r.operands[static_cast<std::size_t>(s.maxOperands)];
    return parsed;
}

}  // namespace ostrel::cli
