/*
 * Lays out a fixed-height row of StatusPanel widgets, named StatusBarPanel0, StatusBarPanel1 and
 * so on, and lets panel 0 host another widget.
 */
#include "configurator/qt/widgets/PanelStatusBar.h"

#include "configurator/qt/widgets/StatusPanel.h"

#include <QHBoxLayout>

namespace ostrel {

namespace {
constexpr int kPanelSpacing = 2;
}  // namespace

PanelStatusBar::PanelStatusBar(int panelCount, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPanelSpacing, kPanelSpacing, kPanelSpacing, kPanelSpacing);
    row->setSpacing(kPanelSpacing);
    for (int i = 0; i < panelCount; ++i) {
        auto* panel = new StatusPanel(this);
        panel->setObjectName(QStringLiteral("StatusBarPanel%1").arg(i));
        row->addWidget(panel);
        panels_.push_back(panel);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PanelStatusBar::setContainedControl(QWidget* widget)
{
    // Needs at least one panel, since at() throws on an empty list; the text is cleared so it
    // cannot show behind the hosted widget.
    StatusPanel* container = Panels(0);
    container->setText({});
    auto* fill = new QHBoxLayout(container);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(widget);
}

}  // namespace ostrel
