// Small pictures drawn with the painter, and the draw-mode ones among them: a bone's box, its
// straight and curved outlines, a wire mesh and a shaded ball.
#include "shell/models/DrawModeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRadialGradient>

// Paints small icons in code, so no image files are needed. The shared routine prepares a cleared
// pixmap and a painter, then calls the function it is given to do the drawing; the draw-mode
// lookup only picks which function to pass. Nothing is cached, so each request paints again.
// Pixmaps need a running Qt GUI application.
QIcon PaintedIcon(void (*paint)(QPainter&)) {
    constexpr int kIconSize = 16;
    QPixmap pixmap(kIconSize, kIconSize);
    // A new pixmap's contents are undefined, so it has to be cleared before drawing.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 0, 0), 1));
    paint(painter);
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

namespace {

void PaintBound(QPainter& painter) {
    // With antialiasing, a one-pixel line centred on a half coordinate fills exactly one pixel row
    // or column, so the box stays sharp.
    painter.drawRect(QRectF(3.5, 3.5, 9, 9));
    painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
}

void PaintVector(QPainter& painter) {
    painter.drawLine(QPointF(2, 13), QPointF(14, 3));
    painter.setBrush(QColor(0, 0, 0));
    painter.drawEllipse(QPointF(2.5, 12.5), 1.5, 1.5);
    painter.drawEllipse(QPointF(13.5, 3.5), 1.5, 1.5);
}

void PaintCurved(QPainter& painter) {
    QPainterPath path(QPointF(2, 13));
    path.cubicTo(QPointF(2, 2), QPointF(14, 14), QPointF(14, 3));
    painter.drawPath(path);
}

void PaintWireframe(QPainter& painter) {
    // Runs at 3, 8 and 13, giving three lines each way.
    for (int at = 3; at <= 13; at += 5) {
        painter.drawLine(QPointF(at, 2), QPointF(at, 14));
        painter.drawLine(QPointF(2, at), QPointF(14, at));
    }
}

void PaintShaded(QPainter& painter) {
    // The highlight is centred up and left of the ball's own centre at (8, 8), so the ball looks
    // lit from there.
    QRadialGradient light(QPointF(6, 6), 8);
    light.setColorAt(0, QColor(255, 255, 255));
    light.setColorAt(1, QColor(60, 90, 160));
    painter.setBrush(light);
    painter.drawEllipse(QPointF(8, 8), 6, 6);
}

} // namespace

QIcon DrawModeIcon(int iconId) {
    switch (iconId) {
    case 212:
        return PaintedIcon(PaintBound);
    case 210:
        return PaintedIcon(PaintVector);
    case 211:
        return PaintedIcon(PaintCurved);
    case 408:
        return PaintedIcon(PaintWireframe);
    case 409:
        return PaintedIcon(PaintShaded);
    default:
        return {};
    }
}
