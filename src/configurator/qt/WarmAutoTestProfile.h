#pragma once
// The warm profile's auto-test frame: one period in days and hours shared by both channels, from
// 1 hour (0 days) to exactly 7 days.

#include "configurator/qt/AutoTests.h"

namespace ostrel {

class TWarmAutoTestProfileFrame : public TAutoTestsFrame {
    Q_OBJECT

public:
    explicit TWarmAutoTestProfileFrame(QWidget* parent = nullptr);

    SpinEdit* TimeDaysSEdit;
    SpinEdit* TimeHoursSEdit;

    std::uint32_t GetMainAutoTestTime() override;
    std::uint32_t GetReserveAutoTestTime() override;
    void SetMainAutoTestTime(std::uint32_t Seconds) override;
    void SetReserveAutoTestTime(std::uint32_t Seconds) override;

protected:
    // Bound to both boxes: the base rule, then a checked main box never shows a zero period, and
    // the edits are usable only while the main auto-test is on.
    void OnMainAutoTestCBPropertiesChange() override;
    void OnReserveAutoTestCBPropertiesChange() override { OnMainAutoTestCBPropertiesChange(); }

private:
    void OnTimeDaysSEditPropertiesValidate(QString& displayValue, bool& error);
    // The whole-number revert.
    void OnTimeHoursSEditPropertiesValidate(QString& displayValue, bool& error);
    void SetSharedPeriod(std::uint32_t seconds);
    std::uint32_t SharedPeriod();
};

}  // namespace ostrel
