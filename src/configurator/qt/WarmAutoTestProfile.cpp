#include "configurator/qt/WarmAutoTestProfile.h"

#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/WholeNumber.h"
#include "settings/AutoTestPeriods.h"

#include <QCheckBox>

namespace ostrel {

namespace {
constexpr int kPeriodEditWidth = 54;
}  // namespace

TWarmAutoTestProfileFrame::TWarmAutoTestProfileFrame(QWidget* parent) : TAutoTestsFrame(parent)
{
    TimeDaysSEdit = AddPeriodEdit("DaysLabel", tr("Дни"), "TimeDaysSEdit", 1, 1, kPeriodEditWidth, kWarmDays);
    TimeHoursSEdit = AddPeriodEdit("HoursLabel", tr("Часы"), "TimeHoursSEdit", 2, 1, kPeriodEditWidth,
                                   kWarmHours);

    TimeDaysSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnTimeDaysSEditPropertiesValidate(display, error);
    });
    TimeHoursSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnTimeHoursSEditPropertiesValidate(display, error);
    });
}

std::uint32_t TWarmAutoTestProfileFrame::GetMainAutoTestTime()
{
    return MainAutoTestCB->isChecked() ? SharedPeriod() : 0;
}

std::uint32_t TWarmAutoTestProfileFrame::GetReserveAutoTestTime()
{
    return ReserveAutoTestCB->isChecked() ? SharedPeriod() : 0;
}

void TWarmAutoTestProfileFrame::SetMainAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        MainAutoTestCB->setChecked(true);
        SetSharedPeriod(Seconds);
    } else {
        MainAutoTestCB->setChecked(false);
        TimeDaysSEdit->setValue(0);
        TimeHoursSEdit->setValue(0);
    }
    OnMainAutoTestCBPropertiesChange();
}

void TWarmAutoTestProfileFrame::SetReserveAutoTestTime(std::uint32_t Seconds)
{
    // Unlike the cold frame this does not switch the main auto-test on: without it the rule
    // unchecks the reserve box again at once, and the reserve stays off.
    if (Seconds > 0) {
        ReserveAutoTestCB->setChecked(true);
        SetSharedPeriod(Seconds);
    } else {
        ReserveAutoTestCB->setChecked(false);
    }
    OnMainAutoTestCBPropertiesChange();
}

void TWarmAutoTestProfileFrame::OnMainAutoTestCBPropertiesChange()
{
    TAutoTestsFrame::OnMainAutoTestCBPropertiesChange();
    const bool mainOn = MainAutoTestCB->isChecked();
    if (mainOn && TimeHoursSEdit->value() == 0 && TimeDaysSEdit->value() == 0) {
        TimeHoursSEdit->setValue(kFirstWarmPeriod.Hours);
        TimeDaysSEdit->setValue(kFirstWarmPeriod.Days);
    }
    if (!mainOn) {
        TimeHoursSEdit->setValue(0);
        TimeDaysSEdit->setValue(0);
    }
    TimeDaysSEdit->setEnabled(mainOn);
    TimeHoursSEdit->setEnabled(mainOn);
    // The days the edits now hold (set by code, not committed) limit the hours as committed days do.
    const int days = TimeDaysSEdit->value();
    TimeHoursSEdit->setMinimum(WarmHoursMinimum(days));
    if (WarmHoursLocked(days))
        TimeHoursSEdit->setEnabled(false);
}

void TWarmAutoTestProfileFrame::OnTimeDaysSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, TimeDaysSEdit->value());
    const int days = displayValue.trimmed().toInt();
    if (days > 0) {
        // The days were 0 until now: the hours counted the whole period and start again from 0.
        if (TimeHoursSEdit->minimum() == WarmHoursMinimum(0))
            TimeHoursSEdit->setValue(0);
        TimeHoursSEdit->setMinimum(WarmHoursMinimum(days));
        // The longest period is exactly the days' maximum.
        if (WarmHoursLocked(days)) {
            TimeHoursSEdit->setValue(0);
            TimeHoursSEdit->setEnabled(false);
        } else {
            TimeHoursSEdit->setEnabled(true);
        }
    } else {
        TimeHoursSEdit->setMinimum(WarmHoursMinimum(days));
        // 0 days 0 hours would store "off" under a checked box; the shortest period is 1 hour.
        if (TimeHoursSEdit->value() < WarmHoursMinimum(days))
            TimeHoursSEdit->setValue(WarmHoursMinimum(days));
        TimeHoursSEdit->setEnabled(true);  // it may have been locked at the longest period
    }
    error = false;
}

void TWarmAutoTestProfileFrame::OnTimeHoursSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, TimeHoursSEdit->value());
    error = false;
}

void TWarmAutoTestProfileFrame::SetSharedPeriod(std::uint32_t seconds)
{
    const TDaysHours period = WarmPeriodOf(seconds);
    TimeHoursSEdit->setValue(period.Hours);
    TimeDaysSEdit->setValue(period.Days);
}

std::uint32_t TWarmAutoTestProfileFrame::SharedPeriod()
{
    TimeDaysSEdit->commitPendingEdit();
    TimeHoursSEdit->commitPendingEdit();
    return WarmSeconds({TimeDaysSEdit->value(), TimeHoursSEdit->value()});
}

}  // namespace ostrel
