/*
 * Draws a status-bar label itself: a sunken frame, then the text elided in the widget's font
 * inside the contents rect, less the margin on each side. textArea is shared by painting and
 * textCut, so the tooltip shows the full text exactly when the painted text is cut. Background and
 * text colours are optional and applied through the palette.
 */
#include "configurator/qt/widgets/StatusPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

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
        // Undoes the fixed width of an earlier positive call before the panel goes back to taking
        // spare width.
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);  // a long text never widens it
    }
}

QRect StatusPanel::textArea() const { return contentsRect().adjusted(margin(), 0, -margin(), 0); }

bool StatusPanel::textCut() const
{
    // A text exactly as wide as the area is still elided (fractional glyph widths).
    return !text().isEmpty() && fontMetrics().horizontalAdvance(text()) >= textArea().width();
}

bool StatusPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The whole text of a cut one; a panel's own tooltip otherwise.
        if (textCut()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
            // Handled here so QLabel does not also show the panel's own tooltip.
            return true;
        }
    }
    return QLabel::event(event);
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
    const QRect area = textArea();
    // Always the window's font: a long text is cut with an ellipsis, never drawn smaller.
    const QFontMetrics metrics = fontMetrics();
    // The text colour comes from the palette applyColors sets, from its disabled group when the
    // panel is disabled.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    // Only the horizontal part of the label's alignment is kept; the text is always centred
    // vertically.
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
