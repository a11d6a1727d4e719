#pragma once
// A DrosvelView that remembers what it was told: the current state of every control, every info
// text in order, and the message boxes.

#include <cstdint>
#include <string>
#include <vector>

#include "updater/DrosvelView.h"

namespace ostrel::testing {

struct MessageBoxCall {
    std::string text;
    std::string caption;
    int flags = 0;
};

class RecordingView final : public DrosvelView {
public:
    std::string caption;
    std::string hardVersion, currSoftVersion, newSoftVersion;
    std::string info;
    TDrosvelIcon icon = iiInformation;
    bool updateEnabled = false;
    bool progressVisible = false;
    std::int64_t progressPosition = 0;
    std::int64_t progressMaximum = 0;
    bool shown = false;
    bool closed = false;
    std::vector<std::string> infoHistory;  // each distinct text once, in the order it appeared
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<std::string> questions;
    bool answerYes = false;  // what the user answers to every question
    int cancelsEnded = 0;

    void SetCaption(const std::string& text) override { caption = text; }
    void SetVersionTexts(const std::string& hard, const std::string& soft, const std::string& fresh) override {
        hardVersion = hard;
        currSoftVersion = soft;
        newSoftVersion = fresh;
    }
    void SetInfo(const std::string& text, TDrosvelIcon index) override {
        if (infoHistory.empty() || infoHistory.back() != text) infoHistory.push_back(text);
        info = text;
        icon = index;
    }
    void SetUpdateEnabled(bool enabled) override { updateEnabled = enabled; }
    void SetProgress(bool visible, std::int64_t position, std::int64_t maximum) override {
        progressVisible = visible;
        progressPosition = position;
        progressMaximum = maximum;
    }
    void ShowMessageBox(const std::string& text, const std::string& boxCaption, int flags) override {
        messageBoxes.push_back({text, boxCaption, flags});
    }
    bool AskQuestion(const std::string& text, const std::string&) override {
        questions.push_back(text);
        return answerYes;
    }
    void CancelEnded() override { ++cancelsEnded; }
    void ShowWindow() override { shown = true; }
    void CloseWindow() override { closed = true; }
};

}  // namespace ostrel::testing
