#include "configurator/ColdAutoTestProfile.h"

#include "configurator/AutoTestUnits.h"
#include "configurator/widgets/SpinEdit.h"
#include "configurator/widgets/WholeNumber.h"

#include <QCheckBox>

namespace ostrel {

TColdAutoTestProfileFrame::TColdAutoTestProfileFrame(QWidget* parent) : TAutoTestsFrame(parent)
{
    TimeDaysSEdit = AddPeriodEdit("DaysLabel", QStringLiteral("Дни"), "TimeDaysSEdit", 1, 2, 129, 1, 7, 1);
    TimeDaysSEdit->setAlignment(Qt::AlignCenter);
    TimeDaysSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnTimeDaysSEditPropertiesValidate(display, error);
    });
}

void TColdAutoTestProfileFrame::OnTimeDaysSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, TimeDaysSEdit->value());
    error = false;
}

std::uint32_t TColdAutoTestProfileFrame::GetMainAutoTestTime()
{
    return MainAutoTestCB->isChecked() ? SharedPeriod() : 0;
}

std::uint32_t TColdAutoTestProfileFrame::GetReserveAutoTestTime()
{
    return ReserveAutoTestCB->isChecked() ? SharedPeriod() : 0;
}

void TColdAutoTestProfileFrame::SetMainAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        MainAutoTestCB->setChecked(true);
        TimeDaysSEdit->setValue(static_cast<int>(Seconds / kSecondsPerDay));
    } else {
        MainAutoTestCB->setChecked(false);
        TimeDaysSEdit->setValue(0);
    }
    OnMainAutoTestCBPropertiesChange();
}

void TColdAutoTestProfileFrame::SetReserveAutoTestTime(std::uint32_t Seconds)
{
    if (Seconds > 0) {
        // The reserve needs the main auto-test; the shared days keep the main period's value.
        MainAutoTestCB->setChecked(true);
        ReserveAutoTestCB->setChecked(true);
        if (TimeDaysSEdit->value() == 0)
            TimeDaysSEdit->setValue(static_cast<int>(Seconds / kSecondsPerDay));
    } else {
        ReserveAutoTestCB->setChecked(false);
    }
    OnMainAutoTestCBPropertiesChange();
}

void TColdAutoTestProfileFrame::OnMainAutoTestCBPropertiesChange()
{
    TAutoTestsFrame::OnMainAutoTestCBPropertiesChange();
    const bool mainOn = MainAutoTestCB->isChecked();
    if (mainOn && TimeDaysSEdit->value() == 0)
        TimeDaysSEdit->setValue(1);
    if (!mainOn)
        TimeDaysSEdit->setValue(0);
    TimeDaysSEdit->setEnabled(mainOn);
}

std::uint32_t TColdAutoTestProfileFrame::SharedPeriod()
{
    TimeDaysSEdit->commitPendingEdit();
    return PeriodSeconds(static_cast<long long>(TimeDaysSEdit->value()) * kSecondsPerDay);
}

}  // namespace ostrel
