#pragma once
// The cold profile's auto-test frame: one period in whole days shared by both channels.

#include "configurator/qt/AutoTests.h"

namespace ostrel {

class TColdAutoTestProfileFrame : public TAutoTestsFrame {
    Q_OBJECT

public:
    explicit TColdAutoTestProfileFrame(QWidget* parent = nullptr);

    SpinEdit* TimeDaysSEdit;

    std::uint32_t GetMainAutoTestTime() override;
    std::uint32_t GetReserveAutoTestTime() override;
    void SetMainAutoTestTime(std::uint32_t Seconds) override;
    void SetReserveAutoTestTime(std::uint32_t Seconds) override;

protected:
    // Bound to both boxes: the base rule, then a checked main box never shows 0 days, and the days
    // edit is usable only while the main auto-test is on.
    void OnMainAutoTestCBPropertiesChange() override;
    void OnReserveAutoTestCBPropertiesChange() override { OnMainAutoTestCBPropertiesChange(); }

private:
    // The whole-number revert.
    void OnTimeDaysSEditPropertiesValidate(QString& displayValue, bool& error);
    std::uint32_t SharedPeriod();
};

}  // namespace ostrel
