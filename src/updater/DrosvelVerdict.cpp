// The version verdict: one text with one icon that says whether and how the button can be
// updated, and the copy of the fields into the controls.

#include "common/CommonUtils.h"
#include "common/FirmwareImage.h"
#include "updater/DrosvelMainForm.h"
#include "updater/UpdaterTexts.h"

namespace ostrel {

namespace texts = updater_texts;

namespace {
constexpr char kVersionFieldSeparator = '.';
}

void TDrosvelMainForm::CheckVersions() {
    if (!DeviceReady) {
        ShowDeviceState();
        return;
    }
    // An update that went ahead without the hardware version (the user was asked) ends with its own
    // verdict, not with the one that was shown before it.
    const bool updateRan = UpdateInProgress || UpdateFinished;
    if (!updateRan && ProgressBarVisible) {
        // A verdict on a button found afresh: the bar an earlier update left (stopped by the
        // watchdog, at 0 %) says nothing about it.
        SetProgressPosition(0);
        SetProgressVisible(false);
    }
    if ((HardVersionText.empty() && !updateRan) || NewSoftVersionText.empty()) {
        InfoText = Tr(texts::kHardVersionUnknown);
        SetImage(iiFailure);
    } else if (!CheckHardVersion(HardVersionText, NewSoftVersionText) && !IgnoreHWVersion) {
        InfoText = std::string(Tr(texts::kOtherHardwarePrefix)) +
                   GetStringField(NewSoftVersionText, kVersionFieldSeparator, 1) + kVersionFieldSeparator +
                   GetStringField(NewSoftVersionText, kVersionFieldSeparator, 2) + Tr(texts::kOtherHardwareSuffix);
        SetImage(iiImpossible);
        UpdateFinished = true;
    } else if (UpdateInProgress) {
        InfoText = Tr(texts::kUpdateInProgress);
        SetImage(iiOk);
    } else if (UpdateFinished) {
        if (CheckSoftVersion(SoftVersionText, NewSoftVersionText) == kSameRelease) {
            InfoText = Tr(texts::kUpdateSucceeded);
            SetImage(iiOk);
        } else if (!SoftVersionText.empty()) {
            InfoText = Tr(texts::kUpdateFailed);
            SetImage(iiFailure);
        }
        // With no version read yet the text and icon stay as they are.
        SetProgressPosition(0);
        SetProgressVisible(false);
    } else if (RunsUpdaterImage) {
        // An update was cut off: finishing it is what the button needs.
        InfoText = Tr(texts::kUpdaterImageFound);
        SetImage(iiWarning);
    } else if (!SoftVersionText.empty()) {
        switch (CheckSoftVersion(SoftVersionText, NewSoftVersionText)) {
            case kReferenceIsNewer:
                InfoText = Tr(texts::kCanUpdate);
                SetImage(iiOk);
                break;
            case kReferenceIsOlder:
                InfoText = Tr(texts::kOlderRelease);
                SetImage(iiWarning);
                break;
            case kSameRelease:
                InfoText = Tr(texts::kSameRelease);
                SetImage(iiWarning);
                break;
            default:  // the comparison failed
                InfoText = Tr(texts::kSoftVersionUnknown);
                SetImage(iiWarning);
                break;
        }
    } else {
        InfoText = Tr(texts::kSoftVersionUnknown);
        SetImage(iiWarning);
    }
    ShowDeviceState();
}

void TDrosvelMainForm::ShowDeviceState() {
    View.SetVersionTexts(HardVersionText.empty() ? Tr(texts::kVersionMissing) : HardVersionText,
                         SoftVersionText.empty() ? Tr(texts::kVersionMissing) : SoftVersionText, NewSoftVersionText);
    View.SetInfo(InfoText, ImageIndex);
    UpdateButtonEnabled = DeviceReady && !UpdateFinished && !UpdateInProgress;
    View.SetUpdateEnabled(UpdateButtonEnabled);
}

}  // namespace ostrel
