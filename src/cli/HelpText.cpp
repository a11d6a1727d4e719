/*
 * Holds the command line's help: one general usage text and a full help text for each command
 * name, with a lookup that falls back to the usage for any name it does not know. The usage is a
 * single literal built from adjacent string pieces, and the per-command texts live in a map that
 * is built on first use and shared by reference after that. LogPlacesText depends on the run's log
 * folder and starts with a line break, so it can follow another text. None of these texts is
 * computed from the settings table or the exit codes, so each must be kept in step with them by
 * hand.
 */
#include "cli/HelpText.h"

#include <map>

#include "cli/ButtonSession.h"
#include "common/CommonUtils.h"

namespace ostrel::cli {

namespace {

// Adjacent literals join at compile time into one C string, and every line ends in a line break,
// so no separators are added later. Descriptions start 36 characters in; a synopsis too long for
// that column goes on its own line, with the description on the next line, as set and update show,
// and a new command must keep that column. The closing sentence on exit codes repeats the ExitCode
// values 0, 1, 2, 3, 4 and 130 and must change only together with them.
constexpr const char* kUsage =
    "Usage: ostrel COMMAND [OPTIONS]\n"
    "Service tool for the Ostrel alarm button.\n"
    "\n"
    "Commands:\n"
    "  list                              present buttons: port, name, usb|simulated\n"
    "  info   [--port P]                 model, hardware version, software version\n"
    "  read   [--port P] [-o FILE]       read all 39 settings (FILE.tkconf: the record, else text)\n"
    "  write  [--port P] FILE [--verify] write a settings file to the button and store it\n"
    "  diff   [--port P] FILE            the settings that differ from FILE (nothing written)\n"
    "  get    [--port P] NAME...         current values as NAME=VALUE lines\n"
    "  set    [--port P] NAME=VALUE... [--no-save]\n"
    "                                    change settings and store them\n"
    "  conf   show FILE | convert IN OUT print a settings file as text; convert .tkconf <-> text\n"
    "  update [--port P] [--images DIR] [--ignore-hw-version] [--yes]\n"
    "         [--if-newer] [--allow-downgrade] [--restore | --no-backup]\n"
    "         [--trust KEYFILE] [--require-signed]\n"
    "                                    update the button's firmware (settings backed up first)\n"
    "  station --write FILE [--verify] [--update DIR] [--report CSV] [--acctn-range A-B]\n"
    "         [--trust KEYFILE] [--require-signed]\n"
    "                                    serve every button plugged in: update, write, report\n"
    "  images make DIR --hardware 2.1[,2.2] | check DIR | sign DIR --key FILE | keygen NAME\n"
    "                                    firmware release bundles: manifest, signature, keys\n"
    "  log    [--since DAY] [--follow]    the traffic with the buttons, today's or since DAY\n"
    "  history [--acctn N] [--location L] [--since DAY] [--failed] [--images] [--json|--csv]\n"
    "                                    the records of the jobs, newest first\n"
    "  help   [COMMAND]                   this usage, or a command's help in full\n"
    "\n"
    "Options for every command: --help (-h), --quiet (-q: only errors and results),\n"
    "--lang ru|en (the language of the updater's texts; else LANGUAGE, else the locale),\n"
    "--log-dir DIR (the logs' folder; else $OSTREL_LOG_DIR, else ~/.local/state/ostrel;\n"
    "on Windows the program's folder when writable, else %LOCALAPPDATA%\\ostrel),\n"
    "--log-passwords (the GPRS password goes into the traffic log as it is; masked otherwise).\n"
    "write, set, update and station record every job in a database: --db URL (else $OSTREL_DB,\n"
    "else SQLite in ~/.local/state/ostrel/records.sqlite), --no-record for none.\n"
    "Without --port (-p) the one button present is used. info, read, write, set and update take\n"
    "--all (every button present) or --port more than once: many buttons at once, a table\n"
    "at the end, and the exit code of the worst. ostrel --version (-V) prints the version.\n"
    "Every command but conf and log takes --json: one JSON document on standard output (the\n"
    "station: one line per button and a summary line), and an error as\n"
    "{\"error\": ..., \"exitCode\": N} on standard error; nothing is asked.\n"
    "\n"
    "Exit codes: 0 done; 1 the button refused something or the update failed; 2 usage or bad\n"
    "input file; 3 no button (or several without --port); 4 no answer within the time-out;\n"
    "130 interrupted.\n";

// Built once, on the first call, as a function-local static: C++ runs that initialization exactly
// once, even when first callers run at the same time, and the map lives until the program ends, so
// the returned reference stays valid. Keys are the command words as typed. A key spelled
// differently from its command, or a missing key, silently leaves that command with the general
// usage as its help.
const std::map<std::string, std::string>& Helps() {
    // Figures repeated in these texts, such as 39 settings, the 308-byte record and each command's
    // exit codes, are literals and are not read from the table or from ExitCode. Several texts
    // state what a command does: set's exit code 2 for a value refused before the button is asked,
    // and conf's two forms, show FILE and convert IN OUT. RunSetCommand and RunConfCommand return
    // or accept exactly these, so the help and those functions change together.
    static const std::map<std::string, std::string> helps = {
        {"list",
         "Usage: ostrel list\n"
         "Lists the buttons present, one a line: port, friendly name, usb or simulated,\n"
         "separated by tabs. Exit code 0 also when there is none.\n"},
        {"info",
         "Usage: ostrel info [--port P]... [--all]\n"
         "Prints the button's model, hardware version and software version; for several\n"
         "buttons (--all, or --port more than once) a table of them.\n"},
        {"read",
         "Usage: ostrel read [--port P]... [--all] [-o FILE]\n"
         "Reads all 39 settings. FILE ending in .tkconf gets the 308-byte settings record,\n"
         "any other FILE (or none: standard output) the text form. When the button refuses\n"
         "a setting, no file is written and the refused settings are named (exit code 1).\n"
         "With several buttons FILE is a folder that gets one PORT.tkconf per button.\n"},
        {"write",
         "Usage: ostrel write [--port P]... [--all] FILE [--verify]\n"
         "Writes a .tkconf or text-form settings file to the button, all 39 settings, then\n"
         "makes the button store them. The file is checked first (every value within its\n"
         "setting's range or choices; subscriber number, phone numbers and server address\n"
         "for the chosen channels); every problem is named and nothing is written when one\n"
         "fails (exit code 2). The settings rules apply on the way (hot profile: GPRS as\n"
         "main channel; auto-test periods in the profile's frame), each change said in a\n"
         "note. --verify reads everything back and compares. A subscriber number (ACCTN) the\n"
         "records give another button is named; --strict then writes nothing (exit code 2).\n"
         "With several buttons all are written at once, and a table ends the run.\n"},
        {"diff",
         "Usage: ostrel diff [--port P] FILE\n"
         "Reads all 39 settings and names each one that differs from the .tkconf or text-form\n"
         "FILE (\"-\": standard input), with the button's value and the file's. Nothing is\n"
         "written. Exit code 0 when the button holds the file's settings, 1 when not.\n"},
        {"get",
         "Usage: ostrel get [--port P] NAME...\n"
         "Prints the current values of the named settings as NAME=VALUE lines.\n"},
        {"set",
         "Usage: ostrel set [--port P]... [--all] NAME=VALUE... [--no-save]\n"
         "Changes the named settings and makes the button store them (not with --no-save:\n"
         "then the button keeps them only until it restarts). A value its setting cannot\n"
         "hold is refused before the button is asked (exit code 2). The changed settings\n"
         "must pass the same checks and go through the same rules as write, on each button\n"
         "with its own other settings; settings the rules change go out too.\n"},
        {"conf",
         "Usage: ostrel conf show FILE\n"
         "       ostrel conf convert IN OUT\n"
         "Prints a settings file as text, or converts between the .tkconf record and the\n"
         "text form (by the names' extensions). No button is needed. show prints the file\n"
         "as it is; convert applies the settings rules (each change said in a note) and\n"
         "refuses a value its setting cannot hold (exit code 2).\n"},
        {"update",
         "Usage: ostrel update [--port P]... [--all] [--images DIR] [--ignore-hw-version] [--yes]\n"
         "                     [--if-newer] [--allow-downgrade] [--restore | --no-backup]\n"
         "                     [--trust KEYFILE] [--require-signed]\n"
         "Checks the images Base.bin, UBoot.bin and Boot.bin (in DIR; default: beside the\n"
         "program when they are there, else the current folder), reads the button's versions\n"
         "and prints the verdict. With --yes, or when\n"
         "confirmed on a terminal, runs the update and ends with the verdict.\n"
         "--ignore-hw-version allows an image built for other hardware.\n"
         "The updater's texts are Russian or English: --lang ru|en, else the first entry\n"
         "of LANGUAGE, else the locale; ostrel's own messages are English.\n"
         "Before anything changes, all settings are saved to a file in the backup folder\n"
         "(~/.local/state/ostrel/backups/, named by date, time and port); after the update\n"
         "they are read again, and when the new software changed them --restore writes the\n"
         "backup back and verifies it. --no-backup skips this. --if-newer updates only a\n"
         "button whose software is older than the images' (else \"already up to date\", 0).\n"
         "Images older than the button's software are not installed with --yes alone (exit\n"
         "code 2, nothing changed): --allow-downgrade installs them; asked on a terminal, the\n"
         "answer to the verdict's warning is the consent.\n"
         "With a manifest.json beside the images (ostrel images), every image must be the one\n"
         "it describes, in the slot of its role, for the button's hardware, or nothing is sent\n"
         "(exit code 2); without one the images are sent unverified, as a note says.\n"
         "--trust KEYFILE, and every *.pub in ~/.config/ostrel/trusted-keys/\n"
         "($OSTREL_TRUSTED_KEYS), make a signature by one of those keys a condition;\n"
         "--require-signed refuses every release no trusted key signed.\n"
         "With several buttons all are updated at once (--yes, or one question on a terminal).\n"
         "--json asks nothing: without --yes it gives the verdict only (\"not-updated\").\n"},
        {"log",
         "Usage: ostrel log [--since DAY] [--follow]\n"
         "Prints the traffic with the buttons (every line sent and answered, as the daily\n"
         "traffic logs OstrelYYYYMMDD.log hold it, then the windows' KelmetYYYYMMDD.log and\n"
         "DrosvelYYYYMMDD.log, their lines marked): today's, or with --since every day's from\n"
         "DAY (YYYY-MM-DD, today or yesterday) to today. --follow then goes on printing what\n"
         "comes, also into the next day's log, until Ctrl-C. Logs older than 30 days\n"
         "(OSTREL_LOG_KEEP_DAYS, 0 keeps all) are removed whenever ostrel runs a command.\n"},
        {"history",
         "Usage: ostrel history [--db URL] [--acctn N] [--location L] [--since DAY] [--failed]\n"
         "                      [--json | --csv]\n"
         "Prints the records of the jobs that changed buttons, newest first: when, which job,\n"
         "the button (port, location, subscriber number), the versions, the result. --acctn,\n"
         "--location, --since (YYYY-MM-DD) and --failed choose records; --json gives every\n"
         "field, --csv a report a spreadsheet opens (fields that look like formulas as text).\n"
         "--images lists every image sent, by its SHA-256: how many buttons, how many jobs.\n"},
        {"station",
         "Usage: ostrel station --write FILE [--verify] [--update DIR] [--report CSV]\n"
         "                      [--acctn-range FIRST-LAST] [--trust KEYFILE] [--require-signed]\n"
         "Waits for buttons and serves each one plugged in, several at once, each once while\n"
         "it stays plugged in: updates it from the images in DIR when its software is older,\n"
         "writes the settings FILE (--verify: reads them back and compares), prints one line\n"
         "and appends a row to the CSV report (time, port, model, hardware, versions before\n"
         "and after, settings file and its CRC-32, result, seconds, reason). Ctrl-C takes no\n"
         "new buttons, lets those in progress finish (an update is cancelled safely) and\n"
         "prints a summary; the exit code is the worst button's. With --json each line and\n"
         "the summary are JSON documents, one a line. --acctn-range 1000-1999 gives each\n"
         "button the lowest subscriber number of the range that the records hold free, in\n"
         "place of the file's (shown in its line); a number goes back only when nothing was\n"
         "written to its button, and a range used up takes no more buttons.\n"
         "The images of DIR are checked as update checks them (--trust, --require-signed);\n"
         "a station whose images are refused does not start (exit code 2).\n"},
        {"images",
         "Usage: ostrel images make DIR --hardware LIST [--release NAME]\n"
         "       ostrel images check DIR [--trust KEYFILE] [--require-signed] [--json]\n"
         "       ostrel images sign DIR --key FILE\n"
         "       ostrel images keygen NAME\n"
         "Firmware release bundles. make writes DIR/manifest.json for the images in DIR: for\n"
         "each its role (from its file name), version (from the image), the hardware versions\n"
         "of LIST (as 2.1 or 2.1,2.2), size and SHA-256; the release's name (default: the\n"
         "version of Base.bin) and today's date. A signature of an earlier manifest is removed.\n"
         "check checks DIR against its manifest (and its signature, with trusted keys) and\n"
         "lists the images; exit code 2 names what does not match. sign signs the manifest of\n"
         "a folder that checks out with an Ed25519 secret key into DIR/manifest.json.sig.\n"
         "keygen writes a key pair: NAME.key (secret, readable by you only; keep it with the\n"
         "firmware team) and NAME.pub (for the lines: --trust, or their trusted-keys folder);\n"
         "it never replaces a key. docs/firmware.md describes the format.\n"},
    };
    // Returned by const reference, so returning the map makes no copy of it.
    return helps;
}

}  // namespace

// Builds a new std::string from the constant on every call; the literal itself cannot be modified.
std::string UsageText() { return kUsage; }

// Tells where the logs go for the given folder. For example, logDir "logs" yields a blank line,
// then "Logs: logs", then an indented line naming the error log and the daily traffic logs.
// YYYYMMDD stays literal: it shows the pattern of the file names and is not a date.
std::string LogPlacesText(const std::string& logDir) {
    // An empty folder name would print "Logs: " with nothing after it, so the words "the current
    // folder" take its place.
    const std::string folder = logDir.empty() ? std::string("the current folder") : logDir;
    // The leading line break separates this text from whatever comes before it. The file names
    // come from kErrorLogName and the traffic log's stem and extension, so renaming a log in those
    // constants changes this text too; only the date part is a fixed placeholder.
    return "\nLogs: " + folder + "\n  " + kErrorLogName + " (errors), " + kTrafficLogStem + "YYYYMMDD" +
           kTrafficLogExtension + " (the traffic with the buttons; ostrel log shows it)\n";
}

// Looks up a command's full help; an empty string, a misspelt word or any other name that is not a
// key gets the general usage instead of an error. For example, "diff" returns the diff entry and
// "dif" returns the usage; case matters, since "Diff" compares unequal to "diff" in the map.
std::string CommandHelp(const std::string& command) {
    // Helps() is called twice, once for find and once for end; both calls return the same static
    // map, so the two iterators belong to one container and compare correctly.
    const auto it = Helps().find(command);
    // The found text is returned as a copy, so the caller may change it without touching the map.
    return it == Helps().end() ? UsageText() : it->second;
}

}  // namespace ostrel::cli
