// The film reel: a disc with a hub and five windows, a twelfth of a window's spacing further
// round in each frame, and a strip of film running off it.
#include "renderpanel/FilmReelClip.h"

#include <QPainter>
#include <QRect>

#include <algorithm>

namespace {

constexpr int kReelWindows = 5;

} // namespace

void DrawFilmReelFrame(QPainter& painter, const QRect& area, int frame) {
    const qreal side = std::min(area.width(), area.height()) - 2;
    if (side <= 4)
        return;
    const QPointF centre(area.left() + side / 2 + 1, area.top() + side / 2 + 1);
    const qreal radius = side / 2;
    painter.save();
    painter.setPen(QPen(QColor(40, 40, 40), 1));
    // The strip leaves the reel at the bottom towards the right.
    painter.setBrush(QColor(70, 50, 30));
    painter.drawRect(QRectF(centre.x(), centre.y() + radius - radius * 0.3,
                            area.right() - centre.x(), radius * 0.3));
    painter.setBrush(QColor(150, 155, 165));
    painter.drawEllipse(centre, radius, radius);
    painter.translate(centre);
    painter.rotate(360.0 / kReelWindows * frame / kFilmReelFrames);
    painter.setBrush(QColor(235, 235, 235));
    for (int window = 0; window < kReelWindows; ++window) {
        painter.drawEllipse(QPointF(0, -radius * 0.55), radius * 0.25, radius * 0.25);
        painter.rotate(360.0 / kReelWindows);
    }
    painter.setBrush(QColor(60, 60, 60));
    painter.drawEllipse(QPointF(0, 0), radius * 0.15, radius * 0.15);
    painter.restore();
}
