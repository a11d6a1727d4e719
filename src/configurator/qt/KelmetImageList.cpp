/*
 * Paints the navigation pictures at run time. Draw gives each picture a fresh transparent 32 x 32
 * pixmap with antialiasing and a 1.5 px outline pen, then calls one painting function. The
 * painting functions set brushes and, where needed, pens, and draw in pixel coordinates on that 32
 * px grid; DrawArrow and DrawButtonBox are shared by several pictures. CreateKelmetImageList
 * stores each result at its KelmetImage index.
 */
#include "configurator/qt/KelmetImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace ostrel {

namespace {

constexpr int kSize = 32;

const QColor kOutline(0x1e, 0x39, 0x5b);
const QColor kBlue(0x3a, 0x7b, 0xd5);
const QColor kLightBlue(0xb9, 0xd7, 0xfb);
const QColor kGreen(0x2e, 0x9a, 0x3c);
const QColor kRed(0xd0, 0x2b, 0x2b);
const QColor kYellow(0xf5, 0xc2, 0x42);
const QColor kGrey(0x8a, 0x96, 0xa6);

QIcon Draw(const std::function<void(QPainter&)>& paint)
{
    // Each picture gets its own pixmap and painter, so pen and brush changes made in one drawing
    // never reach another.
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kOutline, 1.5));
    paint(painter);
    // Painting must end before the pixmap is turned into an icon.
    painter.end();
    return QIcon(picture);
}

// A box standing for the button, with the alarm key in its middle.
void DrawButtonBox(QPainter& p, const QRectF& box)
{
    p.setBrush(QColor(0xe8, 0xee, 0xf5));
    p.drawRoundedRect(box, 3, 3);
    p.setBrush(kRed);
    const QPointF centre = box.center();
    // The key's radius is a fifth of the box width: a 14 px wide box gives 2.8 px.
    p.drawEllipse(centre, box.width() / 5, box.width() / 5);
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    // save/restore keeps the 3 px round pen from outliving the arrow, so shapes drawn after it get
    // the outline pen back.
    p.save();
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    constexpr double kHead = 6.0;
    constexpr double kSpread = 0.6;
    QPainterPath head;
    head.moveTo(to);
    // Each head stroke runs 6 px back from the tip, turned 0.6 rad to either side of the shaft.
    // For an arrow pointing right (angle 0), the ends are at the tip plus (-4.95, +3.39) and plus
    // (-4.95, -3.39).
    head.lineTo(to.x() - kHead * std::cos(angle - kSpread), to.y() - kHead * std::sin(angle - kSpread));
    head.moveTo(to);
    head.lineTo(to.x() - kHead * std::cos(angle + kSpread), to.y() - kHead * std::sin(angle + kSpread));
    p.drawPath(head);
    p.restore();
}

void DrawFolder(QPainter& p)
{
    p.setBrush(kYellow);
    QPainterPath folder;
    folder.moveTo(3, 8);
    folder.lineTo(12, 8);
    folder.lineTo(15, 11);
    folder.lineTo(29, 11);
    folder.lineTo(29, 27);
    folder.lineTo(3, 27);
    folder.closeSubpath();
    p.drawPath(folder);
    p.setBrush(QColor(0xfa, 0xdc, 0x7c));
    // The lighter front spans 6 to 31 at the top but 3 to 28 at the bottom, which slants it over
    // the back.
    QPolygonF flap({QPointF(6, 15), QPointF(31, 15), QPointF(28, 27), QPointF(3, 27)});
    p.drawPolygon(flap);
}

void DrawDisk(QPainter& p)
{
    p.setBrush(kBlue);
    p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 4, 16, 9));
    p.setBrush(kGrey);
    p.drawRect(QRectF(9, 18, 14, 10));
    p.setBrush(kOutline);
    p.drawRect(QRectF(18, 6, 3, 5));
}

void DrawInfo(QPainter& p)
{
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // The outline pen is switched off only after the blue circle is drawn, so the white dot and
    // bar have no outline.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
    p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
}

void DrawGlobe(QPainter& p)
{
    p.setBrush(kLightBlue);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // With no brush, the narrow ellipse and the lines are only strokes over the filled circle. The
    // lines at y 10 and 22 lie 6 px off centre, where the circle's half-width is about 11.5, so x
    // 5 to 27 stays inside it.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 6, 13);
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(5, 10), QPointF(27, 10));
    p.drawLine(QPointF(5, 22), QPointF(27, 22));
}

void DrawHandset(QPainter& p)
{
    p.setBrush(kGreen);
    QPainterPath handset;
    handset.moveTo(7, 4);
    handset.lineTo(12, 4);
    handset.lineTo(14, 11);
    handset.lineTo(11, 13);
    handset.cubicTo(12, 17, 15, 20, 19, 21);
    handset.lineTo(21, 18);
    handset.lineTo(28, 20);
    handset.lineTo(28, 25);
    handset.cubicTo(26, 28, 22, 29, 17, 27);
    handset.cubicTo(10, 24, 6, 18, 4, 12);
    handset.cubicTo(3, 8, 4, 6, 7, 4);
    p.drawPath(handset);
}

void DrawCancel(QPainter& p)
{
    p.setBrush(kRed);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    // The white 4 px pen for the cross lasts only until this picture's painter ends.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11, 11), QPointF(21, 21));
    p.drawLine(QPointF(21, 11), QPointF(11, 21));
}

// Three sliders: the common settings.
void DrawSliders(QPainter& p)
{
    p.setBrush(QColor(0xe8, 0xee, 0xf5));
    p.drawRoundedRect(QRectF(3, 3, 26, 26), 3, 3);
    const double knobs[] = {11, 20, 14};
    for (int i = 0; i < 3; ++i) {
        // The tracks lie at y 9, 16 and 23; each knob is a 5 x 6 px rectangle centred on its x
        // from knobs.
        const double y = 9.0 + i * 7.0;
        p.drawLine(QPointF(7, y), QPointF(25, y));
        p.setBrush(kBlue);
        p.drawRect(QRectF(knobs[i] - 2.5, y - 3, 5, 6));
    }
}

void DrawGear(QPainter& p, const QColor& colour)
{
    constexpr int kTeeth = 8;
    constexpr double kOuter = 13.5;
    constexpr double kInner = 10.0;
    QPainterPath gear;
    for (int i = 0; i < kTeeth * 2; ++i) {
        const double radius = (i % 2 == 0) ? kOuter : kInner;
        // The loop draws sixteen arcs of π/8 each, alternating between radius 13.5 for teeth (even
        // i) and 10 for gaps (odd i); segment 0 spans -11.25° to +11.25°. Joining each segment's
        // end to the next segment's start draws the radial flanks of the teeth.
        const double from = (i - 0.5) * M_PI / kTeeth;
        const double to = (i + 0.5) * M_PI / kTeeth;
        const QPointF a(16 + radius * std::cos(from), 16 + radius * std::sin(from));
        const QPointF b(16 + radius * std::cos(to), 16 + radius * std::sin(to));
        if (i == 0)
            gear.moveTo(a);
        else
            gear.lineTo(a);
        gear.lineTo(b);
    }
    gear.closeSubpath();
    p.setBrush(colour);
    p.drawPath(gear);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 16), 4.5, 4.5);
}

void DrawLightning(QPainter& p)
{
    p.setBrush(kYellow);
    QPolygonF bolt({QPointF(19, 2), QPointF(7, 18), QPointF(15, 18), QPointF(12, 30),
                    QPointF(25, 12), QPointF(17, 12), QPointF(22, 2)});
    p.drawPolygon(bolt);
}

// A data call: a modem box with its two lights and two crossing arrows above it.
void DrawModem(QPainter& p)
{
    p.setBrush(QColor(0xe8, 0xee, 0xf5));
    p.drawRoundedRect(QRectF(3, 18, 26, 10), 2, 2);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(9, 23), 2, 2);
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(15, 23), 2, 2);
    // The two arrows point in opposite directions, one above the other.
    DrawArrow(p, QPointF(6, 13), QPointF(24, 13), kBlue);
    DrawArrow(p, QPointF(26, 6), QPointF(8, 6), kGreen);
}

}  // namespace

QList<QIcon> CreateKelmetImageList()
{
    // The list starts as kImageCount null icons, and each is assigned by its enum value, so the
    // order of assignment does not matter; any index left unassigned stays a null icon.
    QList<QIcon> images(kImageCount);
    images[kImageOpenFile] = Draw(DrawFolder);
    images[kImageRead] = Draw([](QPainter& p) {
        // Read puts the box on the left with the arrow starting at its edge and leaving it; Write
        // below puts the box on the right with the arrow ending at it.
        DrawButtonBox(p, QRectF(2, 3, 14, 22));
        DrawArrow(p, QPointF(15, 14), QPointF(29, 28), kGreen);
    });
    images[kImageSaveFile] = Draw(DrawDisk);
    images[kImageInfo] = Draw(DrawInfo);
    images[kImageGprs] = Draw(DrawGlobe);
    images[kImageWrite] = Draw([](QPainter& p) {
        DrawButtonBox(p, QRectF(16, 7, 14, 22));
        DrawArrow(p, QPointF(2, 4), QPointF(16, 18), kBlue);
    });
    images[kImageVoice] = Draw(DrawHandset);
    images[kImageCancel] = Draw(DrawCancel);
    images[kImageCommon] = Draw(DrawSliders);
    images[kImageSettingsGroup] = Draw([](QPainter& p) { DrawGear(p, kGrey); });
    images[kImageOperationsGroup] = Draw(DrawLightning);
    images[kImageCsd] = Draw(DrawModem);
    return images;
}

}  // namespace ostrel
