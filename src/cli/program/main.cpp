// The ostrel program: the command line on Qt's loop with the real serial port and both device
// sources (plugged-in buttons through udev, simulated ones through the registry folder).

#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/program/QtWaiter.h"
#include "common/CommonUtils.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/SignalPipe.h"
#include "platform/qt/SystemDeviceSource.h"

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);

    ostrel::QtEventLoop loop;
    ostrel::cli::QtWaiter waiter;
    const std::unique_ptr<ostrel::DeviceSource> devices = ostrel::makeSystemDeviceSource();

    const std::string programPath = QCoreApplication::applicationFilePath().toStdString();
    std::string programDir = std::filesystem::path(programPath).parent_path().string();
    if (programDir.empty() || programDir.back() != '/') programDir += '/';

    // Ctrl-C and SIGTERM: a command that ends cleanly on them (the update) catches them; at any
    // other moment the program dies of them as before.
    ostrel::cli::Interrupt interrupt;
    ostrel::SignalPipe signalPipe({SIGINT, SIGTERM}, [&interrupt](int number) {
        if (interrupt.catching) {
            interrupt.requested = true;
            return;
        }
        ::signal(number, SIG_DFL);
        ::raise(number);
    });

    ostrel::cli::CliEnvironment env{
        .loop = loop,
        .waiter = waiter,
        .portFactory = ostrel::QtSerialPort::factory(),
        .devices = *devices,
        .out = std::cout,
        .err = std::cerr,
        .in = std::cin,
        .errIsTerminal = ::isatty(STDERR_FILENO) == 1,
        .inIsTerminal = ::isatty(STDIN_FILENO) == 1,
        .logDir = ostrel::ProgramLogDir(programPath),
        .imagesDir = programDir,
        .interrupt = &interrupt,
    };
    return ostrel::cli::RunCli(args, env);
}
