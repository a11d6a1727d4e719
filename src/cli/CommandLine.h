#pragma once
// The command line of ostrel: which command, its options and its operands. Parsing only checks
// the shape (known command, options that belong to it, the number of operands); the commands
// check the operands' content.

#include <optional>
#include <string>
#include <vector>

#include "records/RecordStore.h"

namespace ostrel::cli {

// "ostrel help COMMAND" is read as "ostrel COMMAND --help".
inline constexpr const char* kHelpCommand = "help";

struct CliRequest {
    std::string command;  // empty with --help or --version alone
    bool help = false;
    bool version = false;
    bool quiet = false;
    std::string port;     // --port (the first one given)
    std::vector<std::string> ports;  // every --port, in order
    bool all = false;                // --all: every button present
    std::string writeFile;           // --write (station)
    std::string report;              // --report (station)
    bool ifNewer = false;            // --if-newer (update)
    bool allowDowngrade = false;     // --allow-downgrade (update: --yes may install older software)
    bool restore = false;            // --restore (update)
    bool noBackup = false;           // --no-backup (update)
    std::string output;   // -o / --output (read)
    std::string images;   // --images (update), --update (station)
    bool verify = false;  // --verify (write)
    bool noSave = false;  // --no-save (set)
    bool ignoreHwVersion = false;  // --ignore-hw-version (update)
    bool yes = false;              // --yes (update)
    std::string logDir;            // --log-dir (every command)
    bool logPasswords = false;     // --log-passwords (every command)
    bool follow = false;           // --follow (log)
    std::string since;             // --since (log)
    bool json = false;             // --json (every command that talks to buttons)
    std::string db;                // --db (the commands that change buttons)
    bool noRecord = false;         // --no-record (the same)
    std::string acctn;             // --acctn (history)
    std::string location;          // --location (history)
    bool failed = false;           // --failed (history)
    bool csv = false;              // --csv (history)
    std::string acctnRange;        // --acctn-range (station: each button the next free subscriber number)
    bool strict = false;           // --strict (write: a subscriber number another button has is refused)
    bool imageUsage = false;       // --images (history: the images by content, not the jobs)
    std::string trust;             // --trust (update, station, images check: the key a release must be signed with)
    bool requireSigned = false;    // --require-signed (the same: refuse a release no trusted key signed)
    std::string hardware;          // --hardware (images make: "2.1" or "2.1,2.2")
    std::string release;           // --release (images make: the release's name)
    std::string key;               // --key (images sign: the secret key file)
    std::vector<std::string> operands;
};

struct ParsedCommandLine {
    CliRequest request;
    std::string error;  // a usage error; empty when the request can be run
};

// args without the program name.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);

// Every command ostrel knows.
const std::vector<std::string>& CommandNames();

// --acctn-range's value: an inclusive range of subscriber numbers within 0001-9999.
std::optional<records::AcctnRange> SubscriberRangeOf(const std::string& text);

}  // namespace ostrel::cli
