#pragma once
// The updater's command line. "-IgnoreHWVersion", in any letter case, counts only as the first
// argument and goes to the window (which looks for it there); "--images DIR" names the folder of
// the firmware images, "--log-dir DIR" the folder of the logs, "--lang ru|en" the window's language.
// Help, version and mistakes follow common/CommandLineConventions.h.

#include <string>
#include <vector>

#include "common/CommandLineConventions.h"

namespace ostrel {

inline constexpr const char* kDrosvelProgramName = "drosvel";

struct TDrosvelArguments {
    ArgumentsOutcome Parsing;  // help, version or a mistake: answer it and stop
    std::vector<std::string> FormArguments;  // "-IgnoreHWVersion" when it came first, else nothing
    std::string ImagesDir;  // empty: the program's folder
    std::string LogDir;     // empty: ProgramLogDir
    std::string Language;   // --lang as given; ChooseUiLanguage reads it from Qt's arguments
};

// Before the application exists, the arguments still hold the options Qt takes for itself
// (-platform, -style, ...): Keep leaves whatever is not the updater's alone; Refuse, for the
// arguments Qt has left, makes each of them a mistake.
enum class TOtherArguments { Refuse, Keep };

// arguments: everything after the program name.
TDrosvelArguments ParseDrosvelArguments(const std::vector<std::string>& arguments,
                                        TOtherArguments others = TOtherArguments::Refuse);

}  // namespace ostrel
