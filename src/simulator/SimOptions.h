#pragma once
// What the simulated button is (its identity and versions) and which faults it plays.

#include <cstdint>
#include <set>
#include <string>

#include "platform/EventLoop.h"
#include "simulator/SimTiming.h"

namespace ostrel::sim {

struct SimOptions {
    // Identity.
    std::string hardwareVersion = "2.1";
    std::string model = "OST-1";
    std::string programVersion = "2.1.5.7";   // the main program in the program slot at start
    std::string bootVersion = "2.1.1.0";
    bool startInBootLoader = false;           // as if the button had been left in its boot loader

    Millis restartMs = kRestartMs;
    // A restart is a removal followed by an arrival (the port closes and opens again).
    bool leaveBusOnRestart = false;
    // A new main program stored and started begins with the factory settings, as a firmware that
    // changed its settings layout does (so the programs' backups before an update can be tested).
    bool resetSettingsOnUpdate = false;

    // Faults. A command entry matches the whole line ("save", "verhw?") or a parameter line's
    // name ("APNN1" matches "APNN1?" and "APNN1=x"; "verhw" matches "verhw?").
    std::set<std::string> silent;             // never answered
    std::set<std::string> refuse;             // answered ERROR
    std::set<std::string> unplugAfter;        // leave the bus right after answering (once per entry; "CMD#N": the N-th answer)
    bool garbage = false;                     // a line that matches nothing before each answer
    bool echo = false;                        // repeat each command line before the answer
    bool debugLines = false;                  // a "DEBUG ::" line before each answer
    Millis chatterMs = 0;                     // a "DEBUG ::" line this often, whatever is outstanding (0: none)
    double corruptRate = 0.0;                 // chance that a received XMODEM byte has one bit flipped
    std::uint32_t corruptSeed = 1;            // so that a corrupting run can be repeated
    int dropAck = 0;                          // the Nth ACK of every transfer is swallowed (0: none)
    bool noC = false;                         // a write request never gets its 'C'
    int baud = 0;                             // 0: unpaced; else output and block ACKs at this line rate
};

// The model a button back from the field may answer with (--hostile-text), as its CP1251 bytes:
// a screen clear, a clipboard write (OSC 52), a cursor move with a line erase, a C1 control
// (CP1251 0x98 decodes to U+0098), and a line far longer than a terminal's.
inline const std::string kHostileModel = std::string("OST-1\x1b[2J\x1b[H\x1b]52;c;b3N0cmVs\x07\x1b[1A\x1b[2K\x98") +
                                         std::string(1000, 'W');

// Whether a fault entry names this command line.
bool matchesCommand(const std::set<std::string>& entries, const std::string& line);

}  // namespace ostrel::sim
