// Toolbar pictograms drawn with the painter, in the 16 by 15 pixels of a button image.
#include "shell/frame/ButtonPictograms.h"

#include "foundation/Angles.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>

#include <array>
#include <cmath>

namespace {

// Draws small button images with fixed coordinates measured from the image's top-left corner.
// DrawPictogram saves the painter, clips and shifts it to the box, then hands the same value to
// five group functions; the one whose switch knows the value draws and the others fall through to
// an empty default. The groups compose their pictures from shared helpers such as Page, Sphere and
// Arrow. These leave their own pen and brush on the painter, so code that draws after a helper
// must set both again. DrawPlainMark makes the same setup but picks a shape and colour from a
// number.
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kFolder(230, 190, 80);
const QColor kBlue(60, 100, 200);
const QColor kGreen(40, 150, 60);
const QColor kRed(200, 50, 40);
const QColor kBone(235, 225, 190);
const QColor kMuscle(205, 90, 80);
const QColor kSteel(150, 160, 175);

// Round caps reach half the pen width past each end of a line, so a stroke covers slightly more
// than its coordinates say; leave room for that near the edge of the image.
QPen InkPen(const QColor& colour = kInk, qreal width = 1.0) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// A line from `from` to `to` with a filled head at `to`.
void Arrow(QPainter& painter, QPointF from, QPointF to, const QColor& colour, qreal head = 3.0) {
    painter.setPen(InkPen(colour, 1.4));
    const QPointF direction = to - from;
    const qreal length = std::hypot(direction.x(), direction.y());
    // Equal end points have no direction, and the division below would be by zero, so nothing is
    // drawn; the pen has already been changed by then.
    if (length <= 0)
        return;
    const QPointF unit = direction / length;
    const QPointF normal(-unit.y(), unit.x());
    // The shaft stops short of the tip so that its round cap stays hidden under the head. With
    // head 3.0 it ends 2.4 pixels before `to`, while the head's base lies 3.0 before it, so the
    // two overlap without a gap.
    painter.drawLine(from, to - unit * head * 0.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The base corners lie `head` behind the tip and 0.8 of `head` to each side: 3.0 back and 2.4
    // out for the default size.
    painter.drawPolygon(QPolygonF(
        {to, to - unit * head + normal * head * 0.8, to - unit * head - normal * head * 0.8}));
}

// An arc of the circle round `centre`, from `startDegrees` through `spanDegrees` (counter-
// clockwise for positive spans), with an arrow head at its end.
void ArcArrow(QPainter& painter, QPointF centre, qreal radius, qreal startDegrees,
              qreal spanDegrees, const QColor& colour) {
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.setPen(InkPen(colour, 1.6));
    painter.setBrush(Qt::NoBrush);
    // drawArc takes its angles in sixteenths of a degree, counted counter-clockwise from three
    // o'clock.
    painter.drawArc(circle, static_cast<int>(startDegrees * 16),
                    static_cast<int>(spanDegrees * 16));
    // The end point is worked out again in radians for the head. The sine is negated because y
    // grows downwards in the painter while the arc's angles run counter-clockwise. For the undo
    // arrow, -30 + 200 gives 170 degrees, which puts the tip near (3.6, 8.1), on the left side.
    const qreal end = (startDegrees + spanDegrees) * kPiDouble / 180.0;
    const QPointF tip = centre + QPointF(std::cos(end), -std::sin(end)) * radius;
    // The head points along the arc's direction of travel.
    const qreal sign = spanDegrees > 0 ? 1.0 : -1.0;
    // This is the derivative of the point on the circle by its angle, turned round for negative
    // spans. At 170 degrees with a positive span it is about (-0.17, 0.98), so the head points
    // down.
    const QPointF along(-std::sin(end) * sign, -std::cos(end) * sign);
    // The radial direction: the base of the head reaches 3 pixels inside and 3 outside the arc's
    // line, and its point lies 3 pixels beyond the arc's end.
    const QPointF across(std::cos(end), -std::sin(end));
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPolygon(QPolygonF({tip + along * 3.0, tip - across * 3.0, tip + across * 3.0}));
}

// The outline leaves out the top right corner and cuts across it, and two lines then draw the
// folded flap. The sheet must be wider and taller than the 3.5 pixel fold. Its fill is opaque, so
// a page hides whatever was drawn beneath it.
void Page(QPainter& painter, QRectF sheet) {
    const qreal fold = 3.5;
    QPainterPath outline;
    outline.moveTo(sheet.topLeft());
    outline.lineTo(sheet.right() - fold, sheet.top());
    outline.lineTo(sheet.right(), sheet.top() + fold);
    outline.lineTo(sheet.bottomRight());
    outline.lineTo(sheet.bottomLeft());
    outline.closeSubpath();
    painter.setPen(InkPen());
    painter.setBrush(kPaper);
    painter.drawPath(outline);
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top()),
                     QPointF(sheet.right() - fold, sheet.top() + fold));
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top() + fold),
                     QPointF(sheet.right(), sheet.top() + fold));
}

void Sphere(QPainter& painter, QPointF centre, qreal radius) {
    // The highlight sits a third of the radius up and to the left of the centre. For radius 6 the
    // gradient ends 7.8 pixels from the highlight, but the lower right rim is about 8.8 away, so
    // that rim keeps the darkest colour and reads as shadow.
    QRadialGradient shade(centre - QPointF(radius / 3, radius / 3), radius * 1.3);
    shade.setColorAt(0, QColor(255, 255, 255));
    shade.setColorAt(0.4, QColor(110, 160, 230));
    shade.setColorAt(1, QColor(20, 40, 110));
    painter.setPen(InkPen(kInk, 0.8));
    painter.setBrush(shade);
    painter.drawEllipse(centre, radius, radius);
}

// Each corner is a multiple of `size` from the tip, so the cursor scales as a whole. It reaches
// 0.8 of `size` to the right and 1.1 down: with the tip at y 1 and size 12 its lowest corner is at
// 14.2, still inside the 15 rows.
void Pointer(QPainter& painter, QPointF tip, qreal size) {
    QPainterPath arrow;
    arrow.moveTo(tip);
    arrow.lineTo(tip + QPointF(0, size));
    arrow.lineTo(tip + QPointF(size * 0.28, size * 0.75));
    arrow.lineTo(tip + QPointF(size * 0.5, size * 1.1));
    arrow.lineTo(tip + QPointF(size * 0.68, size * 1.0));
    arrow.lineTo(tip + QPointF(size * 0.46, size * 0.66));
    arrow.lineTo(tip + QPointF(size * 0.8, size * 0.66));
    arrow.closeSubpath();
    painter.setPen(InkPen(kInk, 1.0));
    painter.setBrush(Qt::white);
    painter.drawPath(arrow);
}

// `half` is half the side, so the default gives a square of 3 pixels, with the outline straddling
// its edge.
void ControlPointMark(QPainter& painter, QPointF centre, const QColor& colour, qreal half = 1.5) {
    painter.setPen(InkPen(kInk, 0.8));
    painter.setBrush(colour);
    painter.drawRect(QRectF(centre.x() - half, centre.y() - half, 2 * half, 2 * half));
}

void BoneShape(QPainter& painter, QPointF from, QPointF to, qreal knob) {
    // The shaft is drawn twice, wide in ink and then narrower in bone colour. The 3.2 and 1.6
    // widths leave a 0.8 pixel rim of ink on each side, matching the outline of the knobs.
    painter.setPen(InkPen(kInk, 3.2));
    painter.drawLine(from, to);
    painter.setPen(InkPen(kBone, 1.6));
    painter.drawLine(from, to);
    // `from` and `to` must be different points, because their distance is the divisor here.
    const QPointF direction = (to - from) / std::hypot((to - from).x(), (to - from).y());
    const QPointF normal(-direction.y(), direction.x());
    painter.setPen(InkPen(kInk, 0.8));
    painter.setBrush(kBone);
    // Two knobs per end, each shifted sideways by 0.8 of its radius, so the pair overlaps and
    // hides the shaft's end.
    for (const QPointF end : {from, to})
        for (const qreal side : {-1.0, 1.0})
            painter.drawEllipse(end + normal * side * knob * 0.8, knob, knob);
}

// `top` is the middle of the sign's upper edge. The hook is two curves joined at the right, ending
// 6.5 below `top`, and the dot's centre lies 9.0 below it. The hook reaches 2.8 to the right
// before the pen's width is added, which at x 12 just fits the image.
void DrawQuestionMark(QPainter& painter, QPointF top, const QColor& colour) {
    QPainterPath hook;
    hook.moveTo(top + QPointF(-2.5, 2.0));
    hook.cubicTo(top + QPointF(-2.5, -0.8), top + QPointF(2.8, -0.8), top + QPointF(2.8, 2.2));
    hook.cubicTo(top + QPointF(2.8, 4.2), top + QPointF(0, 4.2), top + QPointF(0, 6.5));
    painter.setPen(InkPen(colour, 1.7));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(hook);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(top + QPointF(0, 9.0), 1.1, 1.1);
}

void DrawStandardPictogram(QPainter& painter, Pictogram pictogram) {
    switch (pictogram) {
    case Pictogram::NewPage:
        Page(painter, QRectF(3.5, 1.5, 9, 12));
        // The badge comes after the page because it covers the folded corner; without a pen it has
        // no outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(250, 200, 40));
        painter.drawEllipse(QPointF(12.5, 3.0), 2.4, 2.4);
        break;
    case Pictogram::OpenFolder: {
        painter.setPen(InkPen());
        // The darker back panel goes first and the front flap is painted over it. They share the
        // bottom edge, while the flap's top is shifted to the right, which makes the folder look
        // open.
        painter.setBrush(kFolder.darker(115));
        painter.drawPolygon(QPolygonF(
            {{1.5, 3.5}, {5.5, 3.5}, {7.0, 5.0}, {13.5, 5.0}, {13.5, 12.5}, {1.5, 12.5}}));
        painter.setBrush(kFolder);
        painter.drawPolygon(QPolygonF({{1.5, 12.5}, {4.0, 7.5}, {15.0, 7.5}, {13.5, 12.5}}));
        break;
    }
    case Pictogram::SaveDisk:
        painter.setPen(InkPen());
        painter.setBrush(kBlue);
        painter.drawRect(QRectF(2.5, 1.5, 11, 12));
        // The label and the shutter lie on top of the body, so this order matters; all three keep
        // the ink outline set at the start.
        painter.setBrush(kPaper);
        painter.drawRect(QRectF(4.5, 1.5, 7, 5));
        painter.setBrush(kSteel);
        painter.drawRect(QRectF(5.0, 9.0, 6, 4.5));
        break;
    case Pictogram::Scissors:
        painter.setPen(InkPen(kInk, 1.3));
        painter.drawLine(QPointF(4.0, 1.5), QPointF(10.5, 10.0));
        painter.drawLine(QPointF(12.0, 1.5), QPointF(5.5, 10.0));
        // The handles are rings, so the brush is turned off; otherwise they would be filled with
        // whatever brush was left on the painter.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(InkPen(kRed, 1.4));
        painter.drawEllipse(QPointF(4.5, 11.5), 2.2, 2.2);
        painter.drawEllipse(QPointF(11.5, 11.5), 2.2, 2.2);
        break;
    case Pictogram::CopyPages:
        Page(painter, QRectF(1.5, 1.5, 8, 9));
        // Drawn second so that it hides the lower right part of the first sheet, an overlap of 3
        // by 6 pixels.
        Page(painter, QRectF(6.5, 4.5, 8, 9));
        break;
    case Pictogram::Clipboard:
        painter.setPen(InkPen());
        painter.setBrush(QColor(170, 120, 70));
        painter.drawRoundedRect(QRectF(2.5, 2.0, 11, 12), 1.5, 1.5);
        painter.setBrush(kPaper);
        painter.drawRect(QRectF(4.5, 4.5, 7, 8));
        // The clip is last, since it overlaps the top edge of the board.
        painter.setBrush(kSteel);
        painter.drawRect(QRectF(5.5, 0.8, 5, 3));
        break;
    case Pictogram::UndoArrow:
        ArcArrow(painter, QPointF(8.5, 9.0), 5.0, -30, 200, kBlue);
        break;
    case Pictogram::RedoArrow:
        // The mirror image of the undo arrow about x 8: the centre moves from 8.5 to 7.5, and each
        // angle becomes 180 minus the other's, so -30 to 170 turns into 210 to 10. The negative
        // span makes it run clockwise.
        ArcArrow(painter, QPointF(7.5, 9.0), 5.0, 210, -200, kBlue);
        break;
    case Pictogram::RenderSphere:
        Sphere(painter, QPointF(8.0, 7.5), 6.0);
        break;
    case Pictogram::ProgressiveRender:
        // The picture fills in by passes: a sphere whose lower part is still coarse bands.
        Sphere(painter, QPointF(8.0, 7.5), 6.0);
        // Without this the bands would inherit the sphere's ink outline.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(240, 240, 240));
        painter.drawRect(QRectF(1.5, 8.0, 13, 1.5));
        painter.drawRect(QRectF(1.5, 11.0, 13, 1.5));
        break;
    case Pictogram::RenderToFile:
        Page(painter, QRectF(6.5, 1.5, 8, 12));
        Sphere(painter, QPointF(10.5, 8.5), 2.8);
        // The tip stops half a pixel short of the page's left edge at 6.5, so the two shapes stay
        // apart.
        Arrow(painter, QPointF(0.8, 7.5), QPointF(6.0, 7.5), kGreen);
        break;
    case Pictogram::ContextHelp:
        Pointer(painter, QPointF(1.5, 1.5), 10.0);
        DrawQuestionMark(painter, QPointF(12.0, 2.0), kBlue);
        break;
    default:
        break;
    }
}

void DrawModePictogram(QPainter& painter, Pictogram pictogram) {
    switch (pictogram) {
    case Pictogram::EditPointer:
        Pointer(painter, QPointF(4.0, 1.0), 12.0);
        break;
    case Pictogram::DirectingCamera:
        painter.setPen(InkPen());
        painter.setBrush(kSteel);
        painter.drawEllipse(QPointF(4.5, 3.5), 2.4, 2.4);
        painter.drawEllipse(QPointF(9.5, 3.5), 2.4, 2.4);
        painter.setBrush(QColor(70, 70, 80));
        painter.drawRect(QRectF(1.5, 6.5, 10, 6));
        // The narrow end touches the middle of the body's right edge, at (11.5, 9.5), and the
        // shape widens away from it.
        painter.drawPolygon(QPolygonF({{11.5, 9.5}, {15.0, 7.0}, {15.0, 12.0}}));
        break;
    case Pictogram::ModelingSpline: {
        QPainterPath curve;
        curve.moveTo(1.5, 12.5);
        curve.cubicTo(4.0, 1.0, 11.0, 14.0, 14.5, 2.5);
        painter.setPen(InkPen(kBlue, 1.4));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(curve);
        // The marks come after the curve so that they cover it. The curve's halfway point works
        // out at (7.625, 7.5), so the middle mark at x 8, reaching 1.5 to each side, sits on the
        // line.
        for (const QPointF point : {QPointF(1.5, 12.5), QPointF(8.0, 7.5), QPointF(14.5, 2.5)})
            ControlPointMark(painter, point, QColor(250, 230, 60));
        break;
    }
    case Pictogram::Bone:
        BoneShape(painter, QPointF(3.5, 11.5), QPointF(12.5, 3.5), 1.6);
        break;
    case Pictogram::Muscle: {
        QPainterPath belly;
        belly.moveTo(1.5, 10.0);
        // The upper arch runs left to right and the next curve returns beneath it to the starting
        // point, so the path closes itself and can be filled.
        belly.cubicTo(4.0, 1.0, 12.0, 1.0, 14.5, 10.0);
        belly.cubicTo(11.0, 12.0, 5.0, 12.0, 1.5, 10.0);
        painter.setPen(InkPen());
        painter.setBrush(kMuscle);
        painter.drawPath(belly);
        painter.setPen(InkPen(kMuscle.lighter(140), 0.8));
        painter.drawLine(QPointF(4.5, 8.5), QPointF(11.5, 8.5));
        painter.drawLine(QPointF(5.5, 6.0), QPointF(10.5, 6.0));
        break;
    }
    case Pictogram::SkeletalChain:
        BoneShape(painter, QPointF(2.5, 12.5), QPointF(7.5, 5.5), 1.3);
        BoneShape(painter, QPointF(7.5, 5.5), QPointF(14.0, 8.5), 1.3);
        // The two bones meet at (7.5, 5.5), and the joint is drawn last to lie over the knobs of
        // both.
        painter.setPen(InkPen());
        painter.setBrush(kRed);
        painter.drawEllipse(QPointF(7.5, 5.5), 1.8, 1.8);
        break;
    default:
        break;
    }
}

void DrawManipulatorPictogram(QPainter& painter, Pictogram pictogram) {
    switch (pictogram) {
    case Pictogram::StandardPointer:
        ControlPointMark(painter, QPointF(4.0, 4.0), QColor(250, 230, 60), 2.5);
        Pointer(painter, QPointF(7.0, 4.0), 10.0);
        break;
    case Pictogram::TranslateArrows: {
        const QPointF centre(8.0, 7.5);
        // Each target is 7 pixels from the centre, so the four arrows have equal lengths.
        for (const QPointF to :
             {QPointF(8.0, 0.5), QPointF(8.0, 14.5), QPointF(1.0, 7.5), QPointF(15.0, 7.5)})
            Arrow(painter, centre, to, kRed);
        break;
    }
    case Pictogram::ScaleCorners: {
        painter.setPen(InkPen(kInk, 1.0));
        painter.setBrush(QColor(200, 230, 200));
        painter.drawRect(QRectF(5.5, 5.0, 5, 5));
        const QPointF centre(8.0, 7.5);
        // Each arrow starts 45 percent of the way out to keep the square clear. Towards (14.5,
        // 1.0) that is about (10.9, 4.6), just outside the square's corner at (10.5, 5.0).
        for (const QPointF to :
             {QPointF(1.5, 1.0), QPointF(14.5, 1.0), QPointF(1.5, 14.0), QPointF(14.5, 14.0)})
            Arrow(painter, centre + (to - centre) * 0.45, to, kGreen, 2.8);
        break;
    }
    case Pictogram::RotateCircle:
        // The arc ends at 390 degrees, which is 30, leaving a gap of 70 degrees before its start
        // at 100 where the head shows.
        ArcArrow(painter, QPointF(8.0, 7.5), 5.5, 100, 290, kBlue);
        break;
    case Pictogram::WorldGlobe:
        painter.setPen(InkPen(kInk, 1.0));
        painter.setBrush(QColor(120, 190, 240));
        painter.drawEllipse(QPointF(8.0, 7.5), 6.5, 6.5);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(InkPen(QColor(30, 110, 60), 1.0));
        // The narrow ellipse has the same height as the globe, so it touches both poles as a
        // meridian. The two parallels lie 3.5 above and below the equator, where the globe is
        // about 5.5 wide to each side; their ends at 5 stay inside it.
        painter.drawEllipse(QPointF(8.0, 7.5), 2.8, 6.5);
        painter.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
        painter.drawLine(QPointF(3.0, 4.0), QPointF(13.0, 4.0));
        painter.drawLine(QPointF(3.0, 11.0), QPointF(13.0, 11.0));
        break;
    case Pictogram::SnapGrid:
        painter.setPen(InkPen(kSteel, 1.0));
        // One list serves both directions. Rows are shifted up by one because the image is 15 high
        // but 16 wide, giving y 1.5, 5.5, 9.5 and 13.5. The red dot at (10.5, 5.5) therefore sits
        // exactly on a crossing, and must move if these values change.
        for (const qreal at : {2.5, 6.5, 10.5, 14.5}) {
            painter.drawLine(QPointF(at, 1.0), QPointF(at, 14.0));
            painter.drawLine(QPointF(1.0, at - 1.0), QPointF(15.0, at - 1.0));
        }
        painter.setPen(InkPen());
        painter.setBrush(kRed);
        painter.drawEllipse(QPointF(10.5, 5.5), 2.2, 2.2);
        break;
    case Pictogram::BiasHandles:
        // The bar goes first, so the handles near its ends and the square at its midpoint, (8.0,
        // 7.5), cover it.
        painter.setPen(InkPen(kSteel.darker(130), 1.2));
        painter.drawLine(QPointF(2.0, 12.0), QPointF(14.0, 3.0));
        painter.setPen(InkPen());
        painter.setBrush(kGreen);
        painter.drawEllipse(QPointF(2.5, 11.5), 1.9, 1.9);
        painter.drawEllipse(QPointF(13.5, 3.5), 1.9, 1.9);
        ControlPointMark(painter, QPointF(8.0, 7.5), QColor(250, 230, 60), 2.2);
        break;
    default:
        break;
    }
}

void DrawNavigationPictogram(QPainter& painter, Pictogram pictogram) {
    switch (pictogram) {
    case Pictogram::MoveHand: {
        // An open hand that drags the view.
        painter.setPen(InkPen(kInk, 0.9));
        painter.setBrush(QColor(245, 210, 170));
        // Fingers 0 and 3 start 1.5 pixels lower than the middle two. Their left edges are at 4.0,
        // 6.4, 8.8 and 11.2, so the last ends at 13.4, within the palm's 13.6. The palm is drawn
        // afterwards and hides their lower ends, and the thumb comes last over the palm.
        for (int finger = 0; finger < 4; ++finger)
            painter.drawRoundedRect(
                QRectF(4.0 + finger * 2.4, 1.5 + (finger % 3 == 0 ? 1.5 : 0), 2.2, 8.0), 1.1, 1.1);
        painter.drawRoundedRect(QRectF(4.0, 6.5, 9.6, 7.5), 2.5, 2.5);
        painter.drawRoundedRect(QRectF(1.0, 6.0, 5.0, 2.3), 1.1, 1.1);
        break;
    }
    case Pictogram::ZoomLens:
        // The handle starts almost on the rim, and its thick round cap reaches into the glass;
        // drawing the lens afterwards covers that part.
        painter.setPen(InkPen(kInk, 2.4));
        painter.drawLine(QPointF(10.0, 9.5), QPointF(14.5, 14.0));
        painter.setPen(InkPen(kInk, 1.3));
        painter.setBrush(QColor(200, 230, 250));
        painter.drawEllipse(QPointF(6.5, 6.0), 4.8, 4.8);
        break;
    case Pictogram::TurnOrbit:
        Sphere(painter, QPointF(8.0, 7.5), 2.8);
        painter.setBrush(Qt::NoBrush);
        // From 200 through 300 degrees the arc ends at 500, which is 140, leaving a gap of 60
        // degrees. Its radius of 6.3 keeps it well clear of the ball's 2.8.
        ArcArrow(painter, QPointF(8.0, 7.5), 6.3, 200, 300, kGreen);
        break;
    default:
        break;
    }
}

// A solid triangle pointing left (direction -1) or right (+1), its point at x.
void StepTriangle(QPainter& painter, qreal x, int direction) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBlue);
    // The flat side lies 5 pixels behind the point, against the direction: pointing left at x 7
    // puts it at 12, pointing right at x 11 puts it at 6.
    const qreal back = x - direction * 5.0;
    painter.drawPolygon(QPolygonF({QPointF(x, 7.5), QPointF(back, 3.0), QPointF(back, 12.0)}));
}

// The small diamond that marks a keyframe on the time line.
void KeyDiamond(QPainter& painter, QPointF centre) {
    painter.setPen(InkPen(kInk, 0.8));
    painter.setBrush(QColor(240, 180, 40));
    painter.drawPolygon(QPolygonF({centre + QPointF(0, -2.5), centre + QPointF(2.5, 0),
                                   centre + QPointF(0, 2.5), centre + QPointF(-2.5, 0)}));
}

void DrawFramePictogram(QPainter& painter, Pictogram pictogram) {
    switch (pictogram) {
    case Pictogram::MakeKeyframe:
        // A key: its bow, shaft and two teeth.
        painter.setPen(InkPen(QColor(150, 110, 20), 1.4));
        painter.setBrush(QColor(240, 190, 50));
        painter.drawEllipse(QRectF(1.5, 4.5, 6, 6));
        painter.drawLine(QPointF(7.5, 7.5), QPointF(14.5, 7.5));
        painter.drawLine(QPointF(12.5, 7.5), QPointF(12.5, 10.5));
        painter.drawLine(QPointF(14.5, 7.5), QPointF(14.5, 10.0));
        break;
    case Pictogram::FrameScrubber:
        painter.setPen(InkPen(kSteel, 1.2));
        painter.drawLine(QPointF(1.5, 7.5), QPointF(14.5, 7.5));
        painter.setPen(InkPen(kInk, 0.8));
        painter.setBrush(kPaper);
        painter.drawRect(QRectF(6.5, 3.5, 3, 8));
        break;
    case Pictogram::PreviousKeyframe:
        // The diamond spans x 1 to 6 and the triangle 7 to 12, one pixel apart. The next-keyframe
        // picture mirrors this about x 8, so change both together.
        KeyDiamond(painter, QPointF(3.5, 7.5));
        StepTriangle(painter, 7.0, -1);
        break;
    case Pictogram::PreviousFrame:
        StepTriangle(painter, 5.0, -1);
        break;
    case Pictogram::FrameNumber:
        // A film frame with its sprocket holes.
        painter.setPen(InkPen(kInk, 0.9));
        painter.setBrush(kPaper);
        painter.drawRect(QRectF(2.5, 2.5, 11, 10));
        // The holes are plain squares; the frame's pen would enlarge them. Both columns stand one
        // pixel inside the frame's sides.
        painter.setPen(Qt::NoPen);
        painter.setBrush(kInk);
        for (qreal y : {3.5, 6.5, 9.5}) {
            painter.drawRect(QRectF(3.5, y, 1.5, 1.5));
            painter.drawRect(QRectF(11.0, y, 1.5, 1.5));
        }
        break;
    case Pictogram::NextFrame:
        StepTriangle(painter, 11.0, 1);
        break;
    case Pictogram::NextKeyframe:
        StepTriangle(painter, 9.0, 1);
        KeyDiamond(painter, QPointF(12.5, 7.5));
        break;
    default:
        break;
    }
}

} // namespace

// Saving and restoring gives the caller back its pen, brush, clip, origin and render hint,
// whatever the groups change. The picture is shifted but not scaled: in a larger box it would fill
// only the top left 16 by 15 pixels.
void DrawPictogram(QPainter& painter, const QRect& box, Pictogram pictogram) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip must be set before the shift, because `box` is in the caller's coordinates. For a
    // box at x 32, clipping after the shift would put the clip at 64 and the picture would vanish.
    painter.setClipRect(box);
    painter.translate(box.topLeft());
    // One group per bar; each draws its own pictograms and leaves the others alone.
    DrawStandardPictogram(painter, pictogram);
    DrawModePictogram(painter, pictogram);
    DrawManipulatorPictogram(painter, pictogram);
    DrawNavigationPictogram(painter, pictogram);
    DrawFramePictogram(painter, pictogram);
    painter.restore();
}

void DrawPlainMark(QPainter& painter, const QRect& box, int index) {
    static const std::array<QColor, 3> colours = {kBlue, kGreen, kRed};
    constexpr int kShapes = 11;
    const int shape = ((index % kShapes) + kShapes) % kShapes;
    // The colour changes after each full round of shapes. Index 25 gives shape 3, the diamond, and
    // 25 / 11 = 2, red; index 33 starts again with the blue disc.
    const QColor colour = colours[static_cast<std::size_t>((index / kShapes) % 3)];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(box);
    painter.translate(box.topLeft());
    // Most shapes use this ink outline and coloured fill. The ring, the plus and the cross are
    // strokes, so they replace the pen with one in the mark's colour.
    painter.setPen(InkPen(kInk, 1.0));
    painter.setBrush(colour);
    const QPointF centre(8.0, 7.5);
    switch (shape) {
    case 0:
        painter.drawEllipse(centre, 4.5, 4.5);
        break;
    case 1:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(InkPen(colour, 2.2));
        painter.drawEllipse(centre, 4.5, 4.5);
        break;
    case 2:
        painter.drawRect(QRectF(3.5, 3.0, 9, 9));
        break;
    case 3:
        painter.drawPolygon(QPolygonF({{8.0, 1.5}, {14.0, 7.5}, {8.0, 13.5}, {2.0, 7.5}}));
        break;
    case 4:
        painter.drawPolygon(QPolygonF({{8.0, 2.0}, {14.0, 13.0}, {2.0, 13.0}}));
        break;
    case 5:
        painter.drawPolygon(QPolygonF({{2.0, 2.0}, {14.0, 2.0}, {8.0, 13.0}}));
        break;
    case 6:
        painter.setPen(InkPen(colour, 3.0));
        painter.drawLine(QPointF(8.0, 2.0), QPointF(8.0, 13.0));
        painter.drawLine(QPointF(2.5, 7.5), QPointF(13.5, 7.5));
        break;
    case 7:
        painter.setPen(InkPen(colour, 3.0));
        painter.drawLine(QPointF(3.0, 2.5), QPointF(13.0, 12.5));
        painter.drawLine(QPointF(13.0, 2.5), QPointF(3.0, 12.5));
        break;
    case 8:
        painter.drawRect(QRectF(2.5, 3.0, 11, 3));
        painter.drawRect(QRectF(2.5, 9.0, 11, 3));
        break;
    case 9:
        painter.drawRect(QRectF(3.5, 2.0, 3, 11));
        painter.drawRect(QRectF(9.5, 2.0, 3, 11));
        break;
    // Reached only for shape 10, since the remainder lies between 0 and 10.
    default: {
        QPolygonF star;
        for (int corner = 0; corner < 10; ++corner) {
            // Ten corners, 36 degrees apart, start straight up because of the quarter turn
            // subtracted. Even corners lie 6.5 from the centre and odd ones 2.8: corner 0 is (8.0,
            // 1.0) and corner 1 about (9.6, 5.2).
            const qreal angle = corner * kPiDouble / 5 - kPiDouble / 2;
            const qreal radius = corner % 2 == 0 ? 6.5 : 2.8;
            star << centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
        }
        painter.drawPolygon(star);
        break;
    }
    }
    painter.restore();
}
