#pragma once
// Progress of a long operation on the error stream: a bar redrawn in place on a terminal, a line
// every few percent otherwise, nothing with --quiet. Results and errors do not go through here.

#include <ostream>
#include <string>

namespace ostrel::cli {

class ProgressReporter {
public:
    ProgressReporter(std::ostream& err, bool terminal, bool quiet);
    ~ProgressReporter();
    ProgressReporter(const ProgressReporter&) = delete;
    ProgressReporter& operator=(const ProgressReporter&) = delete;

    // A count from 0 to total under a label ("reading settings", "rows"); replaces a running one.
    void start(const std::string& label, long total, const std::string& unit);
    void update(long done);
    // Ends the running count (the bar's line is closed).
    void finish();
    // A line of its own, such as a step of an update.
    void note(const std::string& text);

private:
    void draw();

    std::ostream& err_;
    bool terminal_;
    bool quiet_;
    bool running_ = false;
    std::string label_;
    std::string unit_;
    long total_ = 0;
    long done_ = 0;
    int lastStepShown_ = -1;
};

}  // namespace ostrel::cli
