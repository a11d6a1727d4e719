#include "cli/HelpText.h"

#include <map>

namespace ostrel::cli {

namespace {

constexpr const char* kUsage =
    "Usage: ostrel COMMAND [OPTIONS]\n"
    "Service tool for the Ostrel alarm button.\n"
    "\n"
    "Commands:\n"
    "  list                              present buttons: port, name, usb|simulated\n"
    "  info   [--port P]                 model, hardware version, software version\n"
    "  read   [--port P] [-o FILE]       read all 39 settings (FILE.tkconf: the record, else text)\n"
    "  write  [--port P] FILE [--verify] write a settings file to the button and store it\n"
    "  get    [--port P] NAME...         current values as NAME=VALUE lines\n"
    "  set    [--port P] NAME=VALUE... [--no-save]\n"
    "                                    change settings and store them\n"
    "  conf   show FILE | convert IN OUT print a settings file as text; convert .tkconf <-> text\n"
    "  update [--port P] [--images DIR] [--ignore-hw-version] [--yes]\n"
    "                                    update the button's firmware\n"
    "\n"
    "Options for every command: --help (-h), --quiet (-q: only errors and results),\n"
    "--lang ru|en (the language of the updater's texts; else LANGUAGE, else the locale).\n"
    "Without --port the one button present is used.\n"
    "\n"
    "Exit codes: 0 done; 1 the button refused something or the update failed; 2 usage or bad\n"
    "input file; 3 no button (or several without --port); 4 no answer within the time-out.\n";

const std::map<std::string, std::string>& Helps() {
    static const std::map<std::string, std::string> helps = {
        {"list",
         "Usage: ostrel list\n"
         "Lists the buttons present, one a line: port, friendly name, usb or simulated,\n"
         "separated by tabs. Exit code 0 also when there is none.\n"},
        {"info",
         "Usage: ostrel info [--port P]\n"
         "Prints the button's model, hardware version and software version.\n"},
        {"read",
         "Usage: ostrel read [--port P] [-o FILE]\n"
         "Reads all 39 settings. FILE ending in .tkconf gets the 308-byte settings record,\n"
         "any other FILE (or none: standard output) the text form. When the button refuses\n"
         "a setting, no file is written and the refused settings are named (exit code 1).\n"},
        {"write",
         "Usage: ostrel write [--port P] FILE [--verify]\n"
         "Writes a .tkconf or text-form settings file to the button, all 39 settings, then\n"
         "makes the button store them. The file is checked first (subscriber number, phone\n"
         "numbers and server address for the chosen channels, MODE and PWRPF); nothing is\n"
         "written when a check fails. --verify reads everything back and compares.\n"},
        {"get",
         "Usage: ostrel get [--port P] NAME...\n"
         "Prints the current values of the named settings as NAME=VALUE lines.\n"},
        {"set",
         "Usage: ostrel set [--port P] NAME=VALUE... [--no-save]\n"
         "Changes the named settings and makes the button store them (not with --no-save:\n"
         "then the button keeps them only until it restarts). The changed settings must\n"
         "pass the same checks as write.\n"},
        {"conf",
         "Usage: ostrel conf show FILE\n"
         "       ostrel conf convert IN OUT\n"
         "Prints a settings file as text, or converts between the .tkconf record and the\n"
         "text form (by the names' extensions). No button is needed.\n"},
        {"update",
         "Usage: ostrel update [--port P] [--images DIR] [--ignore-hw-version] [--yes]\n"
         "Checks the images Base.bin, UBoot.bin and Boot.bin (in DIR, default the program's\n"
         "folder), reads the button's versions and prints the verdict. With --yes, or when\n"
         "confirmed on a terminal, runs the update and ends with the verdict.\n"
         "--ignore-hw-version allows an image built for other hardware.\n"
         "The updater's texts are Russian or English: --lang ru|en, else the first entry\n"
         "of LANGUAGE, else the locale; ostrel's own messages are English.\n"},
    };
    return helps;
}

}  // namespace

std::string UsageText() { return kUsage; }

std::string CommandHelp(const std::string& command) {
    const auto it = Helps().find(command);
    return it == Helps().end() ? UsageText() : it->second;
}

}  // namespace ostrel::cli
