// The drag cursors drawn here (the toolkit cannot hand out the system's cursor pictures) and
// the window that carries the dragged image.
#include "shell/project/DragCursor.h"

#include "framework/ViewWindow.h"
#include "shell/core/CVeskView.h"

#include <QApplication>

#include <QPainter>

namespace {

// Shows an object drag as one top-level window in which the dragged picture and a cursor drawn
// here are merged. SetDragCursorKind gets a picture from ComposeDragCursor when the kind changes
// and hands it to the current DragImageWindow, which resizes itself round both pictures and paints
// what Composed returns. DragTargetAt and DragTargetView turn a mouse point into the view beneath
// it. Two variables are shared: the window sets and clears currentDrag in its constructor and
// destructor, while rememberedKind outlives the window until ForgetDragCursorKind resets it.
DragImageWindow* currentDrag = nullptr;
int rememberedKind = -1;

// Cursor resource 238: the arrow, its tip the hot spot.
QImage ArrowCursor() {
    QImage image(kDragCursorSize, kDragCursorSize, QImage::Format_ARGB32);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(0, 16), QPoint(4, 12), QPoint(7, 19),
                            QPoint(9, 18), QPoint(6, 11), QPoint(11, 11)}));
    return image;
}

// Cursor resource 239: the slashed circle, its centre the hot spot.
constexpr QPoint kNoDropHotSpot{10, 10};
QImage NoDropCursor() {
    QImage image(kDragCursorSize, kDragCursorSize, QImage::Format_ARGB32);
    image.fill(0);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // The three ellipses and the slash share the centre (10, 10), for example 1 + 18 / 2, so
    // kNoDropHotSpot has to move with them.
    p.drawEllipse(1, 1, 18, 18);
    p.drawEllipse(4, 4, 12, 12);
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(2, 2, 16, 16);
    p.drawLine(5, 5, 15, 15);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(4, 6, 14, 16);
    p.drawLine(6, 4, 16, 14);
    return image;
}

// Bitmap resources 234 (copy) and 235 (link): a white square with a black frame and a black
// plus sign or bent arrow.
QImage Badge(int kind) {
    QImage badge(kDragCursorBadgeSquare.size(), QImage::Format_ARGB32);
    badge.fill(Qt::white);
    QPainter p(&badge);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::black);
    // With a one-pixel pen, drawRect covers one pixel more than the given size, so 10 x 10 frames
    // the whole 11 x 11 badge.
    p.drawRect(0, 0, 10, 10);
    if (kind == kDragCursorCopy) {
        p.drawLine(5, 2, 5, 8);
        p.drawLine(2, 5, 8, 5);
    } else {
        p.drawLine(3, 8, 3, 4);
        p.drawLine(3, 4, 8, 4);
        p.drawLine(8, 4, 6, 2);
        p.drawLine(8, 4, 6, 6);
    }
    return badge;
}

} // namespace

DragCursorPicture ComposeDragCursor(int kind) {
    // Kind 0, negative kinds and kinds above 3 leave here, so Badge is asked for copy or link
    // alone.
    if (kind < kDragCursorArrow || kind > kDragCursorLink)
        return {NoDropCursor(), kNoDropHotSpot};
    DragCursorPicture cursor{ArrowCursor(), QPoint(0, 0)};
    if (kind != kDragCursorArrow) {
        QPainter p(&cursor.image);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(kDragCursorBadgeSquare.topLeft(), Badge(kind));
    }
    return cursor;
}

DragImageWindow::DragImageWindow(const QImage& image, QPoint hotSpot)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                           Qt::WindowDoesNotAcceptFocus),
      image_(image), hotSpot_(hotSpot) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("DragImage"));
    resize(image_.size());
    currentDrag = this;
}

DragImageWindow::~DragImageWindow() {
    // A window made later may have taken over currentDrag; destroying the older one must not clear
    // it.
    if (currentDrag == this)
        currentDrag = nullptr;
}

DragImageWindow* DragImageWindow::Current() {
    return currentDrag;
}

void DragImageWindow::MoveTo(QPoint globalPoint) {
    // With the point at (200, 150), imageOrigin_ (5, 5) and hotSpot_ (8, 8), the window goes to
    // (187, 137) and the picture to (192, 142), which puts its hot spot at (200, 150).
    move(globalPoint - imageOrigin_ - hotSpot_);
}

void DragImageWindow::SetCursorPicture(const DragCursorPicture& cursor, QPoint grabPoint) {
    // Read before imageOrigin_ changes, so that the dragged picture keeps its place on the screen
    // while the window grows or shrinks round it. Example: a 40 x 20 picture grabbed at (5, 5)
    // with the no-drop cursor gives a cursor rectangle from (-5, -5), a 45 x 32 window,
    // imageOrigin_ (5, 5) and cursorOrigin_ (0, 0); the window's corner moves by (-5, -5).
    const QPoint topLeftBefore = pos() + imageOrigin_;
    const QRect imageRect(QPoint(0, 0), image_.size());
    const QRect cursorRect(grabPoint - cursor.hotSpot, cursor.image.size());
    const QRect whole = imageRect.united(cursorRect);
    imageOrigin_ = -whole.topLeft();
    cursorOrigin_ = cursorRect.topLeft() - whole.topLeft();
    cursor_ = cursor.image;
    ++cursorChanges_;
    setGeometry(QRect(topLeftBefore - imageOrigin_, whole.size()));
    update();
}

QImage DragImageWindow::Composed() const {
    const QRect imageRect(imageOrigin_, image_.size());
    const QRect cursorRect(cursorOrigin_, cursor_.size());
    QImage composed(imageRect.united(cursorRect).size(), QImage::Format_ARGB32);
    composed.fill(0);
    QPainter p(&composed);
    p.drawImage(imageOrigin_, image_);
    if (!cursor_.isNull())
        p.drawImage(cursorOrigin_, cursor_);
    return composed;
}

void DragImageWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Source mode writes the alpha values as they are instead of blending, so transparent pixels
    // replace what was painted before.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, Composed());
}

void SetDragCursorKind(int kind, int x, int y) {
    if (kind == rememberedKind)
        return;
    // Remembered even when no window exists; a window made afterwards gets no cursor from the same
    // kind until it is forgotten or another kind comes between.
    rememberedKind = kind;
    if (currentDrag)
        currentDrag->SetCursorPicture(ComposeDragCursor(kind), QPoint(x, y));
}

int GetDragCursorKind() {
    return rememberedKind;
}

void ForgetDragCursorKind() {
    rememberedKind = -1;
}

QWidget* DragTargetAt(QPoint globalPoint, const QWidget* dragImage, const QWidget* mainWindow) {
    QWidget* found = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == dragImage || !top->isVisible() || top->windowType() == Qt::ToolTip ||
            !top->geometry().contains(globalPoint))
            continue;
        // childAt answers null where the window has no child at the point; the window itself is
        // then the target.
        QWidget* child = top->childAt(top->mapFromGlobal(globalPoint));
        found = child ? child : top;
        // A hit in another window ends the search, while one in the main window is only kept as
        // the fallback, so the order of the top-level widgets does not matter between the two.
        if (top != mainWindow)
            return found;
    }
    return found;
}

CVeskView* DragTargetView(QWidget* widget) {
    // The walk starts at the widget itself, and the nearest ViewWindow decides: if its view is not
    // a CVeskView the answer is null and no outer window is tried.
    for (; widget; widget = widget->parentWidget())
        if (auto* window = dynamic_cast<ViewWindow*>(widget))
            return dynamic_cast<CVeskView*>(&window->View());
    return nullptr;
}
