// The status bar and its panes.
#include "framework/CStatusBar.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

// Lays out and paints a row of panes in one bar. Setters change a pane's record and ask for a
// repaint; paintEvent then gets each rectangle from GetItemRect, draws the frame and leaves the
// contents to DrawItem. While a message is shown, the panes give way to one area across the bar.
// The setters and GetPane need an index in range, whereas GetItemRect answers an empty rectangle
// for a bad one.
constexpr int kPaneGap = 2;
constexpr int kGripWidth = 16;

} // namespace

CStatusBar::CStatusBar(int id, QWidget* parent) : QStatusBar(parent), id_(id) {
    setObjectName(QStringLiteral("Bar%1").arg(id));
    setMinimumHeight(fontMetrics().height() + 6);
    // Simple mode depends on the current message, so a change of message needs a full repaint.
    QObject::connect(this, &QStatusBar::messageChanged, this, [this] { update(); });
}

void CStatusBar::SetIndicators(const std::vector<int>& ids) {
    // Old panes go with their texts and looks; new ones have width 0 until SetPaneInfo sets it.
    panes_.clear();
    for (int id : ids) {
        StatusPane pane;
        pane.id = id;
        panes_.push_back(pane);
    }
    if (!panes_.empty())
        panes_.front().style = kPaneNoBorders | kPaneStretch;
    update();
}

int CStatusBar::CommandToIndex(int id) const {
    for (std::size_t i = 0; i < panes_.size(); ++i)
        if (panes_[i].id == id)
            return static_cast<int>(i);
    return -1;
}

void CStatusBar::SetPaneInfo(int index, int id, unsigned style, int width) {
    StatusPane& pane = Pane(index);
    if (pane.id == id && pane.style == style && pane.width == width)
        return;
    pane.id = id;
    pane.style = style;
    pane.width = width;
    update();
}

void CStatusBar::SetPaneText(int index, const std::string& text) {
    StatusPane& pane = Pane(index);
    if (pane.text == text)
        return;
    pane.text = text;
    // Text does not affect the layout, so only this pane is redrawn.
    update(GetItemRect(index));
}

std::string CStatusBar::GetPaneText(int index) const {
    return GetPane(index).text;
}

void CStatusBar::SetPaneIcon(int index, const QIcon& icon) {
    Pane(index).icon = icon;
    Pane(index).flags |= kPaneHasIcon;
    update();
}

void CStatusBar::SetPaneBackground(int index, const QColor& colour) {
    Pane(index).background = colour;
    Pane(index).flags |= kPaneHasBackground;
    update();
}

void CStatusBar::SetPaneTextColour(int index, const QColor& colour) {
    Pane(index).textColour = colour;
    Pane(index).flags |= kPaneHasTextColour;
    update();
}

void CStatusBar::SetPaneAlignment(int index, int alignment) {
    Pane(index).alignment = alignment;
    Pane(index).flags |= kPaneHasAlignment;
    update();
}

QRect CStatusBar::GetItemRect(int index) const {
    if (index < 0 || index >= GetPaneCount())
        return {};
    const int grip = isSizeGripEnabled() ? kGripWidth : 0;
    int fixed = 0;
    for (const StatusPane& pane : panes_)
        if (!(pane.style & kPaneStretch))
            fixed += pane.width + kPaneGap;
    int x = kPaneGap;
    for (int i = 0; i < GetPaneCount(); ++i) {
        const StatusPane& pane = GetPane(i);
        // In a bar 400 wide with the grip, a stretching pane 0 and fixed panes of 50 and 60, fixed
        // is 114 and pane 0 gets 400 - 16 - 114 - 4 = 266. The panes then start at 2, 270 and 322.
        const int paneWidth = (pane.style & kPaneStretch)
                                  ? std::max(0, width() - grip - fixed - 2 * kPaneGap)
                                  : pane.width;
        if (i == index)
            return QRect(x, 2, paneWidth, height() - 4);
        x += paneWidth + kPaneGap;
    }
    return {};
}

std::string CStatusBar::DrawnText(int index) const {
    if (index == 0 && IsSimple())
        return currentMessage().toStdString();
    return GetPane(index).text;
}

void CStatusBar::DrawItem(QPainter& painter, int index, QRect rect) {
    // A disabled pane loses only its text; paintEvent has dealt with the frame before this call.
    if (GetPane(index).style & kPaneDisabled)
        return;
    painter.drawText(rect.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(DrawnText(index)));
}

void CStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (IsSimple()) {
        DrawItem(painter, 0, QRect(kPaneGap, 2, width() - 2 * kPaneGap, height() - 4));
        return;
    }
    for (int i = 0; i < GetPaneCount(); ++i) {
        const QRect item = GetItemRect(i);
        // A stretching pane squeezed to 0, or one never given a width, gets neither frame nor
        // text.
        if (item.width() <= 0)
            continue;
        if (!(GetPane(i).style & kPaneNoBorders)) {
            QStyleOptionFrame frame;
            frame.initFrom(this);
            frame.rect = item;
            frame.lineWidth = 1;
            frame.state |= QStyle::State_Sunken;
            style()->drawPrimitive(QStyle::PE_FrameStatusBarItem, &frame, &painter, this);
        }
        painter.save();
        // Clipping keeps a long text out of the neighbouring pane; restore lifts it before the
        // next frame is drawn.
        painter.setClipRect(item);
        DrawItem(painter, i, item);
        painter.restore();
    }
}
