#include "common/ArgumentParser.h"

#include <memory>

namespace ostrel {

namespace {

// Where the options' descriptions begin in the help.
constexpr std::size_t kHelpDescriptionColumn = 28;

// The help as such tools print it: the usage line first, then what the program does, then the
// options as "-h, --help" and "--state FILE".
class ProgramHelpFormatter : public CLI::Formatter {
public:
    explicit ProgramHelpFormatter(std::string usagePrefix) : usagePrefix_(std::move(usagePrefix)) {
        column_width(kHelpDescriptionColumn);
    }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        if (app->get_parent() == nullptr && !usagePrefix_.empty()) name += " " + usagePrefix_;
        return make_usage(app, name) + make_description(app) + make_positionals(app) + optionGroups(app) +
               make_subcommands(app, mode) + "\n" + make_footer(app);
    }

    std::string make_option_name(const CLI::Option* option, bool positional) const override {
        if (positional) return option->get_name(true, false);
        std::string names;
        for (const char c : option->get_name(false, true)) names += c == ',' ? std::string(", ") : std::string(1, c);
        return names;
    }

    // Only the name of the value ("FILE"); the description says the rest.
    std::string make_option_opts(const CLI::Option* option) const override {
        if (option->get_positional() || option->get_type_size() == 0 || option->get_type_name().empty()) return {};
        return " " + option->get_type_name();
    }

private:
    // The option groups, each after one empty line (CLI11's own puts two between them).
    std::string optionGroups(const CLI::App* app) const {
        std::string groups;
        for (const std::string& group : app->get_groups()) {
            const std::vector<const CLI::Option*> options = app->get_options(
                [&group](const CLI::Option* option) { return option->get_group() == group && option->nonpositional(); });
            if (!group.empty() && !options.empty()) groups += make_group(group, false, options);
        }
        return groups;
    }

    std::string usagePrefix_;
};

void AddHelpFlag(CLI::App& app) {
    app.set_help_flag();  // CLI11's own is answered only after every value has been checked
    app.add_flag_callback("-h,--help", [] { throw CLI::CallForHelp(); }, "show this help and exit")
        ->trigger_on_parse();
}

std::string UnexpectedArgument(const std::string& argument) {
    if (argument.size() > 1 && argument[0] == '-')
        return "unknown option '" + argument.substr(0, argument.find('=')) + "'";
    return "unexpected argument '" + argument + "'";
}

// CLI11's message, in plainer words where it has a fixed form; "SUBCOMMAND: " before it when a
// subcommand was being read.
std::string Explain(const CLI::App& program, const CLI::ParseError& error) {
    std::string where;
    for (const CLI::App* app = &program; !app->get_subcommands().empty();) {
        app = app->get_subcommands().front();
        where += app->get_name() + ": ";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        const std::vector<std::string> extras = program.remaining(true);
        if (!extras.empty()) return where + UnexpectedArgument(extras.front());
    }
    const std::string text = error.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        // "--state: 1 required FILE missing": the option came last, or with an empty "=".
        const std::size_t colon = text.find(": ");
        if (colon != std::string::npos && text.ends_with(" missing")) return where + text.substr(0, colon) + " needs a value";
    }
    return where + text;
}

// The arguments last first, as CLI11 takes them. "--name=" becomes "--name" and an empty value:
// CLI11 would take the next argument for its value ("--state= --baud" would name the file "--baud").
std::vector<std::string> InCli11Order(const std::vector<std::string>& arguments) {
    std::vector<std::string> split;
    bool options = true;  // until "--", after which every argument is a positional one
    for (const std::string& argument : arguments) {
        options = options && argument != "--";
        if (options && argument.size() > 3 && argument.starts_with("--") && argument.find('=') == argument.size() - 1) {
            split.push_back(argument.substr(0, argument.size() - 1));
            split.emplace_back();
        } else {
            split.push_back(argument);
        }
    }
    return {split.rbegin(), split.rend()};
}

}  // namespace

void FollowProgramConventions(CLI::App& program, const std::string& usagePrefix) {
    program.formatter(std::make_shared<ProgramHelpFormatter>(usagePrefix));
    program.allow_windows_style_options(false);
    program.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    AddHelpFlag(program);
    const std::string name = program.get_name();
    program.add_flag_callback("-V,--version", [name] { throw CLI::CallForVersion(VersionLine(name), 0); },
                              "show the version and exit")
        ->trigger_on_parse();
}

CLI::App* AddSubcommand(CLI::App& program, const std::string& name, const std::string& description) {
    CLI::App* subcommand = program.add_subcommand(name, description);
    AddHelpFlag(*subcommand);
    return subcommand;
}

ArgumentsOutcome ParseProgramArguments(CLI::App& program, const std::vector<std::string>& arguments) {
    std::vector<std::string> lastFirst = InCli11Order(arguments);
    try {
        program.parse(lastFirst);
        return {};
    } catch (const CLI::CallForHelp&) {
        return {ArgumentsOutcome::Kind::Help, program.help()};
    } catch (const CLI::CallForVersion& version) {
        return {ArgumentsOutcome::Kind::Version, version.what()};
    } catch (const CLI::ParseError& error) {
        return {ArgumentsOutcome::Kind::Error, Explain(program, error)};
    }
}

CLI::Validator NonEmptyValue() {
    return CLI::Validator([](const std::string& value) { return value.empty() ? std::string("the value is empty") : std::string(); },
                          "");
}

}  // namespace ostrel
