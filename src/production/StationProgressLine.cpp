/*
 * Keeps each in-progress button's text by port and redraws a single status line on the error
 * stream. show and forget change that map and then redraw, and clear wipes the line before other
 * output. Nothing is written when the line is inactive, and drawn_ lets clear write only when a
 * line is on screen.
 */
#include "production/StationProgressLine.h"

#include "common/SafeText.h"
#include "production/TerminalLine.h"

namespace ostrel::production {

namespace {
// A carriage return goes back to column 0 and ESC [K erases to the end of the line, so a shorter
// new line leaves none of the old one behind.
constexpr const char* kClearLine = "\r\x1b[K";
}  // namespace

std::string StationProgressLine::LineOf(const std::map<std::string, std::string>& progress, std::size_t columns) {
    std::string line = "in progress: ";
    bool first = true;
    for (const auto& [port, text] : progress) {
        // The std::map yields the entries sorted by port, joined with "; ".
        line += (first ? "" : "; ") + SafeText(text);
        first = false;
    }
    return FitToColumns(line, columns);
}

void StationProgressLine::show(const std::string& port, const std::string& progress) {
    progress_[port] = progress;
    redraw();
}

void StationProgressLine::forget(const std::string& port) {
    progress_.erase(port);
    redraw();
}

void StationProgressLine::clear() {
    if (!active_ || !drawn_) return;
    err_ << kClearLine << std::flush;
    drawn_ = false;
}

void StationProgressLine::redraw() {
    if (!active_) return;
    // With nothing left in progress the line is erased instead of being drawn as "in progress: "
    // alone.
    if (progress_.empty()) return clear();
    err_ << kClearLine << LineOf(progress_, columns_) << std::flush;
    drawn_ = true;
}

}  // namespace ostrel::production
