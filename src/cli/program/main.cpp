// The ostrel program: the command line on Qt's loop with the real serial port and both device
// sources (plugged-in buttons through udev, simulated ones through the registry folder).

#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringList>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/ExitCodes.h"
#include "cli/JsonText.h"
#include "cli/program/QtWaiter.h"
#include "common/CommonUtils.h"
#include "firmware/TrustedKeys.h"
#include "i18n/UiLanguage.h"
#include "platform/qt/QtEventLoop.h"
#include "platform/qt/QtSerialPort.h"
#include "platform/qt/SignalPipe.h"
#include "platform/qt/SystemDeviceSource.h"
#include "production/SettingsBackup.h"
#include "records/RecordStore.h"
#include "updater/DrosvelMainForm.h"

namespace {
// The width of the terminal the progress goes to; 0 when it tells none.
winsize ErrorTerminalSize() {
    winsize size{};
    return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size : winsize{};
}
// The images' folder without --images: the program's own when the images lie beside it (a build
// tree, a copied folder), else the current folder: an installed program lives in /usr/bin,
// where no images are.
std::string DefaultImagesDir(const std::string& programDir) {
    std::error_code error;
    if (std::filesystem::exists(programDir + ostrel::kProgBinName, error)) return programDir;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? programDir : ostrel::WithTrailingSeparator(current.string());
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // --lang, LANGUAGE and the locale choose the language of the updater's texts, as for the
    // windows; --lang is taken out before the command line is read.
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QString languageError;
    const ostrel::UiLanguage language = ostrel::ChooseUiLanguage(arguments, &languageError);
    if (!languageError.isEmpty()) {
        // A script that asked for JSON gets its error as JSON too.
        const std::string message = "ostrel: " + languageError.toStdString() + "\n";
        if (arguments.contains(QStringLiteral("--json")))
            std::cerr << ostrel::cli::JsonError(message, ostrel::cli::kExitBadInput) << std::flush;
        else
            std::cerr << message;
        return ostrel::cli::kExitBadInput;
    }
    const bool translated = language != ostrel::UiLanguage::Russian && ostrel::InstallUiLanguage(language);
    // The arguments left, as the bytes they came as (a value need not be valid in the locale).
    std::vector<std::string> args;
    for (int i = 1, kept = 0; i < argc; ++i) {
        if (kept < arguments.size() && QString::fromLocal8Bit(argv[i]) == arguments[kept]) {
            args.emplace_back(argv[i]);
            ++kept;
        }
    }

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
        .imagesDir = DefaultImagesDir(programDir),
        .backupDir = ostrel::production::BackupFolder(ostrel::UserStateDir()),
        .interrupt = &interrupt,
        .errColumns = ErrorTerminalSize().ws_col,
        .errRows = ErrorTerminalSize().ws_row,
    };
    env.recordsUrl = ostrel::records::DefaultRecordsUrl();
    env.trustedKeysDir = ostrel::firmware::TrustedKeysFolder();
    if (translated) {
        env.translateUpdaterText = [](const char* textId) {
            return QCoreApplication::translate("UpdaterTexts", textId).toStdString();
        };
    }
    return ostrel::cli::RunCli(args, env);
}
