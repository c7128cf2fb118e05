// Camera and light type pictures drawn with the painter: a bulb with rays, a spot lamp with its
// beam, a sun, and the three shapes of a camera's view.
#include "shell/models/ObjectTypeIcons.h"

#include "foundation/Angles.h"
#include "shell/models/DrawModeIcons.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {

void PaintBulb(QPainter& painter) {
    painter.setBrush(QColor(255, 230, 90));
    painter.drawEllipse(QPointF(8, 7), 4, 4);
    painter.setBrush(QColor(120, 120, 120));
    painter.drawRect(QRectF(6.5, 11.5, 3, 3));
}

void PaintKlieg(QPainter& painter) {
    painter.setBrush(QColor(90, 90, 90));
    painter.drawRect(QRectF(1.5, 5.5, 6, 5));
    painter.setBrush(QColor(255, 230, 90, 160));
    painter.setPen(Qt::NoPen);
    painter.drawPolygon(
        QPolygonF({QPointF(7.5, 5.5), QPointF(15, 1), QPointF(15, 15), QPointF(7.5, 10.5)}));
}

void PaintSun(QPainter& painter) {
    painter.setBrush(QColor(255, 200, 40));
    painter.drawEllipse(QPointF(8, 8), 3.5, 3.5);
    for (int ray = 0; ray < 8; ++ray) {
        const double angle = ray * kPiDouble / 4;
        painter.drawLine(QPointF(8 + 5 * std::cos(angle), 8 + 5 * std::sin(angle)),
                         QPointF(8 + 7 * std::cos(angle), 8 + 7 * std::sin(angle)));
    }
}

// The camera's view from the side: parallel, parallel one way and converging the other, and
// converging to the eye.
void PaintOrthogonal(QPainter& painter) {
    painter.drawRect(QRectF(1.5, 5.5, 4, 5));
    painter.drawLine(QPointF(5.5, 5.5), QPointF(15, 5.5));
    painter.drawLine(QPointF(5.5, 10.5), QPointF(15, 10.5));
}

void PaintGame(QPainter& painter) {
    painter.drawRect(QRectF(1.5, 5.5, 4, 5));
    painter.drawLine(QPointF(5.5, 8), QPointF(15, 2));
    painter.drawLine(QPointF(5.5, 8), QPointF(15, 14));
    painter.drawLine(QPointF(5.5, 5.5), QPointF(15, 5.5));
}

void PaintPerspective(QPainter& painter) {
    painter.drawRect(QRectF(1.5, 5.5, 4, 5));
    painter.drawLine(QPointF(5.5, 8), QPointF(15, 2));
    painter.drawLine(QPointF(5.5, 8), QPointF(15, 14));
}

} // namespace

QIcon ObjectTypeIcon(int iconId) {
    switch (iconId) {
    case 220:
        return PaintedIcon(PaintBulb);
    case 221:
        return PaintedIcon(PaintKlieg);
    case 223:
        return PaintedIcon(PaintSun);
    case 224:
        return PaintedIcon(PaintOrthogonal);
    case 225:
        return PaintedIcon(PaintGame);
    case 226:
        return PaintedIcon(PaintPerspective);
    default:
        return {};
    }
}

QIcon PanelButtonIcon(int iconId) {
    const QIcon drawMode = DrawModeIcon(iconId);
    return drawMode.isNull() ? ObjectTypeIcon(iconId) : drawMode;
}
