/*
 * Draws the verdict icons as square pixmaps of any size with QPainter, not from image files.
 * DrawDrosvelIcon clears a transparent pixmap, turns on antialiasing and scales the painter so
 * every helper draws in 48-unit grid coordinates. It then combines a background (a coloured disc,
 * or the triangle) with a symbol chosen by the icon index. Every helper sets the pen it needs
 * before drawing, so the order of calls does not carry a pen over.
 */
#include "updater/qt/DrosvelIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "updater/DrosvelView.h"

namespace ostrel {

namespace {
// Drawn on a 48-unit grid and scaled, so every size looks the same.
constexpr qreal kGrid = 48.0;
// Keeps the disc, which spans 2 to 46, inside the pixmap together with its outline.
constexpr qreal kMargin = 2.0;
constexpr qreal kStroke = 5.0;

const QColor kFailureRed(0xD3, 0x2F, 0x2F);
const QColor kWarningYellow(0xF9, 0xC8, 0x2B);
const QColor kInformationBlue(0x1E, 0x6F, 0xD9);
const QColor kOkGreen(0x2E, 0x9D, 0x3E);
// Black at partial alpha, so the disc's edge shows on light and dark backgrounds.
const QColor kOutline(0, 0, 0, 0x50);

void Disc(QPainter& p, const QColor& fill) {
    p.setPen(QPen(kOutline, 1.0));
    p.setBrush(fill);
    p.drawEllipse(QRectF(kMargin, kMargin, kGrid - 2 * kMargin, kGrid - 2 * kMargin));
}

QPen WhiteStroke(qreal width = kStroke) {
    return QPen(Qt::white, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Cross(QPainter& p) {
    p.setPen(WhiteStroke());
    p.drawLine(QPointF(16, 16), QPointF(32, 32));
    p.drawLine(QPointF(32, 16), QPointF(16, 32));
}

void Triangle(QPainter& p) {
    const QPolygonF triangle({QPointF(24, 3), QPointF(45.5, 43), QPointF(2.5, 43)});
    p.setPen(QPen(QColor(0x8A, 0x6A, 0x00), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kWarningYellow);
    p.drawPolygon(triangle);
    p.setPen(QPen(Qt::black, kStroke, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 16), QPointF(24, 29));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(24, 36.5), 2.8, 2.8);
}

void LetterI(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(24, 14), 3.2, 3.2);
    p.setPen(WhiteStroke(5.5));
    p.drawLine(QPointF(24, 22), QPointF(24, 35));
}

void Bar(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(11, 20.5, 26, 7), 2, 2);
}

void CheckMark(QPainter& p) {
    p.setPen(WhiteStroke());
    // The disc's fill brush is still set, and without this drawPath would fill the area inside the
    // tick.
    p.setBrush(Qt::NoBrush);
    QPainterPath tick;
    tick.moveTo(14, 25);
    tick.lineTo(21, 32);
    tick.lineTo(34, 17);
    p.drawPath(tick);
}
}  // namespace

QPixmap DrawDrosvelIcon(int index, int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's content is undefined, so the corners outside the disc must be cleared.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // All grid sizes scale with the pixmap: at size 32 the factor is 32/48, so a stroke of 5 is
    // about 3.3 pixels.
    p.scale(size / kGrid, size / kGrid);
    switch (index) {
        case iiFailure: Disc(p, kFailureRed); Cross(p); break;
        case iiWarning: Triangle(p); break;
        case iiInformation: Disc(p, kInformationBlue); LetterI(p); break;
        case iiImpossible: Disc(p, kFailureRed); Bar(p); break;
        case iiOk: Disc(p, kOkGreen); CheckMark(p); break;
        default: break;  // an unknown index shows nothing
    }
    return pixmap;
}

}  // namespace ostrel
