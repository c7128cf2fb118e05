// The Appearance page's preview.
#include "shell/prefs/CAppearancePreview.h"

#include "framework/DialogControls.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace {

// Paints a small sample of a colour scheme onto an owner-drawn button. Attach hooks the button's
// drawing to DrawItem, which reads the scheme items afresh at each paint, so a change to them
// shows at the next redraw. Later shapes cover earlier ones: background, frame, grid, object line,
// then the two points.
constexpr int kPreviewGridSpacing = 20;
constexpr int kMargin = 20;

// The colour is packed with red in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
QColor SchemeColour(const SchemeItem& item) {
    return QColor(item.colour & 0xFF, (item.colour >> 8) & 0xFF, (item.colour >> 16) & 0xFF);
}

QPen SolidPen(const QColor& colour, int width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A square of half-width `s` whose top-left pixel is (x - s, y - s), as wide as 2 s + 1 pixels.
void FillPointSquare(QPainter& painter, int x, int y, int s, const QColor& colour) {
    // A QRect built from two points includes both corners: x = 20 and s = 2 cover pixels 18 to 22,
    // and s = 0 still fills one pixel.
    painter.fillRect(QRect(QPoint(x - s, y - s), QPoint(x + s, y + s)), colour);
}

} // namespace

void CAppearancePreview::Attach(OwnerDrawButton& button) {
    // The handler keeps this object and the button by address, so the preview must live as long as
    // the button can paint.
    button.onDraw = [this, &button](QPainter& painter, int) {
        DrawItem(painter, button.width(), button.height());
    };
    button.update();
}

void CAppearancePreview::DrawItem(QPainter& painter, int width, int height) const {
    if (!items_)
        return;
    const int w = width, h = height;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(0, 0, w, h, SchemeColour(items_[kSchemeBackground]));

    const QPalette palette = QApplication::palette();
    painter.setPen(SolidPen(palette.color(QPalette::Dark), 1));
    painter.drawLine(w - 1, 0, 0, 0);
    painter.drawLine(0, 0, 0, h - 1);
    painter.setPen(SolidPen(palette.color(QPalette::Light), 1));
    painter.drawLine(0, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, h - 1, w - 1, 0);

    const SchemeItem& grid = items_[kSchemeGrid];
    // A size of 0 or less is drawn as a line one pixel wide.
    painter.setPen(SolidPen(SchemeColour(grid), std::max<int>(grid.size, 1)));
    // The first line stands one spacing in from the edge: a width of 100 gives lines at 20, 40, 60
    // and 80.
    for (int x = kPreviewGridSpacing; x < w; x += kPreviewGridSpacing)
        painter.drawLine(x, 1, x, h - 1);
    for (int y = kPreviewGridSpacing; y < h; y += kPreviewGridSpacing)
        painter.drawLine(1, y, w - 1, y);

    const SchemeItem& object = items_[kSchemeObjects];
    painter.setPen(SolidPen(SchemeColour(object), std::max<int>(object.size, 1)));
    painter.drawLine(kMargin, kMargin, w - kMargin, h - kMargin);

    // Both squares take their size from the control point item; the selected item adds only its
    // colour.
    const int s = items_[kSchemeControlPoints].size;
    FillPointSquare(painter, kMargin, kMargin, s, SchemeColour(items_[kSchemeControlPoints]));
    FillPointSquare(painter, w - kMargin, h - kMargin, s,
                    SchemeColour(items_[kSchemeSelectedControlPoints]));
    painter.restore();
}
