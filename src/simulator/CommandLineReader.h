#pragma once
// Cuts the bytes from the PC into command lines: CR LF, CR alone or LF alone ends a line, empty
// lines are skipped, and a line longer than kMaxLineBytes is reported once as too long and dropped.

#include <functional>
#include <string>
#include <string_view>

#include "simulator/SimTiming.h"

namespace ostrel::sim {

class CommandLineReader {
public:
    std::function<void(const std::string& line)> onLine;
    std::function<void()> onTooLong;

    void feed(std::string_view bytes);
    void clear();
    bool midLine() const { return !line_.empty() || overflowing_; }

private:
    std::string line_;
    bool overflowing_ = false;  // inside a too-long line: drop bytes until its end
};

}  // namespace ostrel::sim
