#pragma once
// The states and command codes of the device controller, and their names for logs and messages.

#include <cstdint>
#include <string>

#include "controller/FlagSet.h"

namespace ostrel {

// Where the button stands; used as a set.
enum TDeviceStateFlag : std::uint8_t {
    dsNoDevice,    // the controller is inactive or the button was removed
    dsNotFound,    // the device list was read but the button is not in it, its port failed to open, or it restarts
    dsFound,       // the button was enumerated and its port opened; commands may be sent
    dsConnected,   // the connection probe was answered as the current mode expects
    dsBootLoader,  // the button's boot loader is answering
    dsProgram,     // the button's main program is answering
    dsUpdater,     // the boot-loader updater image answers (it refuses "run"): an update was cut off
};
using TDeviceState = FlagSet<TDeviceStateFlag>;

// Whether a command is outstanding; used as a set (empty until the first command has ended).
enum TChannelStateFlag : std::uint8_t {
    csAnswered,  // the last command has ended: its answer matched or it timed out
    csWaiting,   // a command is outstanding
};
using TChannelState = FlagSet<TChannelStateFlag>;

// Which answer handler is used: who the partner on the line is expected to be.
enum TControllerMode : std::uint8_t {
    cmUnknown = 0,
    cmCommand = 1,     // the button's main program (the configurator; the updater after an update)
    cmBootLoader = 2,  // the boot loader (the updater)
};

// Command codes. The ordinals are fixed (gaps included): windows store and compare them.
enum TDeviceCommand : std::uint8_t {
    dcNone = 0,
    dcHardVersion = 1,
    dcBootVersion = 2,
    dcSoftVersion = 3,
    dcMODEL = 4,
    dcConnect = 5,
    dcULoader = 6,
    dcXmodem = 8,
    dcWriteProg = 9,
    dcWriteBoot = 10,
    dcSave = 23,
    dcBootLoader = 24,
    dcRun = 25,
    dcRunB = 26,
    dcLoadParameters = 29,
    dcSaveParameters = 30,
};

// "dcMODEL", "dcSave" ...: the name of a command as the configurator reports a failed one.
std::string DeviceCommandName(TDeviceCommand command);
// "{dsFound, dsConnected, dsProgram}": for logs, test messages and the command line.
std::string DeviceStateText(TDeviceState state);

}  // namespace ostrel
