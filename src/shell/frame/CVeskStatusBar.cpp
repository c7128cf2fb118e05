// Owner-drawn status panes.
#include "shell/frame/CVeskStatusBar.h"

#include <QPainter>

// Paints one pane in steps that each work on the rectangle the step before left: the icon takes 16
// pixels off the left, the background fills the rest, and the text is placed in it and clipped to
// it. A disabled pane draws nothing, and in simple mode only pane 0 draws.
void CVeskStatusBar::DrawItem(QPainter& painter, int index, QRect rect) {
    const StatusPane& pane = GetPane(index);
    if ((pane.style & kPaneDisabled) || (IsSimple() && index != 0))
        return;
    const QString text = QString::fromStdString(DrawnText(index));
    if ((pane.flags & kPaneHasIcon) && !pane.icon.isNull()) {
        painter.drawPixmap(rect.topLeft(), pane.icon.pixmap(16, 16));
        rect.setLeft(rect.left() + 16);
    }
    const QFontMetrics metrics = painter.fontMetrics();
    int x = rect.left() + 1;
    const int y = rect.top() + (rect.height() - metrics.height()) / 2;
    if (pane.flags & kPaneHasTextColour)
        painter.setPen(pane.textColour);
    if (pane.flags & kPaneHasBackground)
        painter.fillRect(rect, pane.background);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (pane.flags & kPaneHasAlignment) {
        if (pane.alignment == kPaneAlignRight) {
            x = rect.right() - 1;
            alignment = Qt::AlignRight;
        } else if (pane.alignment == kPaneAlignCentre) {
            x = rect.left() + rect.width() / 2;
            alignment = Qt::AlignHCenter;
        }
    }
    // The text hangs from its reference point: to the right of x, to its left, or round it.
    const int textWidth = metrics.horizontalAdvance(text);
    // For a centred pane with left 16, width 84 and text 40 wide, x is 16 + 42 = 58 and the text
    // starts at 58 - 20 = 38.
    int left = x;
    if (alignment == Qt::AlignRight)
        left = x - textWidth;
    else if (alignment == Qt::AlignHCenter)
        left = x - textWidth / 2;
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(QPoint(left, y + metrics.ascent()), text);
    painter.restore();
}
