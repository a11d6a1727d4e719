/*
 * Drives one button's firmware update through a TDrosvelMainForm logic, which reports only through
 * its DrosvelView. The View records what is shown and calls activity() on each change; look() then
 * reads the form's state from the loop and moves through Handshake, Updating or Cancelling,
 * GivingBack and Done. lookTimer_ polls look() on its own, and stallTimer_ is restarted by every
 * sign of life. A refusal before anything is written goes through giveBack(), which returns the
 * button to its main program and waits for that or giveBackTimer_. Every path ends in end(), which
 * stops all timers and raises onChange once more.
 */
#include "production/ButtonUpdate.h"

#include <algorithm>
#include <vector>

#include "common/FirmwareImage.h"
#include "production/UpdateTimings.h"
#include "updater/UpdaterTexts.h"

namespace ostrel::production {

namespace texts = updater_texts;

namespace {
// The logic's texts break lines with "\r"; a result holds one line.
std::string OneLine(const std::string& text) {
    // Joins lines with "; " and squeezes runs of spaces, so "Line A\r\n  Line B  " becomes "Line
    // A; Line B". The first break adds "; ", the second sees the trailing space and adds nothing,
    // and the final trim removes the last space.
    std::string line;
    for (const char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty() && line.back() != ' ') line += "; ";
            continue;
        }
        if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
        line += c;
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == ';')) line.pop_back();
    return line;
}
}  // namespace

// Records what the logic shows and tells the owner; never calls back into the logic.
class ButtonUpdate::View final : public DrosvelView {
public:
    View(std::function<void()> activity, std::function<std::string(const char*)> translate)
        : activity_(std::move(activity)), translate_(std::move(translate)) {}

    // Without a translator the text id is returned as it is.
    std::string Translate(const char* textId) const override { return translate_ ? translate_(textId) : textId; }
    void SetCaption(const std::string&) override {}
    // Only a change is a sign of life: a search that polls for a button that never comes back
    // shows the same again and again, and must not hold off the stall watchdog.
    void SetVersionTexts(const std::string& hard, const std::string& soft, const std::string& next) override {
        changed(versions_, hard + "\n" + soft + "\n" + next);
    }
    void SetInfo(const std::string& text, TDrosvelIcon) override { changed(info_, text); }
    void SetUpdateEnabled(bool enabled) override { changed(enabled_, enabled ? "1" : "0"); }
    void SetProgress(bool visible, std::int64_t position, std::int64_t maximum) override {
        // Hidden progress reads as 0 of 0, which bytesTotal() then shows as no transfer.
        done = visible ? position : 0;
        total = visible ? maximum : 0;
        changed(progress_, std::to_string(visible) + " " + std::to_string(position) + " " + std::to_string(maximum));
    }
    // Messages always count as activity, even when the same text repeats.
    void ShowMessageBox(const std::string& text, const std::string&, int) override {
        messages.push_back(OneLine(text));
        activity_();
    }
    void ShowWindow() override { activity_(); }
    void CloseWindow() override { activity_(); }

    std::vector<std::string> messages;
    std::int64_t done = 0;
    std::int64_t total = 0;

private:
    void changed(std::string& shown, const std::string& now) {
        // An unchanged value is no sign of life and does not restart the stall watchdog.
        if (shown == now) return;
        shown = now;
        activity_();
    }

    std::function<void()> activity_;
    std::function<std::string(const char*)> translate_;
    std::string versions_;
    std::string info_;
    std::string enabled_;
    std::string progress_;
};

bool InstallsOlderSoftware(const TDrosvelMainForm& form) {
    // A button running the updater image has no main-program version to compare, so it never
    // counts as a downgrade.
    return !form.RunsUpdaterImage && CheckSoftVersion(form.SoftVersionText, form.NewSoftVersionText) == kReferenceIsOlder;
}

std::string DowngradeRefusal(const TDrosvelMainForm& form) {
    return "the images (" + form.NewSoftVersionText + ") are older than the button's software (" +
           form.SoftVersionText + "): nothing was changed; --allow-downgrade installs them";
}

ButtonUpdate::ButtonUpdate(EventLoop& loop, SerialPortFactory portFactory, std::unique_ptr<DeviceSource> source,
                           PresentDevice button, UpdatePlan plan)
    : loop_(loop),
      button_(std::move(button)),
      plan_(std::move(plan)),
      source_(std::move(source)),
      lookTimer_(loop, kUpdateLookMs),
      stallTimer_(loop),
      giveBackTimer_(loop) {
    // The view is made first because the form is given a reference to it.
    view_ = std::make_unique<View>([this] { activity(); }, plan_.translate);
    TDrosvelEnvironment environment;
    environment.Loop = &loop_;
    environment.PortFactory = std::move(portFactory);
    environment.Source = source_.get();
    environment.ImagesDir = plan_.imagesDir;
    environment.LogDir = plan_.logDir;
    if (plan_.ignoreHwVersion) environment.Arguments.push_back(kIgnoreHWVersionSwitch);
    environment.Trust = plan_.trust;
    form_ = std::make_unique<TDrosvelMainForm>(environment, *view_);
    lookTimer_.OnTimer = [this] { look(); };
}

ButtonUpdate::~ButtonUpdate() {
    *alive_ = false;
    // The timer stops before the form goes, so no timed look() reaches a destroyed form; alive_
    // makes posted looks return at once.
    lookTimer_.stop();
    form_.reset();
    source_->onDeviceChange = nullptr;
}

void ButtonUpdate::activity() {
    if (finished_) return;
    // The handshake has its own connect deadline; afterwards each quiet period may last
    // kUpdateStallMs before the update counts as stalled.
    stallTimer_.start(phase_ == Phase::Handshake ? kConnectDeadlineMs : kUpdateStallMs, [this] {
        stalled_ = true;
        look();
    });
    // The logic is in the middle of a call: what it shows is looked at from the loop.
    loop_.post([this, alive = alive_] {
        if (*alive) look();
    });
}

void ButtonUpdate::start() {
    stage_ = "reading the versions";
    if (onChange) onChange();
    form_->OnFormCreate();
    // The form's controller is touched only after OnFormCreate has run.
    if (!plan_.trafficLog.empty()) form_->Controller->SetControllerLogFileName(plan_.trafficLog);
    form_->Controller->TagTrafficLog = true;  // several buttons may share the log
    lookTimer_.start();
    activity();
}

void ButtonUpdate::cancel() {
    if (finished_ || cancelRequested_) return;
    cancelRequested_ = true;
    // Looked at at once, so that a cancel during the handshake gives the button back without
    // waiting for the timer.
    look();
}

std::string ButtonUpdate::infoLine() const { return OneLine(form_->InfoText); }

void ButtonUpdate::look() {
    if (finished_) return;
    const TDrosvelMainForm& f = *form_;
    hardVersion_ = f.HardVersionText;
    // The version is taken only in Handshake, so the new version shown later does not overwrite
    // the old one.
    if (phase_ == Phase::Handshake) softwareBefore_ = f.SoftVersionText;  // before the update only
    imagesVersion_ = f.NewSoftVersionText;
    // Compares the view's byte counts with the last ones seen; onChange is raised for a change
    // only while the update has not ended.
    const bool progressed = view_->done != bytesDone_ || view_->total != bytesTotal_;
    bytesDone_ = view_->done;
    bytesTotal_ = view_->total;
    switch (phase_) {
        case Phase::Handshake: lookAtHandshake(); break;
        case Phase::GivingBack:
            // Ends with the outcome giveBack kept, once the main program is back or its timer has
            // run out.
            if (!form_->ReturningToMainProgram || giveBackTimedOut_) end(pendingOutcome_, pendingReason_);
            break;
        case Phase::Updating:
        case Phase::Cancelling: lookAtUpdate(); break;
        case Phase::Done: break;
    }
    if (progressed && !finished_ && onChange) onChange();
}

void ButtonUpdate::lookAtHandshake() {
    TDrosvelMainForm& f = *form_;
    // The checks run in this order: a cancel, a closed window, a refused boot loader, no answer,
    // then the stall watchdog.
    if (cancelRequested_) return giveBack(Outcome::Refused, "interrupted before the update; nothing was written");
    if (f.WindowClosed) {
        std::string reason;
        for (const std::string& message : view_->messages) reason += (reason.empty() ? "" : "; ") + message;
        // All messages shown so far are joined into the reason.
        return end(Outcome::Refused, reason.empty() ? "the images cannot be used" : reason);
    }
    // The logic shows its texts in the view's language.
    if (f.WindowShown && f.InfoText == view_->Translate(texts::kBootLoaderRefused)) return end(Outcome::Refused, infoLine());
    if (f.InfoText == view_->Translate(texts::kNoAnswer)) return end(Outcome::NoAnswer, "no answer from the button on " + button_.portName);
    if (stalled_) {
        const bool found = f.Controller->DeviceState.has(dsFound);
        // A stall with the button found means it stopped answering; without dsFound it was never
        // reached.
        return end(found ? Outcome::NoAnswer : Outcome::Gone,
                   found ? "no answer from the button on " + button_.portName
                         : "the button on " + button_.portName + " could not be reached");
    }
    // Waits until the window is shown and the device is ready before any decision.
    if (!(f.WindowShown && f.DeviceReady)) return;

    softwareBefore_ = f.SoftVersionText;
    // The same rule as ButtonJob::runsImagesVersion; the reason tells the same release apart from
    // a newer one.
    if (plan_.ifNewer && !f.RunsUpdaterImage && !f.SoftVersionText.empty() &&
        CheckSoftVersion(f.SoftVersionText, f.NewSoftVersionText) != kReferenceIsNewer) {
        upToDate_ = true;
        softwareAfter_ = softwareBefore_;
        return giveBack(Outcome::Done, CheckSoftVersion(f.SoftVersionText, f.NewSoftVersionText) == kSameRelease
                                           ? "already up to date"
                                           : "already up to date (runs a newer version than the images')");
    }
    if (!f.UpdateButtonEnabled) return giveBack(Outcome::Refused, infoLine());
    if (!plan_.allowDowngrade && InstallsOlderSoftware(f)) return giveBack(Outcome::Refused, DowngradeRefusal(f));
    phase_ = Phase::Updating;
    stage_ = "updating";
    if (onChange) onChange();
    // Not from inside the logic: look() runs from the loop (a timer or a posted call).
    f.OnUpdateButtonClick();
    // The update did not begin, so the button is given back untouched; an unknown hardware version
    // gets a hint about the switch.
    if (!f.UpdateInProgress) {
        // The checks before the first change refused: the button was not touched.
        std::string reason = infoLine();
        if (f.HardVersionText.empty() && !plan_.ignoreHwVersion)
            reason += " (the hardware version is unknown; --ignore-hw-version updates it anyway)";
        return giveBack(Outcome::Refused, reason);
    }
}

void ButtonUpdate::lookAtUpdate() {
    TDrosvelMainForm& f = *form_;
    // Only the first look after a cancel acts, because the phase then becomes Cancelling.
    if (cancelRequested_ && phase_ == Phase::Updating && f.UpdateInProgress) {
        phase_ = Phase::Cancelling;
        stage_ = "cancelling";
        f.CancelUpdate();
        return;
    }
    if (f.CancelState == TDrosvelMainForm::ucCancelled) {
        cancelled_ = true;
        return end(Outcome::Refused, "interrupted: " + infoLine());
    }
    // While cancelling, nothing else is judged until the logic reports ucCancelled.
    if (f.CancelState == TDrosvelMainForm::ucCancelling) return;
    const bool ended = !f.UpdateInProgress && !f.ProgressBarVisible;
    const bool failed = !f.UpdateInProgress && f.ImageIndex == iiFailure;
    const bool lost = !f.DeviceReady && f.ImageIndex == iiInformation;
    if (stalled_) return end(Outcome::NoAnswer, "the update made no progress; no answer from the button");
    if (lost && !ended && !failed)
        return end(Outcome::Gone, "the button went away during the update; plug it in again and update it again");
    if (!ended && !failed) {
        // The logic counts one past the last step while it checks the versions after it.
        const int shown = f.StepCount > 0 ? std::min(f.StepNumber, f.StepCount) : f.StepNumber;
        const std::string step = "updating, step " + std::to_string(shown) + " of " + std::to_string(f.StepCount);
        // onChange is raised only when the step text changes.
        if (step != stage_) {
            stage_ = step;
            if (onChange) onChange();
        }
        return;
    }
    softwareAfter_ = f.SoftVersionText;
    // Success needs both the OK image and the success text; anything else ends Refused with the
    // info line as the reason.
    const bool succeeded = f.ImageIndex == iiOk && f.InfoText == view_->Translate(texts::kUpdateSucceeded);
    end(succeeded ? Outcome::Done : Outcome::Refused, succeeded ? "" : infoLine());
}

void ButtonUpdate::giveBack(Outcome outcome, const std::string& reason) {
    // A button this update switched to its boot loader gets its main program back.
    pendingOutcome_ = outcome;
    pendingReason_ = reason;
    // When there is nothing to give back, the update ends at once with the outcome.
    if (!form_->ReturnToMainProgram()) return end(outcome, reason);
    phase_ = Phase::GivingBack;
    stage_ = "starting the main program again";
    giveBackTimer_.start(kGiveBackMs, [this] {
        giveBackTimedOut_ = true;
        look();
    });
    if (onChange) onChange();
}

void ButtonUpdate::end(Outcome outcome, const std::string& reason) {
    phase_ = Phase::Done;
    finished_ = true;
    outcome_ = outcome;
    reason_ = reason;
    // Falls back to the form's version when no step recorded the software after.
    if (softwareAfter_.empty()) softwareAfter_ = form_->SoftVersionText;
    stage_ = outcome == Outcome::Done ? "done" : "failed";
    lookTimer_.stop();
    stallTimer_.cancel();
    giveBackTimer_.cancel();
    if (onChange) onChange();
}

}  // namespace ostrel::production
