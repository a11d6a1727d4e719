#pragma once
// What the updater's logic (TDrosvelMainForm) shows, and where: the Qt window implements it, and so
// can a terminal. The logic calls these from the event loop's thread only; none of them may call
// back into the logic. Texts are UTF-8; "\r" inside a text is a line break.

#include <cstdint>
#include <string>

#include "common/MessageBoxStyle.h"

namespace ostrel {

// Icons of the verdict, by index.
enum TDrosvelIcon : int {
    iiFailure = 0,        // red circle, white cross: versions not read, problems after an update
    iiWarning = 1,        // yellow triangle, exclamation mark: older or same release, version unknown
    iiInformation = 2,    // blue circle, white "i": connect the button
    iiImpossible = 3,     // red circle, white bar: the image is for other hardware
    iiOk = 4,             // green circle, white check mark: can update, updating, updated
};
inline constexpr int kDrosvelIconCount = 5;

class DrosvelView {
public:
    virtual ~DrosvelView() = default;

    // The user text with this id in the language the user reads. The id is the Russian text itself
    // (updater/UpdaterTexts.h, marked for Qt's translation tools in the context "UpdaterTexts"), so
    // a view without translations shows it as it is. A format keeps its printf conversions.
    virtual std::string Translate(const char* textId) const { return textId; }

    virtual void SetCaption(const std::string& caption) = 0;
    // The three version fields, as they are to be read (placeholders already applied).
    virtual void SetVersionTexts(const std::string& hardVersion, const std::string& currSoftVersion,
                                 const std::string& newSoftVersion) = 0;
    virtual void SetInfo(const std::string& text, TDrosvelIcon icon) = 0;
    virtual void SetUpdateEnabled(bool enabled) = 0;
    // Progress of the transfer in bytes; shown only while visible.
    virtual void SetProgress(bool visible, std::int64_t position, std::int64_t maximum) = 0;
    // A modal message; returns when the user has dismissed it.
    virtual void ShowMessageBox(const std::string& text, const std::string& caption, int flags) = 0;
    // A modal yes/no question; true when the user answered yes. A view that cannot ask (a terminal
    // without a user) answers no, so nothing is done on a guess.
    virtual bool AskQuestion(const std::string& /*text*/, const std::string& /*caption*/) { return false; }
    // A cancelled update has ended: the button's state is in the info text.
    virtual void CancelEnded() {}
    // The window starts hidden; shown once the start-up checks passed.
    virtual void ShowWindow() = 0;
    // Closes the window, which ends the program (the owner then destroys the logic).
    virtual void CloseWindow() = 0;
};

}  // namespace ostrel
