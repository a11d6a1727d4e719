#pragma once
// One button's firmware update in a batch or at the station: the updater's logic (the same step
// machine as the window and `ostrel update`) with a view of its own, watched from the event loop
// instead of a wait, so that several buttons are updated side by side. It reads the versions,
// updates when the images are for this button (with ifNewer only when they are newer than what it
// runs), and ends with an outcome, a reason and the versions before and after.

#include <functional>
#include <memory>
#include <string>

#include "production/Outcome.h"
#include "updater/DrosvelMainForm.h"

namespace ostrel::production {

struct UpdatePlan {
    std::string imagesDir;     // Base.bin, UBoot.bin and Boot.bin, ends with a separator
    std::string logDir;        // the updater's logs, ends with a separator
    std::string trafficLog;    // the traffic log to use; empty: the updater's own
    bool ignoreHwVersion = false;
    bool ifNewer = false;      // a button that runs the images' version (or a newer one) is left alone
    bool allowDowngrade = false;  // without it a button that runs newer software than the images is left alone
    firmware::BundleTrust trust = {};  // the keys the images' release must be signed with
    // The updater's texts in the user's language (the reasons quote them); empty: as they are.
    std::function<std::string(const char* textId)> translate;
};

// Whether the update would install older software than the button's main program runs (by the
// verdict's own comparison). A button in its boot-loader updater runs no version to compare.
bool InstallsOlderSoftware(const TDrosvelMainForm& form);
// Why an update that would install older software than the button runs was not started.
std::string DowngradeRefusal(const TDrosvelMainForm& form);

class ButtonUpdate {
public:
    ButtonUpdate(EventLoop& loop, SerialPortFactory portFactory, std::unique_ptr<DeviceSource> source,
                 PresentDevice button, UpdatePlan plan);
    ~ButtonUpdate();
    ButtonUpdate(const ButtonUpdate&) = delete;
    ButtonUpdate& operator=(const ButtonUpdate&) = delete;

    // Raised when the stage, the transfer's progress or the end changes.
    std::function<void()> onChange;

    void start();
    // Ctrl-C: a running transfer is cancelled the XMODEM way and the button left in a state the
    // next update can finish from; the update then ends Refused with the state in its reason.
    void cancel();

    bool finished() const { return finished_; }
    Outcome outcome() const { return outcome_; }
    const std::string& reason() const { return reason_; }
    bool upToDate() const { return upToDate_; }  // ifNewer and nothing to do
    bool cancelled() const { return cancelled_; }
    const std::string& hardVersion() const { return hardVersion_; }
    const std::string& softwareBefore() const { return softwareBefore_; }
    const std::string& softwareAfter() const { return softwareAfter_; }
    const std::string& imagesVersion() const { return imagesVersion_; }
    const std::string& stage() const { return stage_; }
    std::int64_t bytesDone() const { return bytesDone_; }
    std::int64_t bytesTotal() const { return bytesTotal_; }

private:
    class View;
    enum class Phase { Handshake, GivingBack, Updating, Cancelling, Done };

    void look();
    void lookAtHandshake();
    void lookAtUpdate();
    void giveBack(Outcome outcome, const std::string& reason);
    void end(Outcome outcome, const std::string& reason);
    void activity();
    std::string infoLine() const;

    EventLoop& loop_;
    PresentDevice button_;
    UpdatePlan plan_;
    std::unique_ptr<DeviceSource> source_;
    std::unique_ptr<View> view_;
    std::unique_ptr<TDrosvelMainForm> form_;
    Timer lookTimer_;
    OneShot stallTimer_;
    OneShot giveBackTimer_;
    Phase phase_ = Phase::Handshake;
    bool stalled_ = false;
    bool giveBackTimedOut_ = false;
    bool cancelRequested_ = false;
    bool cancelled_ = false;
    bool finished_ = false;
    bool upToDate_ = false;
    Outcome outcome_ = Outcome::Done;
    Outcome pendingOutcome_ = Outcome::Done;
    std::string pendingReason_;
    std::string reason_;
    std::string hardVersion_;
    std::string softwareBefore_;
    std::string softwareAfter_;
    std::string imagesVersion_;
    std::string stage_;
    std::int64_t bytesDone_ = 0;
    std::int64_t bytesTotal_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ostrel::production
