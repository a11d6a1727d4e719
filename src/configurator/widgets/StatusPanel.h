#pragma once
// One panel of the window's status bar: a text, its alignment, a background colour and a text
// colour, a fixed width (or the remaining width), and a click. A text too long for the panel is
// drawn a little smaller, and cut with an ellipsis only when even that does not fit, so an error
// text is read whole wherever the fonts are wider than expected.

#include <QColor>
#include <QLabel>

namespace ostrel {

class StatusPanel : public QLabel {
    Q_OBJECT

public:
    explicit StatusPanel(QWidget* parent = nullptr);

    QColor color() const { return color_; }
    void setColor(const QColor& color);  // background; an invalid colour means the window's own
    QColor fontColor() const { return fontColor_; }
    void setFontColor(const QColor& color);
    // A width of 0 lets the panel take what the others leave.
    void setPanelWidth(int width);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColors();

    QColor color_;
    QColor fontColor_;
};

}  // namespace ostrel
