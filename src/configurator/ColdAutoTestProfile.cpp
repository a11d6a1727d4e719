/*
 * Implements the cold profile's frame, where one days edit serves both channels: each box only
 * says whether its channel's auto-test runs, and both getters report the same seconds taken from
 * that edit. The setters check or clear the boxes, write the days, and then rerun the box rule, so
 * that the edit's enabled state and nonzero days follow the main box.
 */
#include "configurator/ColdAutoTestProfile.h"

#include "common/TextId.h"

namespace ostrel {

namespace {
constexpr const char* kContext = "ostrel::TColdAutoTestProfileFrame";
}  // namespace

TColdAutoTestProfileFrame::TColdAutoTestProfileFrame() : TAutoTestsFrame(wpCold), TimeDaysSEdit(PeriodEditState(kColdDays)) {}

std::vector<TAutoTestsFrame::TPeriodEdit> TColdAutoTestProfileFrame::PeriodEdits()
{
    return {{"TimeDaysSEdit", "DaysLabel", OSTREL_TEXT("ostrel::TColdAutoTestProfileFrame", "Дни"), kContext,
             &TimeDaysSEdit}};
}

std::uint32_t TColdAutoTestProfileFrame::GetMainAutoTestTime()
{
    // An unchecked main box reports 0 (off) whatever the days edit still holds.
    return MainAutoTestCB.Checked ? SharedPeriod() : 0;
}

std::uint32_t TColdAutoTestProfileFrame::GetReserveAutoTestTime()
{
    return ReserveAutoTestCB.Checked ? SharedPeriod() : 0;
}

void TColdAutoTestProfileFrame::SetMainAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        SetMainAutoTestChecked(true);
        TimeDaysSEdit.Value = ColdDaysOf(Seconds);
    } else {
        SetMainAutoTestChecked(false);
        TimeDaysSEdit.Value = 0;
    }
    // The rule runs again here because the box's own handler ran inside SetMainAutoTestChecked
    // before the days were written, or did not run at all when the box kept its state.
    OnMainAutoTestCBPropertiesChange();
}

void TColdAutoTestProfileFrame::SetReserveAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        // The reserve needs the main auto-test; the shared days keep the main period's value.
        SetMainAutoTestChecked(true);
        SetReserveAutoTestChecked(true);
        // Days already set by the main period win, so the reserve's own seconds are dropped; they
        // are used only when the edit still shows 0.
        if (TimeDaysSEdit.Value == 0)
            TimeDaysSEdit.Value = ColdDaysOf(Seconds);
    } else {
        SetReserveAutoTestChecked(false);
    }
    OnMainAutoTestCBPropertiesChange();
}

void TColdAutoTestProfileFrame::OnMainAutoTestCBPropertiesChange()
{
    // The base rule comes first, so a main box switched off has already taken the reserve box with
    // it before the days are cleared.
    TAutoTestsFrame::OnMainAutoTestCBPropertiesChange();
    const bool mainOn = MainAutoTestCB.Checked;
    if (mainOn && TimeDaysSEdit.Value == 0)
        TimeDaysSEdit.Value = kFirstColdDays;
    if (!mainOn)
        TimeDaysSEdit.Value = 0;
    TimeDaysSEdit.Enabled = mainOn;
}

std::uint32_t TColdAutoTestProfileFrame::SharedPeriod()
{
    // Text still being typed into the days edit is committed first, so both getters read what the
    // user sees.
    CommitPending();
    return ColdSeconds(TimeDaysSEdit.Value);
}

}  // namespace ostrel
