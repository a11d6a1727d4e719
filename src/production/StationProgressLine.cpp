#include "production/StationProgressLine.h"

namespace ostrel::production {

namespace {
constexpr const char* kClearLine = "\r\x1b[K";
constexpr const char* kCutMark = "...";
}  // namespace

std::string StationProgressLine::LineOf(const std::map<std::string, std::string>& progress) {
    std::string line = "in progress: ";
    bool first = true;
    for (const auto& [port, text] : progress) {
        line += (first ? "" : "; ") + text;
        first = false;
    }
    if (line.size() <= kMaxWidth) return line;
    std::size_t cut = kMaxWidth - std::char_traits<char>::length(kCutMark);
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;  // not inside a UTF-8 letter
    return line.substr(0, cut) + kCutMark;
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
    if (progress_.empty()) return clear();
    err_ << kClearLine << LineOf(progress_) << std::flush;
    drawn_ = true;
}

}  // namespace ostrel::production
