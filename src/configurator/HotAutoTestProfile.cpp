#include "configurator/HotAutoTestProfile.h"

#include "common/TextId.h"

namespace ostrel {

namespace {
constexpr const char* kContext = "ostrel::THotAutoTestProfileFrame";
}  // namespace

THotAutoTestProfileFrame::THotAutoTestProfileFrame()
    : TAutoTestsFrame(wpHot),
      MainMinutesSEdit(PeriodEditState(kHotMainMinutes)),
      MainSecondsSEdit(PeriodEditState(kHotMainSeconds)),
      ReserveHoursSEdit(PeriodEditState(kHotReserveHours)),
      ReserveMinutesSEdit(PeriodEditState(kHotReserveMinutes))
{
    // The main auto-test of the hot profile cannot be switched off.
    MainAutoTestCB = {true, false};
}

std::vector<TAutoTestsFrame::TPeriodEdit> THotAutoTestProfileFrame::PeriodEdits()
{
    return {
        {"MainMinutesSEdit", "MainMinutesLabel", OSTREL_TEXT("ostrel::THotAutoTestProfileFrame", "Минуты"), kContext,
         &MainMinutesSEdit},
        {"MainSecondsSEdit", "MainSecondsLabel", OSTREL_TEXT("ostrel::THotAutoTestProfileFrame", "Секунды"), kContext,
         &MainSecondsSEdit},
        {"ReserveHoursSEdit", "ReserveHoursLabel", OSTREL_TEXT("ostrel::THotAutoTestProfileFrame", "Часы"), kContext,
         &ReserveHoursSEdit},
        {"ReserveMinutesSEdit", "ReserveMinutesLabel", OSTREL_TEXT("ostrel::THotAutoTestProfileFrame", "Минуты"),
         kContext, &ReserveMinutesSEdit},
    };
}

std::uint32_t THotAutoTestProfileFrame::GetMainAutoTestTime()
{
    CommitPending();
    return HotMainSeconds({MainMinutesSEdit.Value, MainSecondsSEdit.Value});
}

std::uint32_t THotAutoTestProfileFrame::GetReserveAutoTestTime()
{
    if (!ReserveAutoTestCB.Checked)
        return 0;
    CommitPending();
    return HotReserveSeconds({ReserveHoursSEdit.Value, ReserveMinutesSEdit.Value});
}

void THotAutoTestProfileFrame::SetMainAutoTestTime(std::uint32_t Seconds)
{
    // A period of an hour or more stays what it is (shown above the minutes' maximum) instead of
    // wrapping round to a shorter one.
    const TMinutesSeconds period = HotMainPeriodOf(Seconds);
    MainSecondsSEdit.Value = period.Seconds;
    MainMinutesSEdit.Value = period.Minutes;
    ApplyMainSecondsLimits(period.Minutes);
}

void THotAutoTestProfileFrame::SetReserveAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        SetReserveAutoTestChecked(true);
        const THoursMinutes period = HotReservePeriodOf(Seconds);
        ReserveMinutesSEdit.Value = period.Minutes;
        ReserveHoursSEdit.Value = period.Hours;
    } else {
        SetReserveAutoTestChecked(false);
        ReserveHoursSEdit.Value = 0;
        ReserveMinutesSEdit.Value = 0;
    }
    OnReserveAutoTestCBPropertiesChange();
}

void THotAutoTestProfileFrame::OnReserveAutoTestCBPropertiesChange()
{
    const bool reserveOn = ReserveAutoTestCB.Checked;
    if (reserveOn && ReserveHoursSEdit.Value == 0 && ReserveMinutesSEdit.Value == 0) {
        ReserveHoursSEdit.Value = kFirstHotReservePeriod.Hours;
        ReserveMinutesSEdit.Value = kFirstHotReservePeriod.Minutes;
    }
    if (!reserveOn) {
        ReserveHoursSEdit.Value = 0;
        ReserveMinutesSEdit.Value = 0;
    }
    ReserveHoursSEdit.Enabled = reserveOn;
    // The longest reserve period is exactly the hours' maximum, also when it was set by code.
    ReserveMinutesSEdit.Enabled = reserveOn && !HotReserveMinutesLocked(ReserveHoursSEdit.Value);
}

void THotAutoTestProfileFrame::OnPeriodEditValidate(TSpinEditState& edit, std::string& displayValue, bool& error)
{
    if (&edit == &MainMinutesSEdit)
        OnMainMinutesSEditPropertiesValidate(displayValue, error);
    else if (&edit == &ReserveHoursSEdit)
        OnReserveHoursSEditPropertiesValidate(displayValue, error);
    else
        TAutoTestsFrame::OnPeriodEditValidate(edit, displayValue, error);  // the whole-number revert
}

void THotAutoTestProfileFrame::OnMainMinutesSEditPropertiesValidate(std::string& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, MainMinutesSEdit.Value);
    const int minutes = ParseWholeNumber(displayValue).value_or(0);
    // The minutes were 0 until now: the seconds counted from 30 and start again from 0.
    if (minutes > 0 && MainSecondsSEdit.Minimum == HotMainSecondsMinimum(0))
        MainSecondsSEdit.Value = 0;
    if (HotMainSecondsLocked(minutes))
        MainSecondsSEdit.Value = 0;
    ApplyMainSecondsLimits(minutes);
    error = false;
}

void THotAutoTestProfileFrame::OnReserveHoursSEditPropertiesValidate(std::string& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, ReserveHoursSEdit.Value);
    const int hours = ParseWholeNumber(displayValue).value_or(0);
    if (hours > 0) {
        // The longest reserve period is exactly the hours' maximum.
        if (HotReserveMinutesLocked(hours)) {
            ReserveMinutesSEdit.Value = 0;
            ReserveMinutesSEdit.Enabled = false;
        } else {
            ReserveMinutesSEdit.Enabled = true;
        }
    }
    error = false;
}

void THotAutoTestProfileFrame::ApplyMainSecondsLimits(int minutes)
{
    MainSecondsSEdit.Minimum = HotMainSecondsMinimum(minutes);
    if (minutes > 0) {
        // The longest main period is exactly the minutes' maximum.
        MainSecondsSEdit.Enabled = !HotMainSecondsLocked(minutes);
    } else {
        // 0 minutes 0 seconds would store "off", which the hot profile's main auto-test is not.
        if (MainSecondsSEdit.Value < HotMainSecondsMinimum(minutes))
            MainSecondsSEdit.Value = HotMainSecondsMinimum(minutes);
        MainSecondsSEdit.Enabled = true;
    }
}

}  // namespace ostrel
