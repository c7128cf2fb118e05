// The channel view's rulers, painted in the palette's colours.
#include "editors/ui/CRulerWnd.h"

#include "editors/ui/CChannelView.h"
#include "render/RenderInfo.h"

#include <QPainter>
#include <QPolygon>

namespace {

// The ruler starts this far left of the view.
constexpr int kRulerViewOffset = CRulerWnd::kValueRulerWidth;

void DrawPolyline(QPainter& painter, const QColor& colour, std::initializer_list<QPoint> points) {
    // A pen of width 0 is cosmetic in Qt: it draws one pixel wide under any transform.
    painter.setPen(QPen(colour, 0));
    painter.drawPolyline(QPolygon(QList<QPoint>(points)));
}

void SetUpScale(QPainter& painter, const QWidget& ruler) {
    painter.setPen(QPen(ruler.palette().color(QPalette::WindowText), 0));
    painter.setBrush(Qt::NoBrush);
    painter.setBackgroundMode(Qt::TransparentMode);
}

} // namespace

// The view is held by reference and read at every paint, so it has to outlive the ruler. The
// background is filled by Qt in the button colour before paintEvent runs, which lets DrawFrame
// draw lines only.
CRulerWnd::CRulerWnd(CChannelView& owner) : owner_(owner) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    setCursor(Qt::ArrowCursor);
}

void CRulerWnd::DrawScale() {
    // The old marker position belongs to the old mapping, so it is dropped. update() only
    // schedules a paint, and several calls before the next one merge.
    marker_ = -1;
    update();
}

void CRulerWnd::SetMarkerAndRepaint(int position) {
    marker_ = position;
    update();
}

// The order matters: DrawScale fills its field with the base colour and would wipe out a marker
// drawn before it.
void CRulerWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    DrawFrame(painter);
    DrawScale(painter);
    if (marker_ >= 0)
        DrawMarker(painter);
}

void CHRulerWnd::SetMarker(int x) {
    // Every negative position becomes -1, the value paintEvent treats as no marker.
    SetMarkerAndRepaint(x < 0 ? -1 : x);
}

std::vector<RulerTick> CHRulerWnd::Ticks() const {
    // Before the view has its render info there is no mapping to read, so the field is painted
    // without ticks.
    return owner_.renderInfo ? FrameRulerTicks(*owner_.renderInfo, owner_.GraphArea())
                             : std::vector<RulerTick>{};
}

// The rows are fixed for the 24-pixel strip and only the right ends follow the width. The lines
// leave a sunken field for the scale from x 50 on, beside a corner piece above the value ruler.
void CHRulerWnd::DrawFrame(QPainter& painter) {
    const int w = width();
    const QPalette& colours = palette();
    const QColor shadow = colours.color(QPalette::Dark);
    const QColor highlight = colours.color(QPalette::Light);
    const QColor frame = colours.color(QPalette::Shadow);
    DrawPolyline(painter, shadow, {{1, 23}, {1, 1}, {w, 1}});
    DrawPolyline(painter, shadow, {{44, 22}, {44, 18}, {48, 18}, {48, 1}});
    DrawPolyline(painter, highlight, {{2, 23}, {2, 2}, {48, 2}});
    DrawPolyline(painter, highlight, {{45, 23}, {45, 19}, {w, 19}});
    DrawPolyline(painter, frame, {{49, 17}, {49, 2}, {w, 2}});
    DrawPolyline(painter, shadow, {{48, 23}, {48, 22}, {w, 22}});
    DrawPolyline(painter, shadow, {{2, 22}, {44, 22}});
    DrawPolyline(painter, frame, {{49, 23}, {w, 23}});
    DrawPolyline(painter, frame, {{2, 23}, {44, 23}});
}

void CHRulerWnd::DrawScale(QPainter& painter) {
    // A QRect made from two points includes both, so the field covers rows 3 to 18, 16 pixels
    // high.
    const QRect field(QPoint(kRulerViewOffset, 3), QPoint(width(), 18));
    painter.save();
    painter.setClipRect(field);
    painter.fillRect(field, palette().color(QPalette::Base));
    SetUpScale(painter, *this);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const RulerTick& tick : Ticks()) {
        // Ticks come in view coordinates while the ruler starts 50 pixels further left, so a tick
        // at 100 is drawn at x 150.
        const int x = tick.position + kRulerViewOffset;
        const QString label = QString::fromStdString(tick.label);
        const int w = metrics.horizontalAdvance(label), h = metrics.height();
        // The label is centred on the tick and on row 10: at x 150, a label 20 wide and 12 high
        // starts at 140, 4.
        painter.drawText(QRect(x - w / 2, 10 - h / 2, w, h), Qt::AlignCenter, label);
        painter.drawLine(x, 17, x, 15);
    }
    // This drops the clip and the scale's pen, so the marker is drawn with a painter in its
    // earlier state.
    painter.restore();
}

void CHRulerWnd::DrawMarker(QPainter& painter) {
    // The marker needs the same shift as the ticks; view position 0 falls on the first column of
    // the field.
    const int x = marker_ + kRulerViewOffset;
    painter.setPen(QPen(palette().color(QPalette::Dark), 0));
    painter.drawLine(x, 3, x, 18);
}

void CVRulerWnd::SetMarker(int y) {
    SetMarkerAndRepaint(y);
}

std::vector<RulerTick> CVRulerWnd::Ticks() const {
    return owner_.renderInfo ? ValueRulerTicks(*owner_.renderInfo, owner_.GraphArea())
                             : std::vector<RulerTick>{};
}

void CVRulerWnd::DrawFrame(QPainter& painter) {
    // The columns are fixed for the 50-pixel strip and only the lower ends follow the height.
    const int h = height();
    const QPalette& colours = palette();
    DrawPolyline(painter, colours.color(QPalette::Light), {{45, 0}, {45, h}});
    DrawPolyline(painter, colours.color(QPalette::Shadow), {{2, 0}, {2, h}});
    DrawPolyline(painter, colours.color(QPalette::Dark), {{1, 0}, {1, h}});
    DrawPolyline(painter, colours.color(QPalette::Dark), {{48, 0}, {48, h}});
    DrawPolyline(painter, colours.color(QPalette::Shadow), {{49, 0}, {49, h}});
}

void CVRulerWnd::DrawScale(QPainter& painter) {
    const QRect field(QPoint(3, 0), QPoint(44, height()));
    painter.save();
    painter.setClipRect(field);
    painter.fillRect(field, palette().color(QPalette::Base));
    SetUpScale(painter, *this);
    const QFontMetrics metrics = painter.fontMetrics();
    for (const RulerTick& tick : Ticks()) {
        const QString label = QString::fromStdString(tick.label);
        const int w = metrics.horizontalAdvance(label), h = metrics.height();
        // Labels end at column 38 whatever their width, clear of the tick at 41 to 43; one 30 wide
        // starts at 9. The tick's position is used without a shift, unlike on the frame ruler.
        painter.drawText(QRect(39 - w, tick.position - h / 2, w, h), Qt::AlignRight, label);
        painter.drawLine(43, tick.position, 41, tick.position);
    }
    painter.restore();
}

void CVRulerWnd::DrawMarker(QPainter& painter) {
    painter.setPen(QPen(palette().color(QPalette::Dark), 0));
    painter.drawLine(3, marker_, 44, marker_);
}
