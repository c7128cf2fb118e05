// The pictures of the editors' tool buttons in the Tools bar's bitmap: spline points, groups and
// bones, each with the mark of what the button does to them.
#include "shell/frame/ButtonPictograms.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Paints the tool buttons' pictures with vector strokes, in a space of about 16 by 16 units whose
// origin is the top left of the button's box. DrawToolsPictogram checks the index, sets up the
// painter and calls the five group functions in turn; each ignores indices that are not its own,
// so one of them draws. The small helpers each set the pen and brush they need and leave them set,
// so code that draws after a helper must choose its own. Later strokes cover earlier ones, which
// makes the order of calls part of each picture.
const QColor kToolInk(40, 40, 40);
const QColor kToolSpline(60, 100, 200);
const QColor kToolPoint(250, 250, 245);
const QColor kToolAdd(40, 150, 60);
const QColor kToolRemove(200, 50, 40);
const QColor kToolBone(235, 225, 190);
const QColor kToolLock(200, 160, 40);

QPen ToolPen(const QColor& colour, qreal width) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A square of 3.6 units around its centre: at (8, 3.5) it covers x from 6.2 to 9.8. It is filled,
// so it has to be drawn after the curve it sits on.
void ToolPoint(QPainter& painter, QPointF centre, const QColor& fill = kToolPoint) {
    painter.setPen(ToolPen(kToolInk, 0.9));
    painter.setBrush(fill);
    painter.drawRect(QRectF(centre.x() - 1.8, centre.y() - 1.8, 3.6, 3.6));
}

// A quadratic curve that passes halfway at (from + 2 * control + to) / 4, not through the control
// point. Use this to place a point on the curve.
void ToolCurve(QPainter& painter, QPointF from, QPointF control, QPointF to) {
    QPainterPath path;
    path.moveTo(from);
    path.quadTo(control, to);
    painter.setPen(ToolPen(kToolSpline, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// A plus or a cross in the lower right corner.
void ToolPlus(QPainter& painter) {
    // Both strokes are 5.5 long and meet at (12, 11.25), which leaves the upper left free for the
    // tool's own picture.
    painter.setPen(ToolPen(kToolAdd, 2.0));
    painter.drawLine(QPointF(12.0, 8.5), QPointF(12.0, 14.0));
    painter.drawLine(QPointF(9.25, 11.25), QPointF(14.75, 11.25));
}

void ToolCross(QPainter& painter, QPointF centre) {
    painter.setPen(ToolPen(kToolRemove, 2.0));
    painter.drawLine(centre + QPointF(-3, -3), centre + QPointF(3, 3));
    painter.drawLine(centre + QPointF(-3, 3), centre + QPointF(3, -3));
}

// A small padlock with its body's top left at `at`.
void ToolLock(QPainter& painter, QPointF at) {
    painter.setPen(ToolPen(kToolInk, 1.0));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse. Its ends lie 0.5 above the body's top, close enough for the
    // strokes to touch.
    painter.drawArc(QRectF(at.x() + 0.8, at.y() - 3.0, 3.4, 5.0), 0, 180 * 16);
    painter.setBrush(kToolLock);
    painter.drawRect(QRectF(at.x(), at.y(), 5.0, 4.0));
}

// A wide dark line under a narrower light one leaves a dark edge of (3.2 - 1.6) / 2 = 0.8 on each
// side. The discs come last to cover the line's ends.
void ToolBone(QPainter& painter, QPointF from, QPointF to) {
    painter.setPen(ToolPen(kToolInk, 3.2));
    painter.drawLine(from, to);
    painter.setPen(ToolPen(kToolBone, 1.6));
    painter.drawLine(from, to);
    painter.setPen(ToolPen(kToolInk, 0.8));
    painter.setBrush(kToolBone);
    for (const QPointF end : {from, to})
        painter.drawEllipse(end, 1.7, 1.7);
}

void ToolArrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour) {
    painter.setPen(ToolPen(colour, 1.4));
    painter.drawLine(from, to);
    // A vector of length 1 along the arrow. The two ends must differ, because a zero length would
    // divide by zero.
    const QPointF direction = (to - from) / std::hypot((to - from).x(), (to - from).y());
    const QPointF normal(-direction.y(), direction.x());
    // Without an outline the head keeps exactly the size computed below.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The tip lies 1.5 beyond `to` and the base 2.0 before it, 2.2 to each side. For the arrow
    // from (8, 1.5) to (8, 6) the tip is at (8, 7.5) and the base runs from x 5.8 to 10.2 at y 4.
    // Leave room for the tip when choosing `to`.
    painter.drawPolygon(QPolygonF({to + direction * 1.5, to - direction * 2.0 + normal * 2.2,
                                   to - direction * 2.0 - normal * 2.2}));
}

// An index of another group falls through to the default and draws nothing, which lets
// DrawToolsPictogram call all groups without sorting the index first.
void DrawSplineTool(QPainter& painter, int index) {
    switch (index) {
    case 1: // Add Mode
        ToolCurve(painter, {1.5, 12.5}, {3.0, 3.0}, {8.0, 3.5});
        ToolPoint(painter, {8.0, 3.5});
        ToolPlus(painter);
        break;
    // The picture of case 1 with a padlock added; a change to one should be made to the other as
    // well.
    case 33: // Add Lock Mode
        ToolCurve(painter, {1.5, 12.5}, {3.0, 3.0}, {8.0, 3.5});
        ToolPoint(painter, {8.0, 3.5});
        ToolPlus(painter);
        ToolLock(painter, {1.0, 1.5});
        break;
    case 2: // Insert
        painter.setPen(ToolPen(kToolSpline, 1.5));
        painter.drawLine(QPointF(1.5, 10.0), QPointF(14.5, 10.0));
        ToolPoint(painter, {2.5, 10.0});
        ToolPoint(painter, {13.5, 10.0});
        // The new point stands out by its colour. Its top edge is at 8.2, just below the arrow's
        // tip at 7.5.
        ToolPoint(painter, {8.0, 10.0}, kToolAdd);
        ToolArrow(painter, {8.0, 1.5}, {8.0, 6.0}, kToolAdd);
        break;
    case 3: // Delete
        // The curve's middle is at y (13 + 2 * 1 + 13) / 4 = 7, so the point and the cross at (8,
        // 7) sit right on it.
        ToolCurve(painter, {1.5, 13.0}, {8.0, 1.0}, {14.5, 13.0});
        ToolPoint(painter, {8.0, 7.0});
        ToolCross(painter, {8.0, 7.0});
        break;
    case 4: // Break
        // The curves end at x 6 and x 10, and the gap between them is what shows the break.
        ToolCurve(painter, {1.0, 13.0}, {3.0, 5.0}, {6.0, 5.0});
        ToolCurve(painter, {10.0, 5.0}, {13.0, 5.0}, {15.0, 13.0});
        ToolPoint(painter, {6.0, 5.0});
        ToolPoint(painter, {10.0, 5.0});
        break;
    case 5: // Detach Point
        ToolCurve(painter, {1.0, 13.0}, {8.0, 6.0}, {15.0, 13.0});
        ToolArrow(painter, {8.0, 9.0}, {8.0, 3.5}, kToolRemove);
        // Drawn after the arrow, so the point covers the tip and looks pulled off the curve.
        ToolPoint(painter, {8.0, 2.5});
        break;
    case 6: { // Peak
        painter.setPen(ToolPen(kToolSpline, 1.5));
        painter.setBrush(Qt::NoBrush);
        // Straight segments give the sharp corner that sets this picture apart from the curve of
        // case 7.
        painter.drawPolyline(QPolygonF({{1.5, 13.0}, {8.0, 2.5}, {14.5, 13.0}}));
        ToolPoint(painter, {8.0, 2.5});
        break;
    }
    case 7: // Smooth
        // The control point lies above the box, but the curve does not: its middle is at y (13 -
        // 14 + 13) / 4 = 3, where the point is drawn.
        ToolCurve(painter, {1.5, 13.0}, {8.0, -7.0}, {14.5, 13.0});
        ToolPoint(painter, {8.0, 3.0});
        break;
    default:
        break;
    }
}

void DrawSelectionTool(QPainter& painter, int index) {
    switch (index) {
    case 8: { // Group Mode
        QPen dashed = ToolPen(kToolInk, 1.0);
        // ToolPen gives a solid line, so the dashes have to be set afterwards.
        dashed.setStyle(Qt::DashLine);
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(1.5, 1.5, 13.0, 12.0));
        ToolPoint(painter, {5.0, 5.0});
        ToolPoint(painter, {11.0, 6.0});
        ToolPoint(painter, {7.0, 10.5});
        break;
    }
    case 9: { // Lasso Mode
        QPainterPath loop;
        loop.moveTo(8.0, 9.0);
        // The first two pieces leave (8, 9) and come back to it, closing the loop; the third is
        // the loose end of the rope.
        loop.cubicTo(-2.0, 8.0, 2.0, 0.5, 9.0, 1.5);
        loop.cubicTo(16.0, 2.5, 15.0, 9.0, 8.0, 9.0);
        loop.cubicTo(6.0, 11.0, 8.0, 13.0, 5.0, 14.0);
        painter.setPen(ToolPen(kToolLock.darker(130), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(loop);
        break;
    }
    case 10: { // Hide
        QPainterPath eye;
        eye.moveTo(1.0, 7.5);
        // The lids reach y 4 and y 11 in the middle, halfway to their control points, so the iris
        // from y 5 to 10 fits between them. The stroke across the eye is drawn last to lie on top.
        eye.quadTo(8.0, 0.5, 15.0, 7.5);
        eye.quadTo(8.0, 14.5, 1.0, 7.5);
        painter.setPen(ToolPen(kToolInk, 1.0));
        painter.setBrush(kToolPoint);
        painter.drawPath(eye);
        painter.setBrush(kToolSpline);
        painter.drawEllipse(QPointF(8.0, 7.5), 2.5, 2.5);
        painter.setPen(ToolPen(kToolRemove, 1.8));
        painter.drawLine(QPointF(2.0, 13.5), QPointF(14.0, 1.5));
        break;
    }
    default:
        break;
    }
}

void DrawShapeTool(QPainter& painter, int index) {
    switch (index) {
    case 15: // Extrude Mode
        painter.setPen(ToolPen(kToolSpline, 1.3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(1.5, 6.5, 7.0, 7.0));
        // The front square's top edge is repeated 5 to the right and 5 up, and two slanted lines
        // join the edges; the hidden sides are left out.
        painter.drawLine(QPointF(1.5, 6.5), QPointF(6.5, 1.5));
        painter.drawLine(QPointF(8.5, 6.5), QPointF(13.5, 1.5));
        painter.drawLine(QPointF(6.5, 1.5), QPointF(13.5, 1.5));
        ToolArrow(painter, {10.0, 11.0}, {14.5, 6.5}, kToolAdd);
        break;
    case 16: // Lathe
        painter.setPen(ToolPen(kToolInk, 1.0));
        painter.drawLine(QPointF(8.0, 0.5), QPointF(8.0, 14.5));
        painter.setPen(ToolPen(kToolSpline, 1.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(8.0, 4.0), 6.0, 2.0);
        painter.drawEllipse(QPointF(8.0, 11.0), 4.0, 1.6);
        // The side lines join the outermost points of the two ellipses: 8 - 6 = 2 and 8 + 6 = 14
        // above, 8 - 4 = 4 and 8 + 4 = 12 below. Changing a radius means moving these ends.
        painter.drawLine(QPointF(2.0, 4.0), QPointF(4.0, 11.0));
        painter.drawLine(QPointF(14.0, 4.0), QPointF(12.0, 11.0));
        break;
    case 17: // Flip Normals
        painter.setPen(ToolPen(kToolSpline, 1.6));
        painter.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
        // Two arrows leave the same line in opposite directions, one in each of the mark colours.
        ToolArrow(painter, {5.0, 7.5}, {5.0, 1.5}, kToolRemove);
        ToolArrow(painter, {11.0, 7.5}, {11.0, 13.5}, kToolAdd);
        break;
    default:
        break;
    }
}

// Fonts: a capital A standing on a line.
void DrawFontsTool(QPainter& painter, int index) {
    // This group has a single picture, so a plain test takes the place of the switch.
    if (index != 11)
        return;
    painter.setPen(ToolPen(kToolInk, 1.6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(QPolygonF({{2.5, 12.5}, {8.0, 1.5}, {13.5, 12.5}}));
    painter.drawLine(QPointF(5.0, 8.5), QPointF(11.0, 8.5));
    painter.setPen(ToolPen(kToolSpline, 1.2));
    painter.drawLine(QPointF(0.5, 14.0), QPointF(15.5, 14.0));
}

void DrawBoneTool(QPainter& painter, int index) {
    switch (index) {
    case 20: // Add Mode (bones)
        ToolBone(painter, {2.5, 12.5}, {9.0, 3.0});
        ToolPlus(painter);
        break;
    case 21: // Delete (bones)
        ToolBone(painter, {2.5, 12.5}, {13.0, 2.5});
        ToolCross(painter, {11.0, 10.5});
        break;
    case 22: // Attach Bone
        ToolBone(painter, {1.5, 12.5}, {8.0, 7.5});
        ToolBone(painter, {8.0, 7.5}, {14.5, 2.0});
        painter.setPen(ToolPen(kToolInk, 0.8));
        painter.setBrush(kToolAdd);
        // The disc of radius 2.0 hides the 1.7 discs of both bones where they meet, so it must
        // follow them.
        painter.drawEllipse(QPointF(8.0, 7.5), 2.0, 2.0);
        break;
    case 23: // Detach Bone
        ToolBone(painter, {1.5, 13.0}, {6.0, 9.0});
        ToolBone(painter, {10.0, 6.0}, {14.5, 2.0});
        painter.setPen(ToolPen(kToolRemove, 1.2));
        // The stroke crosses the middle of the gap: both its own midpoint and that of the two bone
        // ends are (8, 7.5).
        painter.drawLine(QPointF(6.0, 4.0), QPointF(10.0, 11.0));
        break;
    case 27: // Lock Bone
        ToolBone(painter, {2.0, 13.0}, {9.5, 5.5});
        ToolLock(painter, {10.0, 9.5});
        break;
    default:
        break;
    }
}

} // namespace

bool DrawToolsPictogram(QPainter& painter, const QRect& box, int index) {
    // Has to list exactly the indices the group functions have a case for. A case missing here is
    // never reached, and an index listed without a case returns true with nothing drawn.
    static constexpr int kDrawn[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                     11, 15, 16, 17, 20, 21, 22, 23, 27, 33};
    // False tells the caller that there is no picture for this index; the painter has not been
    // touched by then.
    if (std::find(std::begin(kDrawn), std::end(kDrawn), index) == std::end(kDrawn))
        return false;
    // The pen, brush, clip, hint and shift set from here on are undone by restore, so the caller
    // gets its painter back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The box is in the caller's coordinates, so the clip must be set before the origin moves;
    // after the shift it would be offset twice.
    painter.setClipRect(box);
    painter.translate(box.topLeft());
    DrawSplineTool(painter, index);
    DrawSelectionTool(painter, index);
    DrawShapeTool(painter, index);
    DrawFontsTool(painter, index);
    DrawBoneTool(painter, index);
    painter.restore();
    return true;
}
