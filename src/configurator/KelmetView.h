#pragma once
// What the configurator's logic (TKelmetMainForm) shows, and what it reads back from the settings
// controls: the Qt window implements it, and so does a test's recording view. The logic calls
// these from the event loop's thread. Texts are UTF-8. A view reports the user's input to the
// logic (the selections, the boxes of the auto-test frame, the edits' validation); what the logic
// sets through these calls is not reported back as input.

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/MessageBoxStyle.h"

namespace ostrel {

class TAutoTestsFrame;

// The settings pages, by the order of the navigation bar.
enum TKelmetPage : int { kpInfo, kpCommon, kpVoice, kpGprs, kpCsd };

// A settings-file dialog: title, name filter, default suffix, start folder.
struct TFileDialogSettings {
    std::string Title;
    std::string Filter;
    std::string DefaultSuffix;
    std::string InitialDir;
    bool Open = true;  // an open dialog (the file must exist); else a save dialog
};

// The two channel lists: the channels' names in list order, the selected position (-1: none).
struct TChannelLists {
    std::vector<std::string> MainItems;
    int MainIndex = -1;
    bool MainEnabled = true;
    std::vector<std::string> ReserveItems;
    int ReserveIndex = -1;
    bool operator==(const TChannelLists&) const = default;
};

class KelmetView {
public:
    virtual ~KelmetView() = default;

    // The user text with this id in the language the user reads; the id is the Russian text,
    // marked for translation in the context given.
    virtual std::string Translate(const char* /*context*/, const char* textId) const { return textId; }

    virtual void SetCaption(const std::string& caption) = 0;
    // The window starts hidden; shown once the start timer has run.
    virtual void ShowWindow() = 0;

    // ---- Status bar: connection, status text, progress ------------------------------------------
    virtual void ShowConnection(const std::string& text, bool connected) = 0;
    // The status panel's text; error shows it on red until the next text.
    virtual void ShowStatus(const std::string& text, bool error) = 0;
    virtual void ShowProgress(bool visible, int position, int maximum) = 0;

    // ---- Tool items -------------------------------------------------------------------------
    // Read and Write usable or not (they need a connected button).
    virtual void SetReadWriteEnabled(bool enabled) = 0;
    // An operation runs: Read, Write, Open and Save disabled and Cancel shown; or it has ended.
    virtual void SetOperationRunning(bool running) = 0;

    // ---- Info page, pages, messages, files ---------------------------------------------------
    virtual void ShowIdentity(const std::string& model, const std::string& hardVersion,
                              const std::string& softVersion) = 0;
    virtual void ShowPage(TKelmetPage page) = 0;
    // Brings the setting's page to the front and puts the focus on its control.
    virtual void FocusSetting(std::string_view name) = 0;
    // A modal message; returns when the user has dismissed it.
    virtual void ShowMessageBox(const std::string& text, const std::string& caption, int flags) = 0;
    // A modal file dialog; the chosen path, or an empty text when the user cancels.
    virtual std::string ChooseFile(const TFileDialogSettings& dialog) = 0;

    // ---- The settings controls ---------------------------------------------------------------
    // Text edits (the GPRS texts, phone numbers, subscriber number) by their setting's name.
    virtual std::string SettingText(std::string_view name) const = 0;
    virtual void SetSettingText(std::string_view name, const std::string& text) = 0;
    // Spin edits (PORT1 among them) by their setting's name: the committed value.
    virtual int SettingNumber(std::string_view name) const = 0;
    virtual void SetSettingNumber(std::string_view name, int value) = 0;
    virtual void SetSettingEnabled(std::string_view name, bool enabled) = 0;
    // The sound-proof box (BPAL).
    virtual bool SoundProof() const = 0;
    virtual void SetSoundProof(bool checked) = 0;
    // Commits what the user is still typing into any edit: its range correction and its
    // validation (which reaches the logic's handlers) run now.
    virtual void CommitPendingEdits() = 0;

    virtual void ShowWorkProfile(int index) = 0;
    virtual void ShowChannelLists(const TChannelLists& lists) = 0;
    // The auto-test frame (nullptr: none) with its controls' states as they are now. A frame
    // other than the one shown replaces it; the one shown must be let go of before the logic
    // destroys it (ShowAutoTestFrame(nullptr) comes first).
    virtual void ShowAutoTestFrame(TAutoTestsFrame* frame) = 0;
    // The settings the button would not read, marked on their controls.
    virtual void ShowUnreadSettings(const std::set<std::string, std::less<>>& names) = 0;
};

}  // namespace ostrel
