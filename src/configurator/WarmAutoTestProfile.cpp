#include "configurator/WarmAutoTestProfile.h"

#include "common/TextId.h"

namespace ostrel {

namespace {
constexpr const char* kContext = "ostrel::TWarmAutoTestProfileFrame";
}  // namespace

TWarmAutoTestProfileFrame::TWarmAutoTestProfileFrame()
    : TAutoTestsFrame(wpWarm), TimeDaysSEdit(PeriodEditState(kWarmDays)), TimeHoursSEdit(PeriodEditState(kWarmHours))
{
}

std::vector<TAutoTestsFrame::TPeriodEdit> TWarmAutoTestProfileFrame::PeriodEdits()
{
    return {
        {"TimeDaysSEdit", "DaysLabel", OSTREL_TEXT("ostrel::TWarmAutoTestProfileFrame", "Дни"), kContext, &TimeDaysSEdit},
        {"TimeHoursSEdit", "HoursLabel", OSTREL_TEXT("ostrel::TWarmAutoTestProfileFrame", "Часы"), kContext,
         &TimeHoursSEdit},
    };
}

std::uint32_t TWarmAutoTestProfileFrame::GetMainAutoTestTime()
{
    return MainAutoTestCB.Checked ? SharedPeriod() : 0;
}

std::uint32_t TWarmAutoTestProfileFrame::GetReserveAutoTestTime()
{
    return ReserveAutoTestCB.Checked ? SharedPeriod() : 0;
}

void TWarmAutoTestProfileFrame::SetMainAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        SetMainAutoTestChecked(true);
        SetSharedPeriod(Seconds);
    } else {
        SetMainAutoTestChecked(false);
        TimeDaysSEdit.Value = 0;
        TimeHoursSEdit.Value = 0;
    }
    OnMainAutoTestCBPropertiesChange();
}

void TWarmAutoTestProfileFrame::SetReserveAutoTestTime(std::uint32_t Seconds)
{
    // Unlike the cold frame this does not switch the main auto-test on: without it the rule
    // unchecks the reserve box again at once, and the reserve stays off.
    if (Seconds > 0) {
        SetReserveAutoTestChecked(true);
        SetSharedPeriod(Seconds);
    } else {
        SetReserveAutoTestChecked(false);
    }
    OnMainAutoTestCBPropertiesChange();
}

void TWarmAutoTestProfileFrame::OnMainAutoTestCBPropertiesChange()
{
    TAutoTestsFrame::OnMainAutoTestCBPropertiesChange();
    const bool mainOn = MainAutoTestCB.Checked;
    if (mainOn && TimeHoursSEdit.Value == 0 && TimeDaysSEdit.Value == 0) {
        TimeHoursSEdit.Value = kFirstWarmPeriod.Hours;
        TimeDaysSEdit.Value = kFirstWarmPeriod.Days;
    }
    if (!mainOn) {
        TimeHoursSEdit.Value = 0;
        TimeDaysSEdit.Value = 0;
    }
    TimeDaysSEdit.Enabled = mainOn;
    TimeHoursSEdit.Enabled = mainOn;
    // The days the edits now hold (set by code, not committed) limit the hours as committed days do.
    const int days = TimeDaysSEdit.Value;
    TimeHoursSEdit.Minimum = WarmHoursMinimum(days);
    if (WarmHoursLocked(days))
        TimeHoursSEdit.Enabled = false;
}

void TWarmAutoTestProfileFrame::OnPeriodEditValidate(TSpinEditState& edit, std::string& displayValue, bool& error)
{
    if (&edit == &TimeDaysSEdit)
        OnTimeDaysSEditPropertiesValidate(displayValue, error);
    else
        TAutoTestsFrame::OnPeriodEditValidate(edit, displayValue, error);  // the hours: the whole-number revert
}

void TWarmAutoTestProfileFrame::OnTimeDaysSEditPropertiesValidate(std::string& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, TimeDaysSEdit.Value);
    const int days = ParseWholeNumber(displayValue).value_or(0);
    if (days > 0) {
        // The days were 0 until now: the hours counted the whole period and start again from 0.
        if (TimeHoursSEdit.Minimum == WarmHoursMinimum(0))
            TimeHoursSEdit.Value = 0;
        TimeHoursSEdit.Minimum = WarmHoursMinimum(days);
        // The longest period is exactly the days' maximum.
        if (WarmHoursLocked(days)) {
            TimeHoursSEdit.Value = 0;
            TimeHoursSEdit.Enabled = false;
        } else {
            TimeHoursSEdit.Enabled = true;
        }
    } else {
        TimeHoursSEdit.Minimum = WarmHoursMinimum(days);
        // 0 days 0 hours would store "off" under a checked box; the shortest period is 1 hour.
        if (TimeHoursSEdit.Value < WarmHoursMinimum(days))
            TimeHoursSEdit.Value = WarmHoursMinimum(days);
        TimeHoursSEdit.Enabled = true;  // it may have been locked at the longest period
    }
    error = false;
}

void TWarmAutoTestProfileFrame::SetSharedPeriod(std::uint32_t seconds)
{
    const TDaysHours period = WarmPeriodOf(seconds);
    TimeHoursSEdit.Value = period.Hours;
    TimeDaysSEdit.Value = period.Days;
}

std::uint32_t TWarmAutoTestProfileFrame::SharedPeriod()
{
    CommitPending();
    return WarmSeconds({TimeDaysSEdit.Value, TimeHoursSEdit.Value});
}

}  // namespace ostrel
