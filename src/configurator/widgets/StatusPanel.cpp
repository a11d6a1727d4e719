#include "configurator/widgets/StatusPanel.h"

#include <QMouseEvent>
#include <QPalette>

namespace ostrel {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMargin(1);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void StatusPanel::setColor(const QColor& color)
{
    color_ = color;
    applyColors();
}

void StatusPanel::setFontColor(const QColor& color)
{
    fontColor_ = color;
    applyColors();
}

void StatusPanel::setPanelWidth(int width)
{
    if (width > 0) {
        setFixedWidth(width);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void StatusPanel::applyColors()
{
    QPalette colors = palette();
    setAutoFillBackground(color_.isValid());
    colors.setColor(QPalette::Window, color_.isValid() ? color_ : QPalette().color(QPalette::Window));
    colors.setColor(QPalette::WindowText,
                    fontColor_.isValid() ? fontColor_ : QPalette().color(QPalette::WindowText));
    setPalette(colors);
}

}  // namespace ostrel
