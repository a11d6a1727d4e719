#pragma once
// A PostgreSQL server of the test's own: a cluster made in a fresh folder under /tmp, listening
// only on a Unix socket in that folder (no TCP port), stopped and removed at the end. The server
// refuses to run as root, so root hands the folder to the `postgres` account and runs the server's
// programs as that account. Unless `durable`, the server does not sync to disk: the tests kill
// clients, not the server; a benchmark needs the real cost.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ostrel::testing {

class PrivatePostgres {
public:
    // Empty when the server's programs are not installed.
    static std::string BinFolder() {
        if (const char* named = std::getenv("OSTREL_PG_BIN"); named && *named) return named;
        std::error_code ec;
        std::string newest;
        for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
            if (std::filesystem::exists(entry.path() / "bin" / "initdb") && entry.path().string() > newest)
                newest = entry.path().string();
        return newest.empty() ? std::string() : newest + "/bin";
    }

    // Starts the server; error() tells what failed.
    explicit PrivatePostgres(bool durable = false) {
        bin_ = BinFolder();
        if (bin_.empty()) {
            error_ = "the PostgreSQL server's programs (initdb, pg_ctl) are not installed";
            return;
        }
        char folder[] = "/tmp/ostrel-pg-XXXXXX";
        if (!mkdtemp(folder)) {
            error_ = "cannot make a folder under /tmp";
            return;
        }
        folder_ = folder;
        std::filesystem::create_directory(folder_ + "/sock");
        if (geteuid() == 0) {
            chmod(folder_.c_str(), 0755);
            for (const std::string& path : {folder_, folder_ + "/sock"})
                if (std::system(("chown postgres '" + path + "'").c_str()) != 0) {
                    error_ = "cannot hand " + path + " to the postgres account";
                    return;
                }
        }
        if (!makeCluster()) return;
        const std::string options = "-k " + folder_ + "/sock -c listen_addresses='' -c max_connections=60" +
                                    std::string(durable ? "" : " -c fsync=off");
        if (!runAsServer({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-l", folder_ + "/pg.log", "-w", "-o", options, "start"})) {
            error_ = "the server did not start (see " + folder_ + "/pg.log)";
            return;
        }
        started_ = true;
    }
    ~PrivatePostgres() {
        stop();
        std::error_code ignored;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
    }
    PrivatePostgres(const PrivatePostgres&) = delete;
    PrivatePostgres& operator=(const PrivatePostgres&) = delete;

    const std::string& error() const { return error_; }

    // A libpq connection string for a database of that name (the server's own: "postgres").
    std::string url(const std::string& database = "postgres") const {
        return "postgresql:///" + database + "?host=" + folder_ + "/sock&user=postgres";
    }

    void stop() {
        if (started_) runAsServer({bin_ + "/pg_ctl", "-D", folder_ + "/data", "-m", "immediate", "-w", "stop"});
        started_ = false;
    }

private:
    // initdb takes seconds; the cluster it makes is made once per build folder (under a lock, as
    // tests run in parallel) and copied for each server.
    bool makeCluster() {
        const char* root = std::getenv("OSTREL_TEST_TMP");
        if (!root || !*root) return initdb(folder_ + "/data");
        const std::string base = std::string(root) + "/postgres-" + std::filesystem::path(bin_).parent_path().filename().string();
        std::filesystem::create_directories(base);
        const int lock = open((base + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX) != 0) {
            error_ = "cannot lock " + base + ".lock";
            return false;
        }
        // Made under another name and renamed when whole: a run killed during initdb leaves no
        // half cluster behind for the next one.
        bool made = std::filesystem::exists(base + "/data");
        if (!made) {
            std::error_code ignored;
            std::filesystem::remove_all(base + "/data.new", ignored);
            if (geteuid() == 0) std::system(("chown postgres '" + base + "'").c_str());
            made = initdb(base + "/data.new");
            if (made) std::filesystem::rename(base + "/data.new", base + "/data", ignored);
            made = made && !ignored;
        }
        close(lock);
        if (!made) return false;
        if (std::system(("cp -a '" + base + "/data' '" + folder_ + "/data'").c_str()) != 0) {
            error_ = "cannot copy the cluster made by initdb";
            return false;
        }
        return true;
    }

    bool initdb(const std::string& data) {
        if (runAsServer({bin_ + "/initdb", "-D", data, "-A", "trust", "-U", "postgres", "--no-sync", "-E", "UTF8",
                         "--locale=C"}))
            return true;
        error_ = "initdb failed (see " + folder_ + "/tools.log)";
        return false;
    }

    // Runs one of the server's programs (as `postgres` when we are root), its output kept out of
    // the test's.
    bool runAsServer(std::vector<std::string> command) const {
        if (geteuid() == 0) command.insert(command.begin(), {"runuser", "-u", "postgres", "--"});
        // What this process has buffered would otherwise be written twice, once by the child.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            std::freopen((folder_ + "/tools.log").c_str(), "a", stderr);
            std::vector<char*> argv;
            for (std::string& word : command) argv.push_back(word.data());
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        int status = 0;
        while (waitpid(child, &status, 0) < 0) {}
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string bin_;
    std::string folder_;
    std::string error_;
    bool started_ = false;
};

}  // namespace ostrel::testing
