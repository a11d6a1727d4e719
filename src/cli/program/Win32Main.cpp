// ostrel.exe: the command line on the Windows event loop with the COM port and the SetupAPI device
// source. Arguments come from the wide command line and reach the commands as UTF-8; output is
// UTF-8 and the console is told so, so that the Russian texts print.

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "cli/CliApp.h"
#include "cli/ExitCodes.h"
#include "cli/program/Win32Waiter.h"
#include "common/CommonUtils.h"
#include "common/FilePath.h"
#include "common/win32/WideText.h"
#include "firmware/TrustedKeys.h"
#include "platform/CombinedDeviceSource.h"
#include "platform/win32/SetupApiDeviceSource.h"
#include "platform/win32/Win32EventLoop.h"
#include "platform/win32/Win32SerialPort.h"
#include "production/SettingsBackup.h"

namespace {

std::vector<std::string> Arguments() {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; wide != nullptr && i < count; ++i)
        args.push_back(ostrel::win32::Utf8FromWide(wide[i]));
    if (wide != nullptr)
        LocalFree(wide);
    return args;
}

// ostrel.exe carries no translation (it is built without Qt): the updater's texts stay Russian.
// --lang is still taken out and checked, so that a script written for both systems runs on both;
// English asked for is answered with a note. False for a value that is neither ru nor en.
bool TakeLanguageOption(std::vector<std::string>& args) {
    const std::string option = "--lang";
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string value;
        std::size_t taken = 0;
        if (args[i] == option && i + 1 < args.size()) {
            value = args[i + 1];
            taken = 2;
        } else if (args[i].rfind(option + "=", 0) == 0) {
            value = args[i].substr(option.size() + 1);
            taken = 1;
        } else {
            continue;
        }
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i), args.begin() + static_cast<std::ptrdiff_t>(i + taken));
        std::string code = value.substr(0, value.find_first_of("_."));
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (code == "ru" || code == "en") {
            if (code == "en") std::cerr << "ostrel: this build has only the Russian updater texts\n";
            return true;
        }
        std::cerr << "ostrel: unknown language '" << value << "' (ru or en)\n";
        return false;
    }
    return true;
}

std::string ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return ostrel::win32::Utf8FromWide(path);
        }
        path.resize(path.size() * 2);
    }
}

// The width of the console window the progress goes to; 0 when it is no console.
// The console window's width and height; zeros when the error stream is no console.
std::pair<std::size_t, std::size_t> ErrorConsoleSize() {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info)) return {0, 0};
    return {static_cast<std::size_t>(info.srWindow.Right - info.srWindow.Left + 1),
            static_cast<std::size_t>(info.srWindow.Bottom - info.srWindow.Top + 1)};
}

}  // namespace

int main() {
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    // Bytes pass unchanged: CR LF in the texts stays CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // A settings record may come on standard input ("write -"): its bytes as they are.
    _setmode(_fileno(stdin), _O_BINARY);

    ostrel::win32::Win32EventLoop loop;
    ostrel::cli::Win32Waiter waiter(loop);
    // Without a device window (a service without a desktop) the button is still found when it is
    // named with --port; it is then not seen coming and going.
    ostrel::CombinedDeviceSource devices;
    try {
        devices.add(std::make_unique<ostrel::win32::SetupApiDeviceSource>());
    } catch (const std::exception& e) {
        std::cerr << "ostrel: " << e.what() << "\n";
    }

    const std::string programPath = ProgramPath();
    const std::string programDir =
        ostrel::WithTrailingSeparator(ostrel::FileNameText(ostrel::FilePath(programPath).parent_path()));
    ostrel::cli::CliEnvironment env{
        .loop = loop,
        .waiter = waiter,
        .portFactory = ostrel::win32::Win32SerialPort::factory(loop),
        .devices = devices,
        .out = std::cout,
        .err = std::cerr,
        .in = std::cin,
        .errIsTerminal = _isatty(_fileno(stderr)) != 0,
        .inIsTerminal = _isatty(_fileno(stdin)) != 0,
        .logDir = ostrel::ProgramLogDir(programPath),
        .imagesDir = programDir,
        .backupDir = ostrel::production::BackupFolder(ostrel::UserStateDir()),
        .errColumns = ErrorConsoleSize().first,
        .errRows = ErrorConsoleSize().second,
    };
    env.trustedKeysDir = ostrel::firmware::TrustedKeysFolder();
    std::vector<std::string> args = Arguments();
    if (!TakeLanguageOption(args)) return ostrel::cli::kExitBadInput;
    return ostrel::cli::RunCli(args, env);
}
