// The program's own cursors, drawn as a black figure with a white rim so that they show on any
// background.
#include "app/ui/core/ViewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace {

constexpr int kSide = 32;

QCursor DrawnCursor(const std::function<void(QPainterPath&)>& figure, int hotX, int hotY) {
    QPixmap pixmap(kSide, kSide);
    pixmap.fill(Qt::transparent);
    QPainterPath path;
    figure(path);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(path, QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.strokePath(path, QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.end();
    return QCursor(pixmap, hotX, hotY);
}

// A magnifying glass with a plus, the hot spot in the middle of the lens.
void ZoomFigure(QPainterPath& path) {
    path.addEllipse(QPointF(12, 12), 8, 8);
    path.moveTo(18, 18);
    path.lineTo(28, 28);
    path.moveTo(8, 12);
    path.lineTo(16, 12);
    path.moveTo(12, 8);
    path.lineTo(12, 16);
}

// Four arrows out of the hot spot.
void MoveFigure(QPainterPath& path) {
    path.moveTo(16, 3);
    path.lineTo(16, 29);
    path.moveTo(3, 16);
    path.lineTo(29, 16);
    for (const QPointF& tip : {QPointF(16, 3), QPointF(16, 29), QPointF(3, 16), QPointF(29, 16)}) {
        const QPointF back = (QPointF(16, 16) - tip) / 13 * 4; // toward the middle
        const QPointF side(back.y(), -back.x());
        path.moveTo(tip + back + side);
        path.lineTo(tip);
        path.lineTo(tip + back - side);
    }
}

// Most of a circle with an arrow head, round the hot spot.
void TurnFigure(QPainterPath& path) {
    const QRectF circle(6, 6, 20, 20);
    path.arcMoveTo(circle, 60);
    path.arcTo(circle, 60, 300);
    // Going round anticlockwise, the arc ends moving straight up.
    const QPointF end = path.currentPosition();
    path.moveTo(end + QPointF(-4, 5));
    path.lineTo(end);
    path.lineTo(end + QPointF(4, 5));
}

} // namespace

QCursor ProgramCursor(int id) {
    switch (id) {
    case kCursorZoom:
        return DrawnCursor(ZoomFigure, 12, 12);
    case kCursorMove:
        return DrawnCursor(MoveFigure, 16, 16);
    case kCursorTurn:
        return DrawnCursor(TurnFigure, 16, 16);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}
