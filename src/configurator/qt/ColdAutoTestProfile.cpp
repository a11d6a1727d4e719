/*
 * Implements the cold profile frame: a single days edit, centred across the two middle columns,
 * serves both channels. Each channel reports that period in seconds only while its box is checked.
 * The setters set the boxes first, which runs the box rules through their toggled signals. They
 * then call the main rule again, so it also runs when a box already had the requested state.
 */
#include "configurator/qt/ColdAutoTestProfile.h"

#include "configurator/qt/widgets/SpinEdit.h"
#include "configurator/qt/widgets/WholeNumber.h"
#include "settings/AutoTestPeriods.h"

#include <QCheckBox>

namespace ostrel {

namespace {
constexpr int kDaysEditWidth = 129;
}  // namespace

TColdAutoTestProfileFrame::TColdAutoTestProfileFrame(QWidget* parent) : TAutoTestsFrame(parent)
{
    TimeDaysSEdit =
        AddPeriodEdit("DaysLabel", tr("Дни"), "TimeDaysSEdit", 1, 2, kDaysEditWidth, kColdDays);
    TimeDaysSEdit->setAlignment(Qt::AlignCenter);
    TimeDaysSEdit->setValidateHandler([this](SpinEdit&, QString& display, QString&, bool& error) {
        OnTimeDaysSEditPropertiesValidate(display, error);
    });
}

void TColdAutoTestProfileFrame::OnTimeDaysSEditPropertiesValidate(QString& displayValue, bool& error)
{
    RevertUnlessWholeNumber(displayValue, TimeDaysSEdit->value());
    // A bad entry is reverted, never reported, so error stays false.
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
    // Checking the box may already have put kFirstColdDays into days that held 0; the converted
    // period then overwrites it.
    if (Seconds > 0) {
        MainAutoTestCB->setChecked(true);
        TimeDaysSEdit->setValue(ColdDaysOf(Seconds));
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
        // Only days that are still 0 take the reserve's period; a main period already shown is
        // kept.
        if (TimeDaysSEdit->value() == 0)
            TimeDaysSEdit->setValue(ColdDaysOf(Seconds));
    } else {
        ReserveAutoTestCB->setChecked(false);
    }
    OnMainAutoTestCBPropertiesChange();
}

void TColdAutoTestProfileFrame::OnMainAutoTestCBPropertiesChange()
{
    TAutoTestsFrame::OnMainAutoTestCBPropertiesChange();
    const bool mainOn = MainAutoTestCB->isChecked();
    // Days at 0 under a checked box would report that channel as off, so they are replaced with
    // kFirstColdDays.
    if (mainOn && TimeDaysSEdit->value() == 0)
        TimeDaysSEdit->setValue(kFirstColdDays);
    if (!mainOn)
        TimeDaysSEdit->setValue(0);
    TimeDaysSEdit->setEnabled(mainOn);
}

std::uint32_t TColdAutoTestProfileFrame::SharedPeriod()
{
    // Typed text is committed first so a value still being edited is counted; ColdSeconds then
    // converts the days to seconds.
    TimeDaysSEdit->commitPendingEdit();
    return ColdSeconds(TimeDaysSEdit->value());
}

}  // namespace ostrel
