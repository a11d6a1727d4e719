/*
 * Implements the hot profile frame. The main minutes and seconds edits take the left two columns
 * and the reserve hours and minutes take the right two. The constructor leaves the main box
 * checked and disabled. The getters commit any pending text and combine each pair into seconds.
 * The setters split seconds back into a pair. The validate handlers keep the main seconds' minimum
 * and the lock at the longest periods in step with the minutes or hours being committed. The
 * reserve rule replaces the base's empty one and sets the reserve edits' values and enabled state
 * from the reserve box.
 */
#include "configurator/qt/HotAutoTestProfile.h"

#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/WholeNumber.h"
#include "settings/AutoTestPeriods.h"

#include <QCheckBox>

namespace ostrel {

namespace {
constexpr int kPeriodEditWidth = 54;
}  // namespace

THotAutoTestProfileFrame::THotAutoTestProfileFrame(QWidget* parent) : TAutoTestsFrame(parent)
{
    MainMinutesSEdit = AddPeriodEdit("MainMinutesLabel", tr("Минуты"), "MainMinutesSEdit",
                                     0, 1, kPeriodEditWidth, kHotMainMinutes);
    MainSecondsSEdit = AddPeriodEdit("MainSecondsLabel", tr("Секунды"), "MainSecondsSEdit",
                                     1, 1, kPeriodEditWidth, kHotMainSeconds);
    ReserveHoursSEdit = AddPeriodEdit("ReserveHoursLabel", tr("Часы"), "ReserveHoursSEdit",
                                      2, 1, kPeriodEditWidth, kHotReserveHours);
    ReserveMinutesSEdit = AddPeriodEdit("ReserveMinutesLabel", tr("Минуты"),
                                        "ReserveMinutesSEdit", 3, 1, kPeriodEditWidth, kHotReserveMinutes);

    // The main auto-test of the hot profile cannot be switched off.
    MainAutoTestCB->setChecked(true);
    // Being disabled, the box cannot be unchecked by the user; code can still set it.
    MainAutoTestCB->setEnabled(false);

    MainMinutesSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnMainMinutesSEditPropertiesValidate(display, error);
    });
    MainSecondsSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnMainSecondsSEditPropertiesValidate(display, error);
    });
    ReserveHoursSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnReserveHoursSEditPropertiesValidate(display, error);
    });
    ReserveMinutesSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnReserveMinutesSEditPropertiesValidate(display, error);
    });
}

std::uint32_t THotAutoTestProfileFrame::GetMainAutoTestTime()
{
    // There is no box check because the main auto-test is always on. Both edits commit their
    // pending text before HotMainSeconds combines them.
    MainMinutesSEdit->commitPendingEdit();
    MainSecondsSEdit->commitPendingEdit();
    return HotMainSeconds({MainMinutesSEdit->value(), MainSecondsSEdit->value()});
}

std::uint32_t THotAutoTestProfileFrame::GetReserveAutoTestTime()
{
    // With the reserve off this returns 0, whatever the edits show.
    if (!ReserveAutoTestCB->isChecked())
        return 0;
    ReserveHoursSEdit->commitPendingEdit();
    ReserveMinutesSEdit->commitPendingEdit();
    return HotReserveSeconds({ReserveHoursSEdit->value(), ReserveMinutesSEdit->value()});
}

void THotAutoTestProfileFrame::SetMainAutoTestTime(std::uint32_t Seconds)
{
    // A period of an hour or more stays what it is (shown above the minutes' maximum) instead of
    // wrapping round to a shorter one.
    const TMinutesSeconds period = HotMainPeriodOf(Seconds);
    MainSecondsSEdit->setValue(period.Seconds);
    MainMinutesSEdit->setValue(period.Minutes);
    // This runs last, so the seconds' minimum and enabled state match the minutes just set. With 0
    // minutes, seconds below the minimum are raised to it.
    ApplyMainSecondsLimits(period.Minutes);
}

void THotAutoTestProfileFrame::SetReserveAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        // Checking the box runs the reserve rule through toggled. That rule may put
        // kFirstHotReservePeriod into empty edits, and the split period below then overwrites it.
        ReserveAutoTestCB->setChecked(true);
        const THoursMinutes period = HotReservePeriodOf(Seconds);
        ReserveMinutesSEdit->setValue(period.Minutes);
        ReserveHoursSEdit->setValue(period.Hours);
    } else {
        ReserveAutoTestCB->setChecked(false);
        ReserveHoursSEdit->setValue(0);
        ReserveMinutesSEdit->setValue(0);
    }
    // This runs again so the enabled states and the minutes lock follow the new hours, even when
    // the box did not change.
    OnReserveAutoTestCBPropertiesChange();
}

void THotAutoTestProfileFrame::OnReserveAutoTestCBPropertiesChange()
{
    const bool reserveOn = ReserveAutoTestCB->isChecked();
    // Both edits at 0 would report the reserve as off under a checked box.
    if (reserveOn && ReserveHoursSEdit->value() == 0 && ReserveMinutesSEdit->value() == 0) {
        ReserveHoursSEdit->setValue(kFirstHotReservePeriod.Hours);
        ReserveMinutesSEdit->setValue(kFirstHotReservePeriod.Minutes);
    }
    if (!reserveOn) {
        ReserveHoursSEdit->setValue(0);
        ReserveMinutesSEdit->setValue(0);
    }
    ReserveHoursSEdit->setEnabled(reserveOn);
    // The longest reserve period is exactly the hours' maximum, also when it was set by code.
    ReserveMinutesSEdit->setEnabled(reserveOn && !HotReserveMinutesLocked(ReserveHoursSEdit->value()));
}

void THotAutoTestProfileFrame::OnMainMinutesSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, MainMinutesSEdit->value());
    // The minutes are read from the text being committed, not from value().
    const int minutes = displayValue.trimmed().toInt();
    // The minutes were 0 until now: the seconds counted from 30 and start again from 0.
    if (minutes > 0 && MainSecondsSEdit->minimum() == HotMainSecondsMinimum(0))
        MainSecondsSEdit->setValue(0);
    if (HotMainSecondsLocked(minutes))
        MainSecondsSEdit->setValue(0);
    // The minimum check above must come before this call, which replaces the minimum with the one
    // for the new minutes. Example: at 0 min 45 s the user enters 2 minutes; the minimum is still
    // the 0-minute one, so the seconds become 0 and the period is 2 min 0 s.
    ApplyMainSecondsLimits(minutes);
    error = false;
}

void THotAutoTestProfileFrame::OnMainSecondsSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, MainSecondsSEdit->value());
    error = false;
}

void THotAutoTestProfileFrame::OnReserveMinutesSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, ReserveMinutesSEdit->value());
    error = false;
}

void THotAutoTestProfileFrame::OnReserveHoursSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, ReserveHoursSEdit->value());
    const int hours = displayValue.trimmed().toInt();
    // Hours of 0 leave the minutes' enabled state as it is.
    if (hours > 0) {
        // The longest reserve period is exactly the hours' maximum.
        if (HotReserveMinutesLocked(hours)) {
            ReserveMinutesSEdit->setValue(0);
            ReserveMinutesSEdit->setEnabled(false);
        } else {
            ReserveMinutesSEdit->setEnabled(true);
        }
    }
    error = false;
}

void THotAutoTestProfileFrame::ApplyMainSecondsLimits(int minutes)
{
    // The minimum is set first, so the value check below compares against the new one.
    MainSecondsSEdit->setMinimum(HotMainSecondsMinimum(minutes));
    if (minutes > 0) {
        // The longest main period is exactly the minutes' maximum.
        MainSecondsSEdit->setEnabled(!HotMainSecondsLocked(minutes));
    } else {
        // 0 minutes 0 seconds would store "off", which the hot profile's main auto-test is not.
        if (MainSecondsSEdit->value() < HotMainSecondsMinimum(minutes))
            MainSecondsSEdit->setValue(HotMainSecondsMinimum(minutes));
        MainSecondsSEdit->setEnabled(true);
    }
}

}  // namespace ostrel
