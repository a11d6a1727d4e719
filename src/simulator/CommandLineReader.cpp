/*
 * Works byte by byte, keeping the partial line in line_ between calls, so a line may arrive split
 * over any number of feeds; a line of exactly kMaxLineBytes still passes.
 */
#include "simulator/CommandLineReader.h"

namespace ostrel::sim {

void CommandLineReader::feed(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\r' || c == '\n') {
            const bool wasOverflowing = overflowing_;
            std::string line;
            // Emptied before any callback, so a callback that feeds or clears the reader starts
            // clean.
            line.swap(line_);
            overflowing_ = false;
            if (wasOverflowing) {
                if (onTooLong) onTooLong();
            } else if (!line.empty() && onLine) {
                onLine(line);
            }
            continue;
        }
        if (overflowing_) continue;
        if (line_.size() >= kMaxLineBytes) {
            line_.clear();
            overflowing_ = true;
            continue;
        }
        line_.push_back(c);
    }
}

void CommandLineReader::clear() {
    line_.clear();
    overflowing_ = false;
}

}  // namespace ostrel::sim
