#pragma once
// The hot profile's auto-test frame: the main period in minutes and seconds (30 s to 30 min; the
// main auto-test is always on), the reserve period in hours and minutes (1 h to 48 h).

#include "configurator/qt/AutoTests.h"

namespace ostrel {

class THotAutoTestProfileFrame : public TAutoTestsFrame {
    Q_OBJECT

public:
    explicit THotAutoTestProfileFrame(QWidget* parent = nullptr);

    SpinEdit* MainMinutesSEdit;
    SpinEdit* MainSecondsSEdit;
    SpinEdit* ReserveHoursSEdit;
    SpinEdit* ReserveMinutesSEdit;

    std::uint32_t GetMainAutoTestTime() override;
    std::uint32_t GetReserveAutoTestTime() override;
    void SetMainAutoTestTime(std::uint32_t Seconds) override;
    void SetReserveAutoTestTime(std::uint32_t Seconds) override;

protected:
    // A checked reserve box never shows a zero period; the reserve edits are usable only while
    // the reserve auto-test is on.
    void OnReserveAutoTestCBPropertiesChange() override;

private:
    void OnMainMinutesSEditPropertiesValidate(QString& displayValue, bool& error);
    void OnReserveHoursSEditPropertiesValidate(QString& displayValue, bool& error);
    // The whole-number revert.
    void OnMainSecondsSEditPropertiesValidate(QString& displayValue, bool& error);
    void OnReserveMinutesSEditPropertiesValidate(QString& displayValue, bool& error);
    // Seconds' minimum and enabled state for the given minutes.
    void ApplyMainSecondsLimits(int minutes);
};

}  // namespace ostrel
