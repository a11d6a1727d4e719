#pragma once
// The station's live progress on a terminal: one status line at the bottom of the error stream,
// naming every button in progress with its stage, redrawn in place. The station's own lines (one
// per served button, its notes) are printed above it: the line is cleared before them and drawn
// again after. Off the terminal, or when quiet, it writes nothing.

#include <map>
#include <ostream>
#include <string>

namespace ostrel::production {

class StationProgressLine {
public:
    // columns: the terminal's width (0: not known); longer lines are cut to fit it.
    StationProgressLine(std::ostream& err, bool active, std::size_t columns = 0)
        : err_(err), active_(active), columns_(columns) {}

    // A button's progress, as BatchProgressView::LineOf gives it.
    void show(const std::string& port, const std::string& progress);
    // The button has been served.
    void forget(const std::string& port);
    // Around any other line written to the terminal.
    void clear();
    void redraw();

    // "in progress: A; B", cut to fit the terminal.
    static std::string LineOf(const std::map<std::string, std::string>& progress, std::size_t columns);

private:
    std::ostream& err_;
    bool active_;
    std::size_t columns_;
    bool drawn_ = false;
    std::map<std::string, std::string> progress_;  // by port
};

}  // namespace ostrel::production
