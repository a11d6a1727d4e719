/*
 * Parses the updater's command line with CLI11. A leading -IgnoreHWVersion is moved to
 * FormArguments before CLI11 sees the rest, and the three value options fill the result. The
 * outcome of the parse is returned for the caller to answer.
 */
#include "updater/DrosvelArguments.h"

#include <algorithm>

#include "common/ArgumentParser.h"
#include "updater/DrosvelMainForm.h"

namespace ostrel {

namespace {

constexpr const char* kDescription =
    "Updates the firmware of the Ostrel alarm button.\n"
    "-IgnoreHWVersion, only as the first argument: update even when the images are built for other hardware.";

// Tests one word alone by wrapping it in a one-element list, for use with std::any_of.
bool IsTheSwitchAlone(const std::string& argument) {
    return IsIgnoreHWVersionSwitch({argument});
}

}  // namespace

TDrosvelArguments ParseDrosvelArguments(const std::vector<std::string>& arguments, TOtherArguments others) {
    TDrosvelArguments parsed;
    // A single-dash word, which CLI11 would read as the short options -I -g -n ...: it is taken
    // out before.
    auto rest = arguments.begin();
    // Only the first word is tested; rest then starts after it, so CLI11 never sees the switch in
    // first place.
    if (IsIgnoreHWVersionSwitch(arguments)) parsed.FormArguments.push_back(*rest++);

    CLI::App app(kDescription, kDrosvelProgramName);
    FollowProgramConventions(app, "[" + std::string(kIgnoreHWVersionSwitch) + "]");
    app.add_option("--images", parsed.ImagesDir, "take Base.bin, UBoot.bin and Boot.bin from DIR instead of the\nprogram's folder")
        ->type_name("DIR")->check(NonEmptyValue());
    app.add_option("--log-dir", parsed.LogDir,
                   "write the logs into DIR (default: $OSTREL_LOG_DIR, else ~/.local/state/ostrel;\n"
                   "on Windows the program's folder when writable)")
        ->type_name("DIR")->check(NonEmptyValue());
    app.add_option("--lang", parsed.Language,
                   "the window's language (default: LANGUAGE, else the locale: Russian for\n"
                   "a Russian one, English otherwise)")
        ->type_name("ru|en");
    // With Keep, words CLI11 does not know are left alone instead of failing the parse.
    app.allow_extras(others == TOtherArguments::Keep);

    parsed.Parsing = ParseProgramArguments(app, std::vector<std::string>(rest, arguments.end()));
    // CLI11 calls a later one an unknown option; say what is wrong with it.
    if (parsed.Parsing.kind == ArgumentsOutcome::Kind::Error && std::any_of(rest, arguments.end(), IsTheSwitchAlone))
        parsed.Parsing.text = std::string(kIgnoreHWVersionSwitch) + " counts only as the first argument";
    return parsed;
}

}  // namespace ostrel
