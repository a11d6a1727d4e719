#pragma once
// Helpers the transfer benchmarks share: a scratch folder, test data, and waiting on Qt's loop with
// a real-time limit (the peer's pseudo-terminal is PeerPtyPair).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>

#include "platform/testing/PeerPtyPair.h"

namespace ostrel::bench {

class ScratchDir {
public:
    ScratchDir() {
        std::string templ = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").string();
        if (mkdtemp(templ.data()) != nullptr) path_ = templ;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void writePatternFile(const std::filesystem::path& path, std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t x = 0xBEEF;
    for (auto& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs Qt's loop until done() holds or limitMs pass. done() is checked after every event the loop
// handles, so the benchmark adds no timer of its own to the process: the sender measured here
// shares it, and a periodic check would wake it and put a short time-out on every wait for an ACK.
inline bool waitUntil(const std::function<bool()>& done, int limitMs) {
    QElapsedTimer clock;
    clock.start();
    QTimer limit;  // wakes the loop once at the limit
    limit.setSingleShot(true);
    limit.start(limitMs);
    while (!done() && clock.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

}  // namespace ostrel::bench
