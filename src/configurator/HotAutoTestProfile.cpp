#include "configurator/HotAutoTestProfile.h"

#include "configurator/AutoTestUnits.h"
#include "configurator/widgets/SpinEdit.h"
#include "configurator/widgets/WholeNumber.h"

#include <QCheckBox>

namespace ostrel {

namespace {
// Without whole minutes the main period needs at least half a minute.
constexpr int kSecondsMinimumWithoutMinutes = 30;
constexpr int kSecondsMinimumWithMinutes = 0;
constexpr std::uint32_t kShortestMainPeriod = kSecondsMinimumWithoutMinutes;
}  // namespace

THotAutoTestProfileFrame::THotAutoTestProfileFrame(QWidget* parent) : TAutoTestsFrame(parent)
{
    MainMinutesSEdit = AddPeriodEdit("MainMinutesLabel", QStringLiteral("Минуты"), "MainMinutesSEdit",
                                     0, 1, 54, 0, 30, 0);
    MainSecondsSEdit = AddPeriodEdit("MainSecondsLabel", QStringLiteral("Секунды"), "MainSecondsSEdit",
                                     1, 1, 54, kSecondsMinimumWithoutMinutes, 59, 30);
    ReserveHoursSEdit = AddPeriodEdit("ReserveHoursLabel", QStringLiteral("Часы"), "ReserveHoursSEdit",
                                      2, 1, 54, 1, 48, 1);
    ReserveMinutesSEdit = AddPeriodEdit("ReserveMinutesLabel", QStringLiteral("Минуты"),
                                        "ReserveMinutesSEdit", 3, 1, 54, 0, 59, 0);

    // The main auto-test of the hot profile cannot be switched off.
    MainAutoTestCB->setChecked(true);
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
    MainMinutesSEdit->commitPendingEdit();
    MainSecondsSEdit->commitPendingEdit();
    return PeriodSeconds(static_cast<long long>(MainMinutesSEdit->value()) * kSecondsPerMinute
                         + MainSecondsSEdit->value());
}

std::uint32_t THotAutoTestProfileFrame::GetReserveAutoTestTime()
{
    if (!ReserveAutoTestCB->isChecked())
        return 0;
    ReserveHoursSEdit->commitPendingEdit();
    ReserveMinutesSEdit->commitPendingEdit();
    const long long minutes =
        static_cast<long long>(ReserveHoursSEdit->value()) * kMinutesPerHour + ReserveMinutesSEdit->value();
    return PeriodSeconds(minutes * kSecondsPerMinute);
}

void THotAutoTestProfileFrame::SetMainAutoTestTime(std::uint32_t Seconds)
{
    Seconds = std::max(Seconds, kShortestMainPeriod);
    // All whole minutes go to the minutes edit: a period of an hour or more stays what it is
    // (shown above the edit's maximum) instead of wrapping round to a shorter one.
    const int minutes = static_cast<int>(Seconds / kSecondsPerMinute);
    MainSecondsSEdit->setValue(static_cast<int>(Seconds % kSecondsPerMinute));
    MainMinutesSEdit->setValue(minutes);
    ApplyMainSecondsLimits(minutes);
}

void THotAutoTestProfileFrame::SetReserveAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        ReserveAutoTestCB->setChecked(true);
        ReserveMinutesSEdit->setValue(static_cast<int>((Seconds / kSecondsPerMinute) % kMinutesPerHour));
        // All whole hours go to the hours edit, so a long period is not cut to a short one.
        ReserveHoursSEdit->setValue(static_cast<int>(Seconds / kSecondsPerHour));
    } else {
        ReserveAutoTestCB->setChecked(false);
        ReserveHoursSEdit->setValue(0);
        ReserveMinutesSEdit->setValue(0);
    }
    OnReserveAutoTestCBPropertiesChange();
}

void THotAutoTestProfileFrame::OnReserveAutoTestCBPropertiesChange()
{
    const bool reserveOn = ReserveAutoTestCB->isChecked();
    if (reserveOn && ReserveHoursSEdit->value() == 0 && ReserveMinutesSEdit->value() == 0) {
        ReserveHoursSEdit->setValue(1);
        ReserveMinutesSEdit->setValue(0);
    }
    if (!reserveOn) {
        ReserveHoursSEdit->setValue(0);
        ReserveMinutesSEdit->setValue(0);
    }
    ReserveHoursSEdit->setEnabled(reserveOn);
    // The longest reserve period is exactly the hours' maximum, also when it was set by code.
    ReserveMinutesSEdit->setEnabled(reserveOn && ReserveHoursSEdit->value() < ReserveHoursSEdit->maximum());
}

void THotAutoTestProfileFrame::OnMainMinutesSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, MainMinutesSEdit->value());
    const int minutes = displayValue.trimmed().toInt();
    // The minutes were 0 until now: the seconds counted from 30 and start again from 0.
    if (minutes > 0 && MainSecondsSEdit->minimum() == kSecondsMinimumWithoutMinutes)
        MainSecondsSEdit->setValue(0);
    if (minutes == MainMinutesSEdit->maximum())
        MainSecondsSEdit->setValue(0);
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
    if (hours > 0) {
        // The longest reserve period is exactly the hours' maximum.
        if (hours == ReserveHoursSEdit->maximum()) {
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
    if (minutes > 0) {
        MainSecondsSEdit->setMinimum(kSecondsMinimumWithMinutes);
        // The longest main period is exactly the minutes' maximum.
        MainSecondsSEdit->setEnabled(minutes != MainMinutesSEdit->maximum());
    } else {
        MainSecondsSEdit->setMinimum(kSecondsMinimumWithoutMinutes);
        // 0 minutes 0 seconds would store "off", which the hot profile's main auto-test is not.
        if (MainSecondsSEdit->value() < kSecondsMinimumWithoutMinutes)
            MainSecondsSEdit->setValue(kSecondsMinimumWithoutMinutes);
        MainSecondsSEdit->setEnabled(true);
    }
}

}  // namespace ostrel
