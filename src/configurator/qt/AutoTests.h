#pragma once
// The auto-test frame: the panel on the Common page that edits how often the button tests its
// main and reserve channel by itself. The periods are seconds, 0 meaning that channel's auto-test
// is off. This base holds the two on/off boxes; each work profile has a frame of its own that
// adds the period edits in its units and converts them to and from seconds.

#include <QFrame>

#include <cstdint>

#include "settings/AutoTestPeriods.h"

class QCheckBox;
class QGridLayout;

namespace ostrel {

class SpinEdit;

class TAutoTestsFrame : public QFrame {
    Q_OBJECT

public:
    explicit TAutoTestsFrame(QWidget* parent = nullptr);

    QCheckBox* MainAutoTestCB;
    QCheckBox* ReserveAutoTestCB;

    // Follows the reserve channel: the box is disabled while there is none. Its checked state is
    // kept, so a period set before is still reported.
    virtual void SetReserveAutoTestEnabled(bool Enabled);
    virtual std::uint32_t GetMainAutoTestTime();
    virtual std::uint32_t GetReserveAutoTestTime();
    virtual void SetMainAutoTestTime(std::uint32_t Seconds);
    virtual void SetReserveAutoTestTime(std::uint32_t Seconds);

protected:
    // The base rule: the reserve auto-test exists only together with the main one.
    virtual void OnMainAutoTestCBPropertiesChange();
    // The base frame has no rule of its own for the reserve box.
    virtual void OnReserveAutoTestCBPropertiesChange() {}

    // A labelled whole-number spin edit of a profile frame, under the check boxes. The frame has
    // four columns: main period on the left half, reserve period on the right half.
    SpinEdit* AddPeriodEdit(const char* labelName, const QString& caption, const char* editName,
                            int column, int columnSpan, int width, const TPeriodEditLimits& limits);
};

// Whether the widget itself is switched on, whatever its parents are.
bool IsSelfEnabled(const QWidget* widget);

}  // namespace ostrel
