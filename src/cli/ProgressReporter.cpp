/*
 * Shows progress for one count at a time on the error stream. start() resets the count and draws
 * it, update() clamps the count and redraws, and finish() closes a terminal bar's line. note()
 * prints a line of its own between redraws. start() and the destructor both call finish(), so a
 * running bar's line is closed before a new count begins or the reporter goes away.
 */
#include "cli/ProgressReporter.h"

#include <algorithm>

#include "cli/CliTimings.h"
#include "common/SafeText.h"

namespace ostrel::cli {

ProgressReporter::ProgressReporter(std::ostream& err, bool terminal, bool quiet)
    : err_(err), terminal_(terminal), quiet_(quiet) {}

ProgressReporter::~ProgressReporter() { finish(); }

void ProgressReporter::start(const std::string& label, long total, const std::string& unit) {
    finish();
    running_ = true;
    label_ = label;
    unit_ = unit;
    // A negative total is treated as zero, which draw() shows as 100 percent.
    total_ = std::max(total, 0L);
    done_ = 0;
    lastStepShown_ = -1;
    draw();
}

void ProgressReporter::update(long done) {
    if (!running_) return;
    // start() makes total_ at least zero, which std::clamp needs as its upper bound; with a total
    // of zero, done stays 0.
    done_ = std::clamp(done, 0L, total_);
    draw();
}

void ProgressReporter::finish() {
    if (!running_) return;
    running_ = false;
    if (!quiet_ && terminal_) err_ << "\n" << std::flush;
}

void ProgressReporter::note(const std::string& text) {
    if (quiet_) return;
    // On a terminal a running bar has no line end yet, so one is written first, and the bar is
    // redrawn below the note.
    if (running_ && terminal_) err_ << "\n";
    err_ << SafeLines(text) << "\n" << std::flush;  // the updater's texts quote versions
    if (running_ && terminal_) draw();
}

void ProgressReporter::draw() {
    if (quiet_) return;
    // For example, 37 of 200 gives 3700 / 200 = 18 percent; a total of zero shows as complete.
    const int percent = total_ > 0 ? static_cast<int>(done_ * 100 / total_) : 100;
    const std::string count = std::to_string(done_) + "/" + std::to_string(total_) + " " + unit_;
    if (terminal_) {
        // "\r" moves back to the start of the line, so each draw overwrites the last; filled plus
        // the dots always equals kProgressBarWidth.
        const int filled = percent * kProgressBarWidth / 100;
        err_ << "\r" << label_ << " [" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(kProgressBarWidth - filled), '.') << "] " << count
             << std::flush;
        return;
    }
    // Without a terminal: the start, every few percent, and the end.
    const int step = percent / kPlainProgressStepPercent;
    // start() sets lastStepShown_ to -1, and done_ is never negative, so step is at least 0 and
    // the first draw always prints a line.
    if (step == lastStepShown_) return;
    lastStepShown_ = step;
    err_ << label_ << ": " << count << "\n" << std::flush;
}

}  // namespace ostrel::cli
