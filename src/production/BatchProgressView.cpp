#include "production/BatchProgressView.h"

#include "common/SafeText.h"
#include "production/ResultTable.h"
#include "production/TerminalLine.h"

namespace ostrel::production {

BatchProgressView::BatchProgressView(std::ostream& err, bool terminal, bool quiet, std::size_t buttons,
                                     std::size_t columns)
    : err_(err), terminal_(terminal), quiet_(quiet), columns_(columns), lines_(buttons), stages_(buttons) {}

std::string BatchProgressView::LineOf(const ButtonJob& job, bool withTransfer) {
    const JobResult& result = job.result();
    // The port and the reason may hold the button's or a registry file's words: shown safe.
    std::string line = SafeText(result.button.portName) + ": ";
    if (job.finished()) {
        line += ResultWord(result) + " (" + SecondsText(result.elapsedMs) + ")";
        if (!result.reason.empty()) line += ": " + SafeText(result.reason);
        return line;
    }
    line += job.stage();
    if (job.rowsDone() > 0) line += " " + std::to_string(job.rowsDone()) + "/" + std::to_string(kParamCount);
    if (withTransfer && job.transferPercent() >= 0) line += " (" + std::to_string(job.transferPercent()) + "%)";
    return line;
}

void BatchProgressView::show(std::size_t index, const ButtonJob& job) {
    if (quiet_ || index >= lines_.size()) return;
    if (terminal_) {
        lines_[index] = FitToColumns(LineOf(job), columns_);
        redraw();
        return;
    }
    // Plain lines: each stage once, and the end.
    const std::string stage = job.finished() ? "end" : job.stage();
    if (stage == stages_[index]) return;
    stages_[index] = stage;
    err_ << LineOf(job, false) << "\n" << std::flush;
}

void BatchProgressView::redraw() {
    // Back to the first button's line, then every line anew (cleared to its end).
    if (drawn_) err_ << "\x1b[" << lines_.size() << "A";
    for (const std::string& line : lines_) err_ << "\r\x1b[K" << line << "\n";
    err_ << std::flush;
    drawn_ = true;
}

}  // namespace ostrel::production
