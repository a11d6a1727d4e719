#include "cli/CommandLine.h"

#include <algorithm>
#include <map>
#include <set>

#include "common/ArgumentParser.h"

namespace ostrel::cli {

namespace {

// The options each command takes (besides -h/--help, -q/--quiet and --log-dir, which all take),
// and how many operands: at least min, at most max (-1: any number).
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
        {"write", {{"--port", "--all", "--verify", "--json", "--db", "--no-record", "--strict"}, 1, 1}},
        {"get", {{"--port", "--json"}, 1, -1}},
        {"diff", {{"--port", "--json"}, 1, 1}},
        {"set", {{"--port", "--all", "--no-save", "--json", "--db", "--no-record"}, 1, -1}},
        {"conf", {{}, 2, 3}},
        {"update", {{"--port", "--all", "--images", "--ignore-hw-version", "--yes", "--if-newer", "--allow-downgrade", "--restore", "--no-backup", "--json", "--db", "--no-record", "--trust", "--require-signed"}, 0, 0}},
        {"station", {{"--write", "--verify", "--update", "--report", "--json", "--db", "--no-record", "--acctn-range", "--trust", "--require-signed"}, 0, 0}},
        // images ACTION DIR-OR-NAME: make, check, sign, keygen.
        {"images", {{"--hardware", "--release", "--key", "--trust", "--require-signed", "--json"}, 2, 2}},
        {"log", {{"--follow", "--since"}, 0, 0}},
        {"history", {{"--db", "--acctn", "--location", "--since", "--failed", "--images (history)", "--json", "--csv"}, 0, 0}},
    };
    return shapes;
}

// Every option a command may take: its names for the parser, the name of its value and the
// request's field that takes the value (text) or the flag; --port, which may come more than once,
// fills the request's list of ports.
struct OptionSpec {
    const char* names;
    const char* value = "";
    std::string CliRequest::*text = nullptr;
    bool CliRequest::*flag = nullptr;
};

const std::map<std::string, OptionSpec>& CommandOptions() {
    using R = CliRequest;
    static const std::map<std::string, OptionSpec> options = {
        {"--port", {"-p,--port", "PORT"}},
        {"--all", {"--all", "", nullptr, &R::all}},
        {"--output", {"-o,--output", "FILE", &R::output}},
        {"--json", {"--json", "", nullptr, &R::json}},
        {"--verify", {"--verify", "", nullptr, &R::verify}},
        {"--no-save", {"--no-save", "", nullptr, &R::noSave}},
        {"--images", {"--images", "DIR", &R::images}},
        {"--ignore-hw-version", {"--ignore-hw-version", "", nullptr, &R::ignoreHwVersion}},
        {"--yes", {"-y,--yes", "", nullptr, &R::yes}},
        {"--if-newer", {"--if-newer", "", nullptr, &R::ifNewer}},
        {"--allow-downgrade", {"--allow-downgrade", "", nullptr, &R::allowDowngrade}},
        {"--restore", {"--restore", "", nullptr, &R::restore}},
        {"--no-backup", {"--no-backup", "", nullptr, &R::noBackup}},
        {"--write", {"--write", "FILE", &R::writeFile}},
        {"--update", {"--update", "DIR", &R::images}},
        {"--report", {"--report", "CSV", &R::report}},
        {"--follow", {"--follow", "", nullptr, &R::follow}},
        {"--since", {"--since", "DAY", &R::since}},
        {"--db", {"--db", "URL", &R::db}},
        {"--no-record", {"--no-record", "", nullptr, &R::noRecord}},
        {"--acctn", {"--acctn", "N", &R::acctn}},
        {"--location", {"--location", "L", &R::location}},
        {"--failed", {"--failed", "", nullptr, &R::failed}},
        {"--csv", {"--csv", "", nullptr, &R::csv}},
        {"--strict", {"--strict", "", nullptr, &R::strict}},
        {"--acctn-range", {"--acctn-range", "FIRST-LAST", &R::acctnRange}},
        {"--trust", {"--trust", "KEYFILE", &R::trust}},
        {"--require-signed", {"--require-signed", "", nullptr, &R::requireSigned}},
        {"--hardware", {"--hardware", "LIST", &R::hardware}},
        {"--release", {"--release", "NAME", &R::release}},
        {"--key", {"--key", "FILE", &R::key}},
        // history's --images is a flag: which images went into how many buttons.
        {"--images (history)", {"--images", "", nullptr, &R::imageUsage}},
    };
    return options;
}

// The options every command takes, before its name or after it.
void AddCommonOptions(CLI::App& app, CliRequest& r) {
    app.add_flag("-q,--quiet", r.quiet, "no progress or notes");
    app.add_option("--log-dir", r.logDir, "the folder of the logs")->type_name("DIR")->check(NonEmptyValue());
    app.add_flag("--log-passwords", r.logPasswords, "write the GPRS password into the traffic log (masked otherwise)");
}

// One parser for the whole command line: a subcommand per command, each with its own options and
// its operands; "help [COMMAND]" as a subcommand of its own that ignores everything else.
struct Parser {
    CLI::App program{"", "ostrel"};

    explicit Parser(CliRequest& r) {
        FollowProgramConventions(program);
        AddCommonOptions(program, r);
        for (const auto& [command, shape] : Shapes()) {
            CLI::App* sub = AddSubcommand(program, command, "");
            AddCommonOptions(*sub, r);
            for (const std::string& name : shape.options) {
                const OptionSpec& spec = CommandOptions().at(name);
                if (name == "--port") {
                    sub->add_option(spec.names, r.ports)
                        ->type_name(spec.value)
                        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
                        ->allow_extra_args(false)  // one value each time: "--port A FILE"
                        ->check(NonEmptyValue());
                } else if (spec.text != nullptr) {
                    sub->add_option(spec.names, r.*spec.text)->type_name(spec.value)->check(NonEmptyValue());
                } else {
                    sub->add_flag(spec.names, r.*spec.flag);
                }
            }
            sub->add_option("operands", r.operands);
        }
        help = program.add_subcommand(kHelpCommand, "");
        help->prefix_command();  // "help write --port x" is the help of write: the rest is not parsed
        program.require_subcommand(0, 1);
    }

    // The words after "help" up to the first option.
    std::vector<std::string> helpOperands() const {
        std::vector<std::string> words;
        for (const std::string& word : help->remaining()) {
            if (word.starts_with("-")) break;
            words.push_back(word);
        }
        return words;
    }

private:
    CLI::App* help = nullptr;
};

bool IsKnownOption(const std::string& option) {
    if (option == "-V" || option == "--version") return true;
    return std::any_of(CommandOptions().begin(), CommandOptions().end(), [&](const auto& entry) {
        const std::string names = std::string(",") + entry.second.names + ",";
        return names.find("," + option + ",") != std::string::npos;
    });
}

// The parser names an option it does not know as "[COMMAND: ]unknown option 'OPTION'". When ostrel
// knows the option elsewhere, the user learns where it belongs instead.
std::string ExplainMisplacedOption(const std::string& error) {
    static const std::string kUnknown = "unknown option '";
    const std::size_t at = error.find(kUnknown);
    if (at == std::string::npos || !error.ends_with("'")) return error;
    const std::string option = error.substr(at + kUnknown.size(), error.size() - at - kUnknown.size() - 1);
    if (!IsKnownOption(option)) return error;
    if (at == 0) return option + " needs a command";
    const std::string command = error.substr(0, error.find(':'));
    return command + " does not take " + option;
}

// A word where a command should stand: the parser calls it an unexpected argument.
std::string ExplainUnknownCommand(const std::string& error) {
    static const std::string kUnexpected = "unexpected argument '";
    if (!error.starts_with(kUnexpected)) return error;
    return "unknown command \"" + error.substr(kUnexpected.size(), error.size() - kUnexpected.size() - 1) + "\"";
}

// --json is looked for before anything else, so that a usage error comes as JSON too.
bool AsksForJson(const std::vector<std::string>& args) {
    const auto end = std::find(args.begin(), args.end(), "--");
    return std::find(args.begin(), end, "--json") != end;
}

// What the command line asks for that the parser cannot see: one --port for single buttons, the
// options that exclude each other, the number of operands.
std::string CheckRequest(const CliRequest& r, const CommandShape& shape) {
    // Only the commands that take --all serve several buttons; the others take one --port.
    if (r.ports.size() > 1 && !shape.options.contains("--all")) return r.command + " takes one --port";
    if (r.all && !r.ports.empty()) return r.command + ": --all and --port do not go together";
    if (r.restore && r.noBackup) return "--restore needs the backup that --no-backup skips";
    // With several buttons -o names the folder of their files, and the JSON document goes to standard output.
    if (r.json && !r.output.empty() && !r.all && r.ports.size() <= 1) return "--json prints to standard output; it does not go with -o";
    if (r.command == "station" && r.writeFile.empty()) return "station needs --write FILE";
    if (!r.acctnRange.empty()) {
        if (!SubscriberRangeOf(r.acctnRange))
            return "--acctn-range takes two subscriber numbers, the first not above the last, within 0001-9999 "
                   "(as 1000-1999), not \"" + r.acctnRange + "\"";
        if (r.noRecord) return "--acctn-range hands the numbers out through the records: it does not go with --no-record";
    }
    const int count = static_cast<int>(r.operands.size());
    if (count < shape.minOperands) return r.command + ": too few arguments";
    if (shape.maxOperands >= 0 && count > shape.maxOperands)
        return r.command + ": unexpected argument '" + r.operands[static_cast<std::size_t>(shape.maxOperands)] + "'";
    return {};
}

}  // namespace

std::optional<records::AcctnRange> SubscriberRangeOf(const std::string& text) {
    const std::optional<records::AcctnRange> range = records::ParseAcctnRange(text);
    // A subscriber number is four digits, and 0000 is none.
    if (!range || range->first < 1 || range->last > 9999) return std::nullopt;
    return range;
}

const std::vector<std::string>& CommandNames() {
    static const std::vector<std::string> names = {"list", "info",   "read",    "write", "diff", "get",
                                                   "set",  "conf",   "update",  "station", "log", "history", "images"};
    return names;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    CliRequest& r = parsed.request;
    Parser parser(r);
    const ArgumentsOutcome outcome = ParseProgramArguments(parser.program, args);
    const std::vector<CLI::App*> chosen = parser.program.get_subcommands();
    if (!chosen.empty()) r.command = chosen.front()->get_name();
    r.json = AsksForJson(args);
    if (!r.ports.empty()) r.port = r.ports.front();

    switch (outcome.kind) {
    case ArgumentsOutcome::Kind::Error:
        parsed.error = ExplainUnknownCommand(ExplainMisplacedOption(outcome.text));
        return parsed;
    case ArgumentsOutcome::Kind::Version:
        r.version = true;
        return parsed;
    case ArgumentsOutcome::Kind::Help:
        r.help = true;  // the command's help, whatever else was given
        // --log-dir counts for the help's list of log places even when --help came first.
        if (const CLI::Option* logDir = parser.program.get_option("--log-dir"); logDir->count() > 0)
            r.logDir = logDir->results().back();
        return parsed;
    case ArgumentsOutcome::Kind::Run:
        break;
    }

    if (r.command == kHelpCommand) {
        // "ostrel help COMMAND" is "ostrel COMMAND --help"; "ostrel help" the usage.
        const std::vector<std::string> operands = parser.helpOperands();
        if (operands.size() > 1) {
            parsed.error = "help takes one command";
            return parsed;
        }
        r.command = operands.empty() ? std::string() : operands.front();
        r.help = true;
        if (!r.command.empty() && !Shapes().contains(r.command)) parsed.error = "unknown command \"" + r.command + "\"";
        return parsed;
    }
    if (r.command.empty()) {
        parsed.error = "no command given";
        return parsed;
    }
    parsed.error = CheckRequest(r, Shapes().at(r.command));
    return parsed;
}

}  // namespace ostrel::cli
