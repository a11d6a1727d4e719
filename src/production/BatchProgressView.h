#pragma once
// Progress of a batch on the error stream: on a terminal, redrawn in place, one line per button
// while they fit the terminal's height, else a compact form (one summary line and the buttons that
// failed); otherwise a plain line whenever a button starts a stage or ends. Nothing when quiet.

#include <ostream>
#include <string>
#include <vector>

#include "production/ButtonJob.h"

namespace ostrel::production {

// A terminal whose height is not known is taken to have the classic 24 lines.
inline constexpr std::size_t kAssumedTerminalRows = 24;

class BatchProgressView {
public:
    // columns, rows: the terminal's size (0: not known); a terminal line is cut to fit its width,
    // and the drawing keeps one line free for the cursor.
    BatchProgressView(std::ostream& err, bool terminal, bool quiet, std::size_t buttons, std::size_t columns = 0,
                      std::size_t rows = 0);

    void show(std::size_t index, const ButtonJob& job);

    // One button's line: "PORT: stage rows/39", "PORT: updating, step 1 of 2 (45%)" (the share of
    // the image being sent), or its result. Plain lines leave the share out: they come once a stage.
    static std::string LineOf(const ButtonJob& job, bool withTransfer = true);

    // The compact form's summary: "32 buttons: 20 ok, 1 failed; 11 in progress: updating 8,
    // writing settings 3".
    std::string summary() const;

private:
    struct ButtonState {
        std::string line;   // its line as the terminal shows it
        std::string stage;  // its stage up to the first comma; empty until it starts
        bool finished = false;
        bool failed = false;
    };
    bool compact() const;
    // What the terminal shows now, line by line.
    std::vector<std::string> drawing() const;
    void redraw();

    std::ostream& err_;
    bool terminal_;
    bool quiet_;
    std::size_t columns_;
    std::size_t rows_;
    std::vector<ButtonState> buttons_;
    std::vector<std::string> stages_;  // the last stage printed per button, for plain lines
    std::vector<std::string> drawn_;   // what the terminal shows, to draw only what changed
    bool hasDrawn_ = false;
};

}  // namespace ostrel::production
