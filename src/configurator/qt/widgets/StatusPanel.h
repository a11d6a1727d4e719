#pragma once
// One panel of the window's status bar: a text, its alignment, a background colour and a text
// colour, a fixed width (or the remaining width), and a click. A text too long for the panel is
// cut with an ellipsis in the window's font; its tooltip shows it whole, and the window can show it
// whole on a click (textCut tells it when).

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
    // The text does not fit and is drawn cut.
    bool textCut() const;

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QRect textArea() const;
    void applyColors();

    QColor color_;
    QColor fontColor_;
};

}  // namespace ostrel
