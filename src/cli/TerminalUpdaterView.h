#pragma once
// The updater's view on a terminal: the step texts become lines, the transfer a progress count,
// and message boxes are kept for the command to print. It only records and reports; it never
// calls back into the updater's logic.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cli/ProgressReporter.h"
#include "updater/DrosvelView.h"

namespace ostrel::cli {

class TerminalUpdaterView final : public DrosvelView {
public:
    TerminalUpdaterView(ProgressReporter& progress, std::function<std::string(const char*)> translate)
        : progress_(progress), translate_(std::move(translate)) {}

    std::string Translate(const char* textId) const override { return translate_ ? translate_(textId) : textId; }

    // Step texts and progress are reported only while this is on (during the update itself; the
    // verdict before it is printed by the command).
    void setReporting(bool on) { reporting_ = on; }
    // Called when what the logic shows changes: the command's watchdog counts from the latest call.
    std::function<void()> onActivity;

    void SetCaption(const std::string&) override {}
    void SetVersionTexts(const std::string& hardVersion, const std::string& currSoftVersion,
                         const std::string& newSoftVersion) override;
    void SetInfo(const std::string& text, TDrosvelIcon icon) override;
    void SetUpdateEnabled(bool enabled) override;
    void SetProgress(bool visible, std::int64_t position, std::int64_t maximum) override;
    void ShowMessageBox(const std::string& text, const std::string& caption, int flags) override;
    void ShowWindow() override { activity(); }
    void CloseWindow() override { activity(); }

    const std::vector<std::string>& messages() const { return messages_; }
    const std::string& hardVersion() const { return hardVersion_; }
    const std::string& softVersion() const { return softVersion_; }
    const std::string& newSoftVersion() const { return newSoftVersion_; }

    // "\r" breaks a line in the logic's texts.
    static std::string Lines(const std::string& text);
    // The logic's text as the command line says it: Lines(), with a window's instruction (click
    // its button) said as the command that does the same.
    std::string Said(const std::string& text) const;

private:
    void activity();

    ProgressReporter& progress_;
    std::function<std::string(const char*)> translate_;
    bool reporting_ = false;
    std::string lastInfo_;
    std::int64_t progressMaximum_ = -1;
    std::int64_t lastPosition_ = 0;
    // What the logic showed last, to tell a change from a repetition.
    bool shownVisible_ = false;
    std::int64_t shownPosition_ = -1;
    std::int64_t shownMaximum_ = -1;
    bool updateEnabled_ = false;
    std::vector<std::string> messages_;
    std::string hardVersion_;
    std::string softVersion_;
    std::string newSoftVersion_;
};

}  // namespace ostrel::cli
