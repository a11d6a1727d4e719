#pragma once
// The auto-test frame on Qt Widgets: the two on/off boxes and the work profile's period edits,
// showing a TAutoTestsFrame and handing the user's input to it (a box changed, a period committed).
// The logic owns the frame; the widget is replaced when the logic's frame is.

#include <QFrame>

#include <string_view>
#include <vector>

class QCheckBox;

namespace ostrel {

class SpinEdit;
class TAutoTestsFrame;

class AutoTestFrameWidget : public QFrame {
    Q_OBJECT

public:
    AutoTestFrameWidget(TAutoTestsFrame& frame, QWidget* parent = nullptr);
    ~AutoTestFrameWidget() override;

    TAutoTestsFrame* Frame() const { return frame_; }
    QCheckBox* MainAutoTestCB;
    QCheckBox* ReserveAutoTestCB;
    // The period edit of that name (TimeDaysSEdit, MainMinutesSEdit ...), or nullptr.
    SpinEdit* PeriodEdit(std::string_view name) const;
    // Commits what the user is still typing into the period edits.
    void CommitPendingEdits();
    // Shows the frame's states as they are now (except for the edit being committed).
    void ShowFrame();
    // Lets go of the frame before the logic destroys it: input no longer reaches it.
    void Detach();

private:
    struct Edit {
        const char* name;
        SpinEdit* edit;
    };
    void AddPeriodEdit(int column, int columnSpan, const char* labelName, const QString& caption, const char* name);
    TAutoTestsFrame* frame_;
    std::vector<Edit> edits_;
    const SpinEdit* committing_ = nullptr;
    bool showing_ = false;
};

}  // namespace ostrel
