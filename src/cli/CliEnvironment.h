#pragma once
// Everything a command needs from outside: the event loop and the way to wait on it, the serial
// ports and the device sources, the streams, and where logs and images are. The program fills it
// with Qt's loop and the real adapters; unit tests with virtual time and an in-process button.

#include <functional>
#include <iostream>
#include <string>

#include "cli/Interrupt.h"
#include "cli/Waiter.h"
#include "firmware/BundleCheck.h"
#include "platform/DeviceSource.h"
#include "platform/EventLoop.h"
#include "platform/SerialPort.h"

namespace ostrel::cli {

struct CliEnvironment {
    EventLoop& loop;
    Waiter& waiter;
    SerialPortFactory portFactory;
    DeviceSource& devices;
    std::ostream& out;  // results
    std::ostream& err;  // errors, notes and progress
    std::istream& in;   // the answer to a confirmation
    bool errIsTerminal = false;  // progress as a bar
    bool inIsTerminal = false;   // a confirmation may be asked
    std::string logDir;          // ends with '/'; the error log and the traffic log go here
    std::string imagesDir;       // default folder of the firmware images, ends with '/'
    std::string backupDir;       // where update keeps the settings before it changes anything, ends with '/'
    Interrupt* interrupt = nullptr;  // Ctrl-C for the commands that end cleanly on it
    // The updater's texts (their ids are the Russian texts) in the language the user reads; empty:
    // as the code holds them. The program supplies it, since the translation lives outside this
    // Qt-free library. ostrel's own messages are English and never pass through it.
    std::function<std::string(const char* textId)> translateUpdaterText = nullptr;
    std::size_t errColumns = 0;  // the terminal's width when errIsTerminal (0: not known)
    std::size_t errRows = 0;     // and its height
    bool logPasswords = false;   // secret settings go into the traffic log as they are, not masked
    // The records database used without --db or $OSTREL_DB; empty: none (a build without the
    // databases, the in-process tests).
    std::string recordsUrl = {};
    // The folder of the public keys releases may be signed with (*.pub); empty: none.
    std::string trustedKeysDir = {};
    // The keys of that folder and --trust, loaded by update and station when they check their
    // images (CheckImagesAsRelease); every updater they run checks the images again with them.
    firmware::BundleTrust releaseTrust = {};
};

}  // namespace ostrel::cli
