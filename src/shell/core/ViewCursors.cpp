// The program's own cursors, drawn as a black figure with a white rim so that they show on any
// background.
#include "shell/core/ViewCursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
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

// A line with an arrow head at `tip`, coming from `from`.
void Arrow(QPainterPath& path, QPointF from, QPointF tip) {
    path.moveTo(from);
    path.lineTo(tip);
    QPointF back = from - tip;
    back *= 4 / std::hypot(back.x(), back.y());
    const QPointF side(back.y(), -back.x());
    path.moveTo(tip + back + side);
    path.lineTo(tip);
    path.lineTo(tip + back - side);
}

// Two curved arrows round the hot spot, one each way.
void RotateHandleFigure(QPainterPath& path) {
    const QRectF circle(5, 5, 22, 22);
    path.arcMoveTo(circle, 20);
    path.arcTo(circle, 20, 140);
    path.arcMoveTo(circle, 200);
    path.arcTo(circle, 200, 140);
    Arrow(path, QPointF(10, 10), QPointF(7, 14));
    Arrow(path, QPointF(22, 22), QPointF(25, 18));
}

// A small square with arrows out of two opposite corners.
void ScaleHandleFigure(QPainterPath& path) {
    path.addRect(12, 12, 8, 8);
    Arrow(path, QPointF(11, 11), QPointF(3, 3));
    Arrow(path, QPointF(21, 21), QPointF(29, 29));
}

// Four arrows with a square in the middle.
void TranslateHandleFigure(QPainterPath& path) {
    path.addRect(13, 13, 6, 6);
    Arrow(path, QPointF(16, 12), QPointF(16, 3));
    Arrow(path, QPointF(16, 20), QPointF(16, 29));
    Arrow(path, QPointF(12, 16), QPointF(3, 16));
    Arrow(path, QPointF(20, 16), QPointF(29, 16));
}

// A ball with a circle round it and an arrow on the circle.
void FreeRotateHandleFigure(QPainterPath& path) {
    path.addEllipse(QPointF(16, 16), 4, 4);
    const QRectF circle(4, 4, 24, 24);
    path.arcMoveTo(circle, 100);
    path.arcTo(circle, 100, 300);
    Arrow(path, QPointF(9, 7), QPointF(13, 4.5));
}

// An axis with a flat loop round it.
void RollHandleFigure(QPainterPath& path) {
    path.moveTo(16, 3);
    path.lineTo(16, 29);
    const QRectF loop(5, 11, 22, 10);
    path.arcMoveTo(loop, 190);
    path.arcTo(loop, 190, 320);
    Arrow(path, QPointF(22, 12), QPointF(26, 14));
}

// A cross hair, the hot spot at its middle, with a mark of the mode in the lower right.
void CrossHair(QPainterPath& path) {
    path.moveTo(10, 2);
    path.lineTo(10, 18);
    path.moveTo(2, 10);
    path.lineTo(18, 10);
}

void AddFigure(QPainterPath& path) {
    CrossHair(path);
    path.moveTo(24, 18);
    path.lineTo(24, 30);
    path.moveTo(18, 24);
    path.lineTo(30, 24);
}

void GroupFigure(QPainterPath& path) {
    CrossHair(path);
    path.addRect(18, 18, 11, 11);
}

// A loop with its tail ending at the hot spot.
void LassoFigure(QPainterPath& path) {
    path.addEllipse(QPointF(18, 10), 11, 7);
    path.moveTo(12, 16);
    path.cubicTo(8, 20, 10, 24, 4, 28);
}

// A small ring with short arrows out of it, the hot spot at its middle: a pivot that moves.
void PivotHandleFigure(QPainterPath& path) {
    path.addEllipse(QPointF(16, 16), 4, 4);
    Arrow(path, QPointF(16, 11), QPointF(16, 3));
    Arrow(path, QPointF(16, 21), QPointF(16, 29));
    Arrow(path, QPointF(11, 16), QPointF(3, 16));
    Arrow(path, QPointF(21, 16), QPointF(29, 16));
}

void RenderFigure(QPainterPath& path) {
    CrossHair(path);
    path.addEllipse(QPointF(24, 24), 6, 6);
    path.moveTo(21, 22);
    path.lineTo(23, 20);
}

void PickTargetFigure(QPainterPath& path) {
    CrossHair(path);
    path.addEllipse(QPointF(24, 24), 6, 6);
    path.addEllipse(QPointF(24, 24), 2, 2);
}

// A path curving away from the cross hair.
void CreatePathFigure(QPainterPath& path) {
    CrossHair(path);
    path.moveTo(18, 30);
    path.cubicTo(20, 18, 28, 28, 30, 18);
}

// A span between two ticks beside the cross hair: the length of one stride.
void StrideLengthFigure(QPainterPath& path) {
    CrossHair(path);
    path.moveTo(16, 25);
    path.lineTo(30, 25);
    path.moveTo(16, 21);
    path.lineTo(16, 29);
    path.moveTo(30, 21);
    path.lineTo(30, 29);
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
    case kCursorRotateHandle:
        return DrawnCursor(RotateHandleFigure, 16, 16);
    case kCursorScaleHandle:
        return DrawnCursor(ScaleHandleFigure, 16, 16);
    case kCursorTranslateHandle:
        return DrawnCursor(TranslateHandleFigure, 16, 16);
    case kCursorFreeRotateHandle:
        return DrawnCursor(FreeRotateHandleFigure, 16, 16);
    case kCursorRollHandle:
        return DrawnCursor(RollHandleFigure, 16, 16);
    case kCursorPivotHandle:
        return DrawnCursor(PivotHandleFigure, 16, 16);
    case kCursorAdd:
        return DrawnCursor(AddFigure, 10, 10);
    case kCursorGroup:
        return DrawnCursor(GroupFigure, 10, 10);
    case kCursorLasso:
        return DrawnCursor(LassoFigure, 4, 28);
    case kCursorRender:
        return DrawnCursor(RenderFigure, 10, 10);
    case kCursorPickTarget:
        return DrawnCursor(PickTargetFigure, 10, 10);
    case kCursorCreatePath:
        return DrawnCursor(CreatePathFigure, 10, 10);
    case kCursorStrideLength:
        return DrawnCursor(StrideLengthFigure, 10, 10);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}
