/*
 * Declares the ostrel-sim options with CLI11: top-level options fill SimOptions and the serving
 * fields of SimCommandLine, and the make-images subcommand fills the image fields. The App writes
 * through references into cl and two locals of parseSimCommandLine, so once parsing returns only
 * the derived values remain. Help, version or a mistake returns as it is, make-images rejects any
 * top-level option, and serving turns --no-register and the --chatter seconds into registerButton
 * and chatterMs.
 */
#include "simulator/SimCommandLine.h"

#include <cmath>
#include <cstdlib>

#include "common/ArgumentParser.h"

namespace ostrel::sim {

namespace {

// Limits on numeric options, so that a typo cannot make the button wait for ever.
constexpr int kMaxBaud = 4000000;
// A restart may last at most ten minutes.
constexpr Millis kMaxRestartMs = 600000;
constexpr int kMaxDropAck = 1000000;
// Seeds stop here, so the seed+1 and seed+2 that writeImages derives still fit in 32 bits.
constexpr std::uint32_t kMaxSeed = 0x7FFFFFFF;

constexpr const char* kDescription =
    "Plays an Ostrel alarm button on a pseudo-terminal and registers it like a plugged-in button.\n"
    "SIGUSR1 unplugs it, SIGUSR2 plugs it in again; SIGINT, SIGTERM and SIGHUP end it.";

// A range check that leaves the help's value names alone ("--baud N", not "--baud N:INT in ...").
template <typename T>
CLI::Validator Within(T low, T high) {
    // Both bounds are accepted: Within(1, kMaxBaud) takes 1 and 4000000 alike.
    return CLI::Range(low, high).description("");
}

CLI::Validator Version() {
    // The check returns an empty string to accept and the message text to reject.
    return CLI::Validator(
        [](const std::string& v) { return isPlausibleVersion(v) ? std::string() : v + " is not a version like 2.1.5.7"; }, "");
}

CLI::Validator Rate() {
    return CLI::Validator(
        [](const std::string& v) {
            char* end = nullptr;
            // Example: 0.25 and 1e-3 pass; 0.5x fails because strtod stops before the end, nan and
            // inf fail isfinite, and an empty value fails outright.
            const double value = std::strtod(v.c_str(), &end);
            const bool good = !v.empty() && end == v.c_str() + v.size() && std::isfinite(value) && value >= 0 && value <= 1;
            return good ? std::string() : v + " is not a probability from 0 to 1";
        },
        "");
}

// The identity and the faults the button plays, and what the program does around it.
void addServeOptions(CLI::App& app, SimCommandLine& cl, bool& noRegister, int& chatterSeconds) {
    SimOptions& o = cl.options;
    // noRegister and chatterSeconds land in the caller's locals, because SimCommandLine keeps the
    // inverse flag and keeps chatter in milliseconds.
    app.add_flag("--no-register", noRegister, "print the pseudo-terminal's path instead of registering");
    app.add_option("--location", cl.location, "its USB location, kept across its restarts (default sim-<pid>)")
        ->type_name("L")->check(NonEmptyValue());
    app.add_option("--state", cl.stateFile, "keep the settings in FILE between runs")->type_name("FILE")->check(NonEmptyValue());
    app.add_option("--keep-images", cl.keepImagesDir, "write every image received into DIR (N-program.bin, N-boot.bin)")
        ->type_name("DIR")->check(NonEmptyValue());
    // Leaving --baud out keeps SimOptions' 0, which means unpaced; the option itself starts at 1.
    app.add_option("--baud", o.baud, "pace output and block acknowledgements at that line rate")
        ->type_name("N")->check(Within(1, kMaxBaud));
    // 0 is accepted here, unlike for baud and seeds.
    app.add_option("--restart-ms", o.restartMs, "length of a restart (default 300)")
        ->type_name("N")->check(Within(Millis{0}, kMaxRestartMs));
    app.add_flag("--leave-bus-on-restart", o.leaveBusOnRestart, "a restart is a removal and an arrival");
    app.add_flag("--reset-settings-on-update", o.resetSettingsOnUpdate,
                 "a new main program stored and run starts with the factory settings");
    app.add_option("--hardware", o.hardwareVersion, "the button's hardware version (default 2.1)")->type_name("V")->check(NonEmptyValue());
    app.add_option("--model", o.model, "its model (default OST-1)")->type_name("M")->check(NonEmptyValue());
    app.add_option("--program-version", o.programVersion, "the version of its main program")->type_name("V")->check(Version());
    app.add_option("--boot-version", o.bootVersion, "the version of its boot loader")->type_name("V")->check(Version());
    app.add_flag("--in-boot-loader", o.startInBootLoader, "start in the boot loader");

    const std::string faults = "Faults";
    // These three options fill sets, so repeating an option adds an entry and a repeated entry
    // counts once.
    app.add_option("--silent", o.silent, "never answer CMD (repeatable; a parameter name covers NAME? and NAME=)")
        ->type_name("CMD")->check(NonEmptyValue())->group(faults);
    app.add_option("--refuse", o.refuse, "answer ERROR to CMD (repeatable)")->type_name("CMD")->check(NonEmptyValue())->group(faults);
    app.add_option("--unplug-after", o.unplugAfter,
                   "leave the bus right after answering CMD (its N-th time; once; repeatable;\nSIGUSR2 plugs back)")
        ->type_name("CMD[#N]")->check(NonEmptyValue())->group(faults);
    // Takes no value: the flag replaces the model with kHostileModel.
    app.add_flag_callback(
           "--hostile-text", [&o] { o.model = kHostileModel; },
           "answer model? with escape sequences, a C1 control and a very long line")
        ->group(faults);
    app.add_flag("--garbage", o.garbage, "send lines that match nothing before each answer")->group(faults);
    app.add_flag("--echo", o.echo, "repeat each command line before the answer")->group(faults);
    app.add_flag("--debug-lines", o.debugLines, "send a DEBUG :: line before each answer")->group(faults);
    // Whole seconds from 1 to kMaxChatterSeconds, converted to milliseconds after parsing.
    app.add_option("--chatter", chatterSeconds, "send a DEBUG :: line every SECONDS, whatever is outstanding")
        ->type_name("SECONDS")->check(Within(1, static_cast<int>(kMaxChatterSeconds)))->group(faults);
    app.add_option("--corrupt", o.corruptRate, "flip a bit in received XMODEM bytes with that probability")
        ->type_name("RATE")->check(Rate())->group(faults);
    app.add_option("--corrupt-seed", o.corruptSeed, "seed of the corruption (default 1)")
        ->type_name("N")->check(Within(std::uint32_t{1}, kMaxSeed))->group(faults);
    // Starts at 1: the default 0, which swallows no ACK, cannot be given explicitly.
    app.add_option("--drop-ack", o.dropAck, "swallow the Nth acknowledgement of every transfer")
        ->type_name("N")->check(Within(1, kMaxDropAck))->group(faults);
    app.add_flag("--no-c", o.noC, "never send C after a write request")->group(faults);
}

// make-images has a --version of its own: the images' version.
CLI::App* addMakeImages(CLI::App& app, SimCommandLine& cl) {
    CLI::App* make = AddSubcommand(app, "make-images",
                                   "write a set of firmware images (Base.bin, UBoot.bin, Boot.bin) into DIR");
    // Required, so make-images without DIR is a parse error.
    make->add_option("DIR", cl.imagesDir, "the folder, made when missing")->required()->check(NonEmptyValue());
    make->add_option("--version", cl.images.programVersion, std::string("the version of Base.bin (default ") + kDefaultImageVersion + ")")
        ->type_name("V")->check(Version());
    make->add_option("--boot-version", cl.images.bootVersion,
                     std::string("the version of UBoot.bin and Boot.bin (default ") + kDefaultBootImageVersion + ")")
        ->type_name("V")->check(Version());
    // The {false} default means that giving --no-manifest stores false into withManifest.
    make->add_flag("--no-manifest{false}", cl.withManifest, "the images alone, without manifest.json (an unverified set)");
    // Seed 0, the random default, cannot be given; an explicit seed makes the set repeatable.
    make->add_option("--seed", cl.images.seed, "the same seed gives the same images (default: new ones every time)")
        ->type_name("N")->check(Within(std::uint32_t{1}, kMaxSeed));
    return make;
}

// The first option given for serving the button, or nothing.
const CLI::Option* firstServeOption(const CLI::App& app) {
    // Only options registered on the top-level app are listed, so the subcommand's own options
    // never count here.
    for (const CLI::Option* option : app.get_options())
        if (option->count() > 0) return option;
    return nullptr;
}

}  // namespace

SimCommandLine parseSimCommandLine(const std::vector<std::string>& args) {
    SimCommandLine cl;
    CLI::App app(kDescription, kSimProgramName);
    FollowProgramConventions(app);
    bool noRegister = false;
    int chatterSeconds = 0;
    addServeOptions(app, cl, noRegister, chatterSeconds);
    const CLI::App* make = addMakeImages(app, cl);

    // Help, version and parse mistakes come back in cl.parsing, with no further fields derived.
    cl.parsing = ParseProgramArguments(app, args);
    if (cl.parsing.kind != ArgumentsOutcome::Kind::Run) return cl;
    if (make->parsed()) {
        cl.action = SimCommandLine::Action::MakeImages;
        // Example: --echo before make-images DIR turns a good parse into an error naming --echo.
        if (const CLI::Option* option = firstServeOption(app))
            cl.parsing = {ArgumentsOutcome::Kind::Error, option->get_name() + " does not go with make-images"};
        return cl;
    }
    cl.registerButton = !noRegister;
    // Example: --chatter 5 gives 5000 ms; no --chatter leaves 0, which means no chatter.
    cl.options.chatterMs = Millis{chatterSeconds} * 1000;
    return cl;
}

}  // namespace ostrel::sim
