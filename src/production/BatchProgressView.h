#pragma once
// Progress of a batch on the error stream: on a terminal one line per button, redrawn in place;
// otherwise a plain line whenever a button starts a stage or ends. Nothing when quiet.

#include <ostream>
#include <string>
#include <vector>

#include "production/ButtonJob.h"

namespace ostrel::production {

class BatchProgressView {
public:
    // columns: the terminal's width (0: not known); a terminal line is cut to fit it.
    BatchProgressView(std::ostream& err, bool terminal, bool quiet, std::size_t buttons, std::size_t columns = 0);

    void show(std::size_t index, const ButtonJob& job);

    // One button's line: "PORT: stage rows/39", "PORT: updating, step 1 of 2 (45%)" (the share of
    // the image being sent), or its result. Plain lines leave the share out: they come once a stage.
    static std::string LineOf(const ButtonJob& job, bool withTransfer = true);

private:
    void redraw();

    std::ostream& err_;
    bool terminal_;
    bool quiet_;
    std::size_t columns_;
    std::vector<std::string> lines_;
    std::vector<std::string> stages_;  // the last stage printed per button, for plain lines
    bool drawn_ = false;
};

}  // namespace ostrel::production
