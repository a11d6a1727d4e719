#pragma once
// The window's status bar: a row of panels without a size grip. Panel 0 is a container that holds
// another widget (the progress bar); the others are text panels.

#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace ostrel {

class StatusPanel;

class PanelStatusBar : public QWidget {
    Q_OBJECT

public:
    // panelCount text panels; panel 0 also hosts the contained widget when one is set.
    explicit PanelStatusBar(int panelCount, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(panels_.size()); }
    StatusPanel* Panels(int index) const { return panels_.at(static_cast<std::size_t>(index)); }
    // Puts widget into panel 0, filling it; the panel shows no text then.
    void setContainedControl(QWidget* widget);

private:
    std::vector<StatusPanel*> panels_;
};

}  // namespace ostrel
