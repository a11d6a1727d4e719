#pragma once
// A program run on a pseudo-terminal of the test's own, as a technician runs it in a terminal
// window: its standard output and error are the terminal, and the test reads every byte the
// terminal would have received, escape sequences included.

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <string>
#include <vector>

namespace ostrel::cli::testing {

class TerminalProgram {
public:
    TerminalProgram(const char* program, const QProcessEnvironment& environment, const std::vector<std::string>& args) {
        // Everything the child needs is made before the fork: a forked copy of a program with
        // threads may only call what is safe after a fork.
        std::vector<std::string> argStrings{program};
        argStrings.insert(argStrings.end(), args.begin(), args.end());
        std::vector<std::string> envStrings;
        for (const QString& entry : environment.toStringList()) envStrings.push_back(entry.toStdString());
        std::vector<char*> argv, envp;
        for (std::string& s : argStrings) argv.push_back(s.data());
        for (std::string& s : envStrings) envp.push_back(s.data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            ::execve(program, argv.data(), envp.data());
            ::_exit(127);
        }
    }
    ~TerminalProgram() {
        if (pid_ > 0 && !finished_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) ::close(master_);
    }
    TerminalProgram(const TerminalProgram&) = delete;
    TerminalProgram& operator=(const TerminalProgram&) = delete;

    bool started() const { return pid_ > 0 && master_ >= 0; }
    void signal(int number) const { ::kill(pid_, number); }

    // Reads what comes until the terminal holds needle or limitMs have passed; whether it does.
    bool readUntil(const std::string& needle, int limitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (received_.find(needle) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) break;
        }
        return received_.find(needle) != std::string::npos;
    }

    // Reads until the program ends (up to limitMs) and gives its exit code, -1 if it did not
    // end by itself.
    int finish(int limitMs) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        // On Linux the terminal's reading side reports an error once the program and its
        // children have closed it.
        while (std::chrono::steady_clock::now() < end && readSome(100)) {
        }
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                finished_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            readSome(50);
        }
        return -1;
    }

    // Every byte the terminal received so far (its line discipline turns "\n" into "\r\n").
    const std::string& received() const { return received_; }

private:
    // Waits up to waitMs for output; false once the terminal is closed.
    bool readSome(int waitMs) {
        pollfd p{master_, POLLIN, 0};
        const int ready = ::poll(&p, 1, waitMs);
        if (ready < 0) return errno == EINTR;
        if (ready == 0) return true;  // nothing yet
        if (!(p.revents & POLLIN)) return false;
        char buffer[4096];
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n <= 0) return false;
        received_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int master_ = -1;
    bool finished_ = false;
    std::string received_;
};

}  // namespace ostrel::cli::testing
