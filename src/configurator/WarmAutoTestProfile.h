#pragma once
// The warm profile's auto-test frame: one period in days and hours shared by both channels, from
// 1 hour (0 days) to exactly 7 days.

#include "configurator/AutoTests.h"

namespace ostrel {

class TWarmAutoTestProfileFrame : public TAutoTestsFrame {
public:
    TWarmAutoTestProfileFrame();

    TSpinEditState TimeDaysSEdit;
    TSpinEditState TimeHoursSEdit;

    std::vector<TPeriodEdit> PeriodEdits() override;
    std::uint32_t GetMainAutoTestTime() override;
    std::uint32_t GetReserveAutoTestTime() override;
    void SetMainAutoTestTime(std::uint32_t Seconds) override;
    void SetReserveAutoTestTime(std::uint32_t Seconds) override;

protected:
    // Bound to both boxes: the base rule, then a checked main box never shows a zero period, and
    // the edits are usable only while the main auto-test is on.
    void OnMainAutoTestCBPropertiesChange() override;
    void OnReserveAutoTestCBPropertiesChange() override { OnMainAutoTestCBPropertiesChange(); }
    void OnPeriodEditValidate(TSpinEditState& edit, std::string& displayValue, bool& error) override;

private:
    void OnTimeDaysSEditPropertiesValidate(std::string& displayValue, bool& error);
    void SetSharedPeriod(std::uint32_t seconds);
    std::uint32_t SharedPeriod();
};

}  // namespace ostrel
