/*
 * Every override stores its arguments in public fields, so a test can both set what the logic
 * reads back (texts, numbers, soundProof, chosenPath) and check what the logic last showed.
 * Setting reads fall back to an empty string or 0 for a name never set. Enabling and disabling is
 * kept only as the set of names currently disabled. Nothing checks names, pages or frames; the
 * view simply holds whatever it was last given.
 */
#pragma once
// A KelmetView that remembers what it was told: the current state of every control, the status
// texts in order, the message boxes and the file dialogs. A test plays the user through it: it
// types into the settings controls (TypeText, TypeNumber) and answers the dialogs (chosenPath).

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "configurator/AutoTests.h"
#include "configurator/KelmetView.h"

namespace ostrel::testing {

// One recorded ShowMessageBox call, kept whole so a test can check the text, caption and flags of
// each box in the order they came.
struct MessageBoxCall {
    std::string text;
    std::string caption;
    int flags = 0;
};

class RecordingView final : public KelmetView {
public:
    std::string caption;
    bool shown = false;
    std::string connection;
    bool connected = false;
    std::string status;
    bool statusError = false;
    std::vector<std::string> statusHistory;  // each distinct text once, in the order it appeared
    bool progressVisible = false;
    int progressPosition = 0;
    int progressMaximum = 0;
    bool readWriteEnabled = true;
    bool operationRunning = false;
    std::string model, hardVersion, softVersion;
    TKelmetPage page = kpInfo;
    std::string focusedSetting;
    std::vector<MessageBoxCall> messageBoxes;
    std::vector<TFileDialogSettings> dialogs;
    std::string chosenPath;  // what the file dialog returns (empty: cancelled)
    // The std::less<> comparator lets a string_view name be found without building a std::string.
    // A name that is absent reads as empty text.
    std::map<std::string, std::string, std::less<>> texts;
    // Uses the same transparent lookup as texts. A missing name reads as 0.
    std::map<std::string, int, std::less<>> numbers;
    // Every control starts enabled, because this set starts empty.
    std::set<std::string, std::less<>> disabled;
    bool soundProof = false;
    // Stays -1 until ShowWorkProfile is called, so a test can tell that no profile was shown.
    int workProfile = -1;
    TChannelLists channels;
    TAutoTestsFrame* frame = nullptr;
    int framesShown = 0;  // how often a new frame replaced the shown one
    std::set<std::string, std::less<>> unread;

    void SetCaption(const std::string& text) override { caption = text; }
    void ShowWindow() override { shown = true; }
    void ShowConnection(const std::string& text, bool isConnected) override {
        connection = text;
        connected = isConnected;
    }
    void ShowStatus(const std::string& text, bool error) override {
        // An empty text, or a repeat of the latest entry, is not added. Showing A, A, "", B
        // records A, B. A text that returns after another one is added again, so A, B, A records
        // three entries.
        if (!text.empty() && (statusHistory.empty() || statusHistory.back() != text)) statusHistory.push_back(text);
        status = text;
        statusError = error;
    }
    void ShowProgress(bool visible, int position, int maximum) override {
        progressVisible = visible;
        progressPosition = position;
        progressMaximum = maximum;
    }
    void SetReadWriteEnabled(bool enabled) override { readWriteEnabled = enabled; }
    void SetOperationRunning(bool running) override { operationRunning = running; }
    void ShowIdentity(const std::string& m, const std::string& hard, const std::string& soft) override {
        model = m;
        hardVersion = hard;
        softVersion = soft;
    }
    void ShowPage(TKelmetPage p) override { page = p; }
    void FocusSetting(std::string_view name) override { focusedSetting = name; }
    void ShowMessageBox(const std::string& text, const std::string& boxCaption, int flags) override {
        messageBoxes.push_back({text, boxCaption, flags});
    }
    std::string ChooseFile(const TFileDialogSettings& dialog) override {
        dialogs.push_back(dialog);
        return chosenPath;
    }
    std::string SettingText(std::string_view name) const override {
        const auto it = texts.find(name);
        return it == texts.end() ? std::string() : it->second;
    }
    // Creates the entry if it is missing, so a test may also call it to put in a value the logic
    // will read.
    void SetSettingText(std::string_view name, const std::string& text) override { texts[std::string(name)] = text; }
    int SettingNumber(std::string_view name) const override {
        const auto it = numbers.find(name);
        return it == numbers.end() ? 0 : it->second;
    }
    void SetSettingNumber(std::string_view name, int value) override { numbers[std::string(name)] = value; }
    // Erasing a name that is absent, or inserting one already present, has no effect, so repeated
    // calls with the same flag leave the set unchanged.
    void SetSettingEnabled(std::string_view name, bool enabled) override {
        if (enabled)
            disabled.erase(std::string(name));
        else
            disabled.insert(std::string(name));
    }
    bool SoundProof() const override { return soundProof; }
    void SetSoundProof(bool checked) override { soundProof = checked; }
    // Nothing is pending here, because tests write straight into texts and numbers.
    void CommitPendingEdits() override {}
    void ShowWorkProfile(int index) override { workProfile = index; }
    void ShowChannelLists(const TChannelLists& lists) override { channels = lists; }
    void ShowAutoTestFrame(TAutoTestsFrame* shownFrame) override {
        // Counts only a non-null frame that differs from the one held. Passing the same frame
        // again, or nullptr, is not counted, although nullptr still clears frame.
        if (shownFrame && shownFrame != frame) ++framesShown;
        frame = shownFrame;
    }
    void ShowUnreadSettings(const std::set<std::string, std::less<>>& names) override { unread = names; }

    std::string MainChannel() const { return NameAt(channels.MainItems, channels.MainIndex); }
    std::string ReserveChannel() const { return NameAt(channels.ReserveItems, channels.ReserveIndex); }

private:
    // A negative index, or one at or past the end, gives an empty string instead of reading
    // outside the vector.
    static std::string NameAt(const std::vector<std::string>& items, int index) {
        return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)] : "";
    }
};

}  // namespace ostrel::testing
