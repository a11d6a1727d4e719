#include "cli/TerminalUpdaterView.h"

#include <cctype>
#include <cstdlib>

#include "updater/UpdaterTexts.h"

namespace ostrel::cli {

namespace {
constexpr char kLogicLineBreak = '\r';

constexpr const char* kIndentOfSteps = "          ";  // the step texts indent "Шаг" for the window

// Every run of digits as one '#': "до 19 с" and "до 18 с" read the same.
std::string DigitsAsHash(const std::string& text) {
    std::string kept;
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) kept += c;
        else if (kept.empty() || kept.back() != '#') kept += '#';
    }
    return kept;
}

// The first number in a line (-1 when there is none).
long FirstNumber(const std::string& line) {
    const std::size_t at = line.find_first_of("0123456789");
    return at == std::string::npos ? -1 : std::strtol(line.c_str() + at, nullptr, 10);
}

// The same text a second later in a wait that counts its seconds down: only the number of its last
// line changed, and it went down (a step's number on that line goes up).
bool CountdownTick(const std::string& before, const std::string& now) {
    const std::size_t lastBefore = before.rfind('\n');
    const std::size_t lastNow = now.rfind('\n');
    const std::string headBefore = lastBefore == std::string::npos ? "" : before.substr(0, lastBefore);
    const std::string headNow = lastNow == std::string::npos ? "" : now.substr(0, lastNow);
    const std::string tailBefore = lastBefore == std::string::npos ? before : before.substr(lastBefore + 1);
    const std::string tailNow = lastNow == std::string::npos ? now : now.substr(lastNow + 1);
    return lastNow != std::string::npos && headBefore == headNow && tailBefore != tailNow &&
           DigitsAsHash(tailBefore) == DigitsAsHash(tailNow) && FirstNumber(tailNow) < FirstNumber(tailBefore);
}

}  // namespace

std::string TerminalUpdaterView::Lines(const std::string& text) {
    std::string lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(kLogicLineBreak, start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (line.rfind(kIndentOfSteps, 0) == 0) line.erase(0, line.find_first_not_of(' '));
        if (!line.empty()) lines += (lines.empty() ? "" : "\n") + line;
        start = end + 1;
    }
    return lines;
}

std::string TerminalUpdaterView::Said(const std::string& text) const {
    // The cut-off update's text: its first line says what happened, its second which button of
    // the window finishes it.
    if (text == Translate(updater_texts::kUpdaterImageFound))
        return Lines(text.substr(0, text.find(kLogicLineBreak))) + "\nostrel update --yes finishes it.";
    return Lines(text);
}

void TerminalUpdaterView::activity() {
    if (onActivity) onActivity();
}

// Only a change counts as a sign of life: a logic that shows the same again and again (a search
// for a button that never comes back polls every few seconds) must not hold off the watchdog.
void TerminalUpdaterView::SetVersionTexts(const std::string& hardVersion, const std::string& currSoftVersion,
                                          const std::string& newSoftVersion) {
    if (hardVersion == hardVersion_ && currSoftVersion == softVersion_ && newSoftVersion == newSoftVersion_) return;
    hardVersion_ = hardVersion;
    softVersion_ = currSoftVersion;
    newSoftVersion_ = newSoftVersion;
    activity();
}

void TerminalUpdaterView::SetUpdateEnabled(bool enabled) {
    if (enabled == updateEnabled_) return;
    updateEnabled_ = enabled;
    activity();
}

void TerminalUpdaterView::SetInfo(const std::string& text, TDrosvelIcon) {
    if (text == lastInfo_) return;
    activity();
    const std::string before = Said(lastInfo_);
    lastInfo_ = text;
    // A countdown's tick is not printed again: a log must not get the step text every second.
    if (reporting_ && !CountdownTick(before, Said(text))) progress_.note(Said(text));
}

void TerminalUpdaterView::SetProgress(bool visible, std::int64_t position, std::int64_t maximum) {
    if (visible == shownVisible_ && position == shownPosition_ && maximum == shownMaximum_) return;
    activity();
    shownVisible_ = visible;
    shownPosition_ = position;
    shownMaximum_ = maximum;
    if (!reporting_ || !visible || maximum <= 0) return;
    // A new image: another size, or the count starting again.
    if (maximum != progressMaximum_ || position < lastPosition_) {
        progressMaximum_ = maximum;
        progress_.start("sending image", static_cast<long>(maximum), "bytes");
        // The logic gives the next image's size before its count starts again: a count that still
        // stands where the image before ended is not this image's.
        if (position == lastPosition_ && position > 0) {
            lastPosition_ = 0;
            return;
        }
    }
    lastPosition_ = position;
    progress_.update(static_cast<long>(position));
}

void TerminalUpdaterView::ShowMessageBox(const std::string& text, const std::string&, int) {
    messages_.push_back(text);
    activity();
}

}  // namespace ostrel::cli
