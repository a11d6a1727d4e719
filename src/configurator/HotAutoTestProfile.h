#pragma once
// The hot profile's auto-test frame: the main period in minutes and seconds (30 s to 30 min; the
// main auto-test is always on), the reserve period in hours and minutes (1 h to 48 h).

#include "configurator/AutoTests.h"

namespace ostrel {

class THotAutoTestProfileFrame : public TAutoTestsFrame {
public:
    THotAutoTestProfileFrame();

    TSpinEditState MainMinutesSEdit;
    TSpinEditState MainSecondsSEdit;
    TSpinEditState ReserveHoursSEdit;
    TSpinEditState ReserveMinutesSEdit;

    std::vector<TPeriodEdit> PeriodEdits() override;
    std::uint32_t GetMainAutoTestTime() override;
    std::uint32_t GetReserveAutoTestTime() override;
    void SetMainAutoTestTime(std::uint32_t Seconds) override;
    void SetReserveAutoTestTime(std::uint32_t Seconds) override;

protected:
    // A checked reserve box never shows a zero period; the reserve edits are usable only while
    // the reserve auto-test is on.
    void OnReserveAutoTestCBPropertiesChange() override;
    void OnPeriodEditValidate(TSpinEditState& edit, std::string& displayValue, bool& error) override;

private:
    void OnMainMinutesSEditPropertiesValidate(std::string& displayValue, bool& error);
    void OnReserveHoursSEditPropertiesValidate(std::string& displayValue, bool& error);
    // Seconds' minimum and enabled state for the given minutes.
    void ApplyMainSecondsLimits(int minutes);
};

}  // namespace ostrel
