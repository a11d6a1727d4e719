#pragma once
// A program run as a separate process for end-to-end tests: its stdout is read line by line, its
// stderr goes to a file, and its stdin/stdout can instead be a device (sx on a pseudo-terminal).
// Waits are bounded so that a broken program fails the test instead of hanging it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ostrel::testing {

class ChildProcess {
public:
    struct Setup {
        std::vector<std::string> argv;
        std::map<std::string, std::string> env;  // added to this process's environment
        std::string stdioDevice;                 // non-empty: stdin and stdout are this file
        std::string stderrFile;                  // non-empty: stderr goes there
    };

    explicit ChildProcess(const Setup& setup) {
        int out[2] = {-1, -1};
        if (setup.stdioDevice.empty() && ::pipe2(out, O_CLOEXEC) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (!setup.stdioDevice.empty()) {
                const int fd = ::open(setup.stdioDevice.c_str(), O_RDWR | O_NOCTTY);
                if (fd < 0) ::_exit(126);
                ::dup2(fd, 0);
                ::dup2(fd, 1);
            } else {
                ::dup2(out[1], 1);
            }
            if (!setup.stderrFile.empty()) {
                const int fd = ::open(setup.stderrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                if (fd >= 0) ::dup2(fd, 2);
            }
            for (const auto& [key, value] : setup.env) ::setenv(key.c_str(), value.c_str(), 1);
            std::vector<char*> args;
            for (const std::string& a : setup.argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        if (out[1] >= 0) ::close(out[1]);
        stdout_ = out[0];
    }
    ~ChildProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (stdout_ >= 0) ::close(stdout_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && !status_; }
    pid_t pid() const { return pid_; }

    // The next line of stdout (without its newline), or nullopt when none came within timeoutMs.
    std::optional<std::string> readLine(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            if (const auto nl = buffer_.find('\n'); nl != std::string::npos) {
                std::string line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || stdout_ < 0) return std::nullopt;
            pollfd p{stdout_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[512];
            const ssize_t n = ::read(stdout_, chunk, sizeof chunk);
            if (n <= 0) return std::nullopt;
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    void signal(int number) {
        if (running()) ::kill(pid_, number);
    }

    // The exit code (or 128 + the signal that ended it), or nullopt if it still runs after timeoutMs.
    std::optional<int> wait(int timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!status_) {
            int raw = 0;
            const pid_t done = ::waitpid(pid_, &raw, WNOHANG);
            if (done == pid_) {
                status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
                break;
            }
            if (done < 0 || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return status_;
    }

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string buffer_;
    std::optional<int> status_;
};

}  // namespace ostrel::testing
