#pragma once
// The cold profile's auto-test frame: one period in whole days shared by both channels, 1 to 7.

#include "configurator/AutoTests.h"

namespace ostrel {

class TColdAutoTestProfileFrame : public TAutoTestsFrame {
public:
    TColdAutoTestProfileFrame();

    TSpinEditState TimeDaysSEdit;

    std::vector<TPeriodEdit> PeriodEdits() override;
    std::uint32_t GetMainAutoTestTime() override;
    std::uint32_t GetReserveAutoTestTime() override;
    void SetMainAutoTestTime(std::uint32_t Seconds) override;
    void SetReserveAutoTestTime(std::uint32_t Seconds) override;

protected:
    // Bound to both boxes: the base rule, then a checked main box never shows 0 days, and the days
    // are usable only while the main auto-test is on.
    void OnMainAutoTestCBPropertiesChange() override;
    void OnReserveAutoTestCBPropertiesChange() override { OnMainAutoTestCBPropertiesChange(); }

private:
    std::uint32_t SharedPeriod();
};

}  // namespace ostrel
