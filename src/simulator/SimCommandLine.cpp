#include "simulator/SimCommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace ostrel::sim {

const char* const kSimUsage =
    "usage: ostrel-sim [options]\n"
    "       ostrel-sim make-images DIR [--version V] [--boot-version V] [--seed N]\n"
    "\n"
    "Plays an Ostrel alarm button on a pseudo-terminal and registers it like a plugged-in button.\n"
    "SIGUSR1 unplugs it, SIGUSR2 plugs it in again; SIGINT, SIGTERM and SIGHUP end it.\n"
    "\n"
    "  -h, --help               show this help; -V, --version: the program's version\n"
    "  --no-register            print the pseudo-terminal's path instead of registering\n"
    "  --state FILE             keep the settings in FILE between runs\n"
    "  --keep-images DIR        write every image received into DIR (N-program.bin, N-boot.bin)\n"
    "  --baud N                 pace output and block acknowledgements at that line rate\n"
    "  --restart-ms N           length of a restart (default 300)\n"
    "  --leave-bus-on-restart   a restart is a removal and an arrival\n"
    "  --reset-settings-on-update  a new main program stored and run starts with the factory settings\n"
    "  --hardware V --model M --program-version V --boot-version V   identity\n"
    "  --in-boot-loader         start in the boot loader\n"
    "faults:\n"
    "  --silent CMD             never answer CMD (repeatable; a parameter name covers NAME? and NAME=)\n"
    "  --refuse CMD             answer ERROR to CMD (repeatable)\n"
    "  --unplug-after CMD[#N]   leave the bus right after answering CMD (its N-th time; once; repeatable;\n"
    "                           SIGUSR2 plugs back)\n"
    "  --garbage                send lines that match nothing before each answer\n"
    "  --echo                   repeat each command line before the answer\n"
    "  --debug-lines            send a DEBUG :: line before each answer\n"
    "  --chatter SECONDS        send a DEBUG :: line every SECONDS, whatever is outstanding\n"
    "  --corrupt RATE           flip a bit in received XMODEM bytes with that probability\n"
    "  --corrupt-seed N         seed of the corruption (default 1)\n"
    "  --drop-ack N             swallow the Nth acknowledgement of every transfer\n"
    "  --no-c                   never send C after a write request\n";

namespace {

// Limits on numeric options, so that a typo cannot make the button wait for ever.
constexpr long kMaxBaud = 4000000;
constexpr long kMaxRestartMs = 600000;
constexpr long kMaxDropAck = 1000000;

bool parseLong(const std::string& text, long low, long high, long& out) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) return false;
    out = value;
    return true;
}

bool parseRate(const std::string& text, double& out) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || end != text.c_str() + text.size() || !std::isfinite(value) || value < 0 || value > 1)
        return false;
    out = value;
    return true;
}

}  // namespace

SimCommandLine parseSimCommandLine(const std::vector<std::string>& args) {
    SimCommandLine cl;
    SimOptions& o = cl.options;
    std::size_t i = 0;
    auto fail = [&](const std::string& why) {
        cl.error = why;
        return cl;
    };
    if (!args.empty() && args[0] == "make-images") {
        cl.action = SimCommandLine::Action::MakeImages;
        if (args.size() < 2 || args[1].empty() || args[1][0] == '-') return fail("make-images needs a folder");
        cl.imagesDir = args[1];
        i = 2;
    }
    const bool making = cl.action == SimCommandLine::Action::MakeImages;

    using Handler = std::function<bool(const std::string&)>;  // false: bad value
    auto text = [](std::string& field) { return Handler([&field](const std::string& v) { field = v; return !v.empty(); }); };
    auto version = [](std::string& field) {
        return Handler([&field](const std::string& v) { field = v; return isPlausibleVersion(v); });
    };
    auto add = [](std::set<std::string>& set) { return Handler([&set](const std::string& v) { set.insert(v); return !v.empty(); }); };
    auto number = [](auto& field, long low, long high) {
        return Handler([&field, low, high](const std::string& v) {
            long n = 0;
            if (!parseLong(v, low, high, n)) return false;
            field = static_cast<std::remove_reference_t<decltype(field)>>(n);
            return true;
        });
    };
    long seed = 0;
    const std::map<std::string, Handler> withValue = making
        ? std::map<std::string, Handler>{
              {"--version", version(cl.images.programVersion)},
              {"--boot-version", version(cl.images.bootVersion)},
              {"--seed", number(seed, 1, 0x7FFFFFFF)},
          }
        : std::map<std::string, Handler>{
              {"--state", text(cl.stateFile)},
              {"--keep-images", text(cl.keepImagesDir)},
              {"--baud", number(o.baud, 1, kMaxBaud)},
              {"--restart-ms", number(o.restartMs, 0, kMaxRestartMs)},
              {"--hardware", text(o.hardwareVersion)},
              {"--model", text(o.model)},
              {"--program-version", version(o.programVersion)},
              {"--boot-version", version(o.bootVersion)},
              {"--silent", add(o.silent)},
              {"--refuse", add(o.refuse)},
              {"--unplug-after", add(o.unplugAfter)},
              {"--corrupt", Handler([&o](const std::string& v) { return parseRate(v, o.corruptRate); })},
              {"--corrupt-seed", number(o.corruptSeed, 1, 0x7FFFFFFF)},
              {"--drop-ack", number(o.dropAck, 1, kMaxDropAck)},
              {"--chatter", Handler([&o](const std::string& v) {
                   long seconds = 0;
                   if (!parseLong(v, 1, kMaxChatterSeconds, seconds)) return false;
                   o.chatterMs = seconds * 1000;
                   return true;
               })},
          };
    const std::map<std::string, bool*> flags = making ? std::map<std::string, bool*>{}
        : std::map<std::string, bool*>{
              {"--leave-bus-on-restart", &o.leaveBusOnRestart},
              {"--reset-settings-on-update", &o.resetSettingsOnUpdate}, {"--in-boot-loader", &o.startInBootLoader},
              {"--garbage", &o.garbage}, {"--echo", &o.echo}, {"--debug-lines", &o.debugLines}, {"--no-c", &o.noC},
          };

    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            cl.action = SimCommandLine::Action::Help;
            return cl;
        }
        // make-images has a --version of its own: the images' version.
        if (!making && (arg == "--version" || arg == "-V")) {
            cl.action = SimCommandLine::Action::Version;
            return cl;
        }
        if (!making && arg == "--no-register") {
            cl.registerButton = false;
            continue;
        }
        if (auto flag = flags.find(arg); flag != flags.end()) {
            *flag->second = true;
            continue;
        }
        auto option = withValue.find(arg);
        if (option == withValue.end()) return fail("unknown option " + arg);
        if (i + 1 >= args.size()) return fail(arg + " needs a value");
        if (!option->second(args[++i])) return fail("bad value for " + arg + ": " + args[i]);
    }
    cl.images.seed = static_cast<std::uint32_t>(seed);
    return cl;
}

}  // namespace ostrel::sim
