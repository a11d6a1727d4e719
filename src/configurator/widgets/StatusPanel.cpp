/*
 * Draws a status-bar label whose text first shrinks to fit, and is cut with an ellipsis only when
 * even the smallest size is too wide. Colours, width and clicks work through the palette, the size
 * policy and mouse release.
 */
#include "configurator/widgets/StatusPanel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace {
// How far a long text may shrink before it is cut, and in which steps.
constexpr double kSmallestPointSize = 6.5;
constexpr double kPointSizeStep = 0.5;
}  // namespace

namespace ostrel {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMargin(1);
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long text never widens it
    }
}

void StatusPanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void StatusPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect().adjusted(margin(), 0, -margin(), 0);
    // A 9-point font on a too-narrow panel tries 8.5, 8, 7.5 and so on, stopping at the first size
    // that fits or at 6.5, below which it never goes. A font set in pixels reports a point size of
    // -1, so it never shrinks.
    QFont fitted = font();
    // A text exactly as wide as the area is still elided (fractional glyph widths), so it must be
    // narrower to fit.
    while (QFontMetrics(fitted).horizontalAdvance(text()) >= area.width()
           && fitted.pointSizeF() - kPointSizeStep >= kSmallestPointSize)
        fitted.setPointSizeF(fitted.pointSizeF() - kPointSizeStep);
    const QFontMetrics metrics(fitted);
    painter.setFont(fitted);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Elided with the shrunk font's metrics, so a text that fits at the reduced size is drawn
    // whole.
    painter.drawText(area, static_cast<int>((alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter),
                     metrics.elidedText(text(), Qt::ElideRight, area.width()));
}

void StatusPanel::applyColors()
{
    QPalette colors = palette();
    setAutoFillBackground(color_.isValid());
    // An invalid colour falls back to the default palette's colour instead of keeping an earlier
    // custom one.
    colors.setColor(QPalette::Window, color_.isValid() ? color_ : QPalette().color(QPalette::Window));
    colors.setColor(QPalette::WindowText,
                    fontColor_.isValid() ? fontColor_ : QPalette().color(QPalette::WindowText));
    setPalette(colors);
}

}  // namespace ostrel
