#pragma once
// A tiny scripted button on the device end of a MemorySerialLink: it collects the lines the PC
// sends (CR, LF or CR LF ended) and answers each with the raw bytes scripted for it, so a test can
// put any answer on the wire, malformed ones included.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/testing/MemorySerialLink.h"

namespace ostrel::testing {

class ScriptedPeer {
public:
    explicit ScriptedPeer(MemorySerialLink& link) : port_(link.devicePort()) {
        port_.onData = [this](std::string_view bytes) { take(bytes); };
    }

    // Answers every later `line` with these raw bytes (e.g. "\r\nOK\r\n"); an empty reply means silence.
    void answer(const std::string& line, std::string rawReply) { replies_[line] = std::move(rawReply); }
    // Answers `line` as the button does: CR LF, the text, CR LF.
    void answerText(const std::string& line, const std::string& text) { answer(line, "\r\n" + text + "\r\n"); }
    void send(const std::string& raw) { port_.write(raw); }

    // Called for every line received, after the scripted reply went out.
    std::function<void(const std::string& line)> onLine;
    const std::vector<std::string>& lines() const { return lines_; }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines_) n += l == line ? 1 : 0;
        return n;
    }

private:
    void take(std::string_view bytes) {
        for (char c : bytes) {
            if (c != '\r' && c != '\n') {
                pending_ += c;
                continue;
            }
            if (pending_.empty()) continue;
            const std::string line = std::move(pending_);
            pending_.clear();
            lines_.push_back(line);
            if (auto it = replies_.find(line); it != replies_.end() && !it->second.empty()) port_.write(it->second);
            if (onLine) onLine(line);
        }
    }

    SerialPort& port_;
    std::map<std::string, std::string> replies_;
    std::string pending_;
    std::vector<std::string> lines_;
};

}  // namespace ostrel::testing
