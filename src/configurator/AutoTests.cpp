/*
 * Drives the auto-test settings frame. Period edits are looked up by name, and a typed value is
 * range-corrected, parsed and validated before it lands in the edit's Value. The main and reserve
 * check boxes are linked: unchecking main also unchecks reserve. Each setter calls its change
 * handler only on a real change. MakeAutoTestFrame picks the frame subclass for a work profile.
 */
#include "configurator/AutoTests.h"

#include <memory>

#include "configurator/ColdAutoTestProfile.h"
#include "configurator/HotAutoTestProfile.h"
#include "configurator/WarmAutoTestProfile.h"

namespace ostrel {

TSpinEditState* TAutoTestsFrame::FindPeriodEdit(std::string_view name)
{
    // The first edit with the name wins; an unknown name gives nullptr, which ValidatePeriodEdit
    // and CommitPeriodEdit treat as a no-op.
    for (const TPeriodEdit& edit : PeriodEdits())
        if (name == edit.Name)
            return edit.Edit;
    return nullptr;
}

void TAutoTestsFrame::SetReserveAutoTestEnabled(bool Enabled)
{
    // Returning early keeps the change handler from running when nothing changed.
    if (ReserveAutoTestCB.Enabled == Enabled)
        return;
    ReserveAutoTestCB.Enabled = Enabled;
    OnReserveAutoTestCBPropertiesChange();
}

void TAutoTestsFrame::SetMainAutoTestChecked(bool checked)
{
    if (MainAutoTestCB.Checked == checked)
        return;
    MainAutoTestCB.Checked = checked;
    OnMainAutoTestCBPropertiesChange();
}

void TAutoTestsFrame::SetReserveAutoTestChecked(bool checked)
{
    if (ReserveAutoTestCB.Checked == checked)
        return;
    ReserveAutoTestCB.Checked = checked;
    OnReserveAutoTestCBPropertiesChange();
}

void TAutoTestsFrame::ValidatePeriodEdit(std::string_view name, std::string& displayValue, bool& error)
{
    if (TSpinEditState* edit = FindPeriodEdit(name))
        OnPeriodEditValidate(*edit, displayValue, error);
}

void TAutoTestsFrame::CommitPeriodEdit(std::string_view name, std::string_view typed)
{
    TSpinEditState* edit = FindPeriodEdit(name);
    if (!edit)
        return;
    std::string display = RangeCorrected(*edit, typed);
    // error starts true when the corrected text is not a whole number, and validation may rewrite
    // the text and the flag.
    bool error = !ParseWholeNumber(display);
    OnPeriodEditValidate(*edit, display, error);
    // The text is parsed again because validation may have rewritten it; Value changes only when
    // it parses and error is clear.
    if (const std::optional<int> accepted = ParseWholeNumber(display); accepted && !error)
        edit->Value = *accepted;
}

void TAutoTestsFrame::OnMainAutoTestCBPropertiesChange()
{
    if (!MainAutoTestCB.Checked)
        SetReserveAutoTestChecked(false);
}

void TAutoTestsFrame::OnPeriodEditValidate(TSpinEditState& edit, std::string& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, edit.Value);
    // Any error flag passed in is cleared here.
    error = false;
}

void TAutoTestsFrame::CommitPending()
{
    // The callback may be unset, and then nothing is committed.
    if (CommitPendingEdits)
        CommitPendingEdits();
}

std::unique_ptr<TAutoTestsFrame> MakeAutoTestFrame(TWorkProfile profile)
{
    switch (profile) {
    case wpHot:
        return std::make_unique<THotAutoTestProfileFrame>();
    case wpWarm:
        return std::make_unique<TWarmAutoTestProfileFrame>();
    case wpCold:
        return std::make_unique<TColdAutoTestProfileFrame>();
    }
    // A profile outside the three handled values yields nullptr.
    return nullptr;
}

TSpinEditState PeriodEditState(const TPeriodEditLimits& limits)
{
    // The edit starts at limits.Initial within Minimum..Maximum.
    return {limits.Initial, limits.Minimum, limits.Maximum, true};
}

}  // namespace ostrel
