/*
 * Shows each button job's progress on the error stream. On a terminal, show() records the job's
 * line, its stage and whether it failed in that button's ButtonState, and redraw() rebuilds the
 * whole picture through drawing(). drawing() lists every button, or the compact summary with the
 * failures when the buttons and the cursor's line do not fit the rows. The picture is rewritten by
 * moving the cursor back up over the lines last drawn. Without a terminal, show() prints a line
 * only when a button's stage text differs from the last one printed for it.
 */
#include "production/BatchProgressView.h"

#include <map>

#include "common/SafeText.h"
#include "production/ResultTable.h"
#include "production/TerminalLine.h"

namespace ostrel::production {

BatchProgressView::BatchProgressView(std::ostream& err, bool terminal, bool quiet, std::size_t buttons,
                                     std::size_t columns, std::size_t rows)
    : err_(err),
      terminal_(terminal),
      quiet_(quiet),
      columns_(columns),
      rows_(rows == 0 ? kAssumedTerminalRows : rows),
      buttons_(buttons),
      stages_(buttons) {}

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
    // Until the first row is done no count is shown; after that the line reads, for example,
    // "reading the settings 12/" followed by the row count.
    if (job.rowsDone() > 0) line += " " + std::to_string(job.rowsDone()) + "/" + std::to_string(kParamCount);
    if (withTransfer && job.transferPercent() >= 0) line += " (" + std::to_string(job.transferPercent()) + "%)";
    return line;
}

void BatchProgressView::show(std::size_t index, const ButtonJob& job) {
    if (quiet_ || index >= buttons_.size()) return;
    if (terminal_) {
        ButtonState& state = buttons_[index];
        state.line = FitToColumns(LineOf(job), columns_);
        // "updating, step 1 of 2" is kept as "updating", so the summary counts every step of a
        // stage together.
        state.stage = job.stage().substr(0, job.stage().find(','));
        state.finished = job.finished();
        // A finished job whose outcome is anything but Done counts as failed; summary() counts a
        // finished button that has not failed as ok.
        state.failed = job.finished() && job.result().outcome != Outcome::Done;
        redraw();
        return;
    }
    // Plain lines: each stage once, and the end.
    const std::string stage = job.finished() ? "end" : job.stage();
    // stages_ starts with empty strings, so each button's first stage is always printed.
    if (stage == stages_[index]) return;
    stages_[index] = stage;
    err_ << LineOf(job, false) << "\n" << std::flush;
}

// With 24 rows, 23 buttons fit as lines with one line left for the cursor; 24 buttons switch to
// the compact form.
bool BatchProgressView::compact() const { return buttons_.size() + 1 > rows_; }

std::string BatchProgressView::summary() const {
    std::size_t ok = 0, failed = 0, running = 0;
    std::map<std::string, std::size_t> stages;
    for (const ButtonState& button : buttons_) {
        if (button.failed) ++failed;
        else if (button.finished) ++ok;
        else {
            ++running;
            if (!button.stage.empty()) ++stages[button.stage];
        }
    }
    std::string text = std::to_string(buttons_.size()) + " buttons: " + std::to_string(ok) + " ok, " +
                       std::to_string(failed) + " failed";
    if (running == 0) return text;
    text += "; " + std::to_string(running) + " in progress";
    std::string separator = ": ";
    for (const auto& [stage, count] : stages) {
        text += separator + stage + " " + std::to_string(count);
        separator = ", ";
    }
    return text;
}

std::vector<std::string> BatchProgressView::drawing() const {
    std::vector<std::string> lines;
    if (!compact()) {
        for (const ButtonState& button : buttons_) lines.push_back(button.line);
        return lines;
    }
    // The summary, then the failures (what needs the technician), as many as fit.
    lines.push_back(FitToColumns(summary(), columns_));
    // The room is the rows minus the summary line and the cursor's line. With 24 rows the room is
    // 22: failures 1 to 21 are listed. From the 22nd failure on, one line gives the rest, so 30
    // failures show 21 lines and "... and 9 more".
    const std::size_t room = rows_ - 2;
    std::size_t failures = 0;
    for (const ButtonState& button : buttons_) {
        if (!button.failed) continue;
        if (++failures < room) lines.push_back(button.line);
    }
    if (failures >= room) lines.push_back("... and " + std::to_string(failures - room + 1) + " more failed (the table follows)");
    return lines;
}

void BatchProgressView::redraw() {
    const std::vector<std::string> lines = drawing();
    // A transfer's every block would otherwise redraw every line: only a change is drawn.
    if (hasDrawn_ && lines == drawn_) return;
    // Back to the first line drawn, then every line anew (cleared to its end).
    if (hasDrawn_ && !drawn_.empty()) err_ << "\x1b[" << drawn_.size() << "A";
    // The carriage return and ESC [ K clear the old line to its end, so a shorter new line leaves
    // no tail of the old one.
    for (const std::string& line : lines) err_ << "\r\x1b[K" << line << "\n";
    err_ << std::flush;
    drawn_ = lines;
    hasDrawn_ = true;
}

}  // namespace ostrel::production
