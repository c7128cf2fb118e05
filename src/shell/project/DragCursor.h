// The cursor pictures of an object drag and the window that carries the dragged image. The
// mouse cursor itself is hidden while an object is dragged: the cursor is drawn into the
// dragged image, at the point of it that lies under the mouse, and tells whether the window
// under the mouse takes the drop and how (kinds 0-3: no drop, arrow, arrow with a copy badge,
// arrow with a link badge).
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

// Drop kinds as the drag cursor shows them; any other value shows as kDragCursorNoDrop.
enum DragCursorKind {
    kDragCursorNoDrop = 0,
    kDragCursorArrow = 1,
    kDragCursorCopy = 2,
    kDragCursorLink = 3,
};

constexpr int kDragCursorSize = 32;
// Where the copy and link badges sit in the cursor picture, opaque.
constexpr QRect kDragCursorBadgeSquare{18, 21, 11, 11};

struct DragCursorPicture {
    QImage image; // 32 x 32, transparent round the cursor
    QPoint hotSpot;
};

// The cursor of the kind, badge included.
DragCursorPicture ComposeDragCursor(int kind);

// The frameless window that follows the mouse during an object drag: the dragged item's
// picture with the drag cursor merged in. It never takes input.
class DragImageWindow : public QWidget {
public:
    // `image` is the dragged picture; `hotSpot` its point that lies under the mouse.
    DragImageWindow(const QImage& image, QPoint hotSpot);
    ~DragImageWindow() override;

    // Places the window so that the hot spot lies at the global point.
    void MoveTo(QPoint globalPoint);
    // The cursor picture drawn over the dragged picture, its hot spot at `offset` + hot spot.
    void SetCursorPicture(const DragCursorPicture& cursor, QPoint grabPoint);
    // What the window shows now.
    QImage Composed() const;
    // How often a cursor picture was set.
    int CursorChanges() const { return cursorChanges_; }

    // The drag in progress; null when no object is dragged.
    static DragImageWindow* Current();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QPoint hotSpot_;
    QImage cursor_;
    QPoint cursorOrigin_; // of the cursor picture within the window
    QPoint imageOrigin_;  // of the dragged picture within the window
    int cursorChanges_ = 0;
};

class CVeskView;

// The widget under a global point during a drag, floating windows before the main window
// `mainWindow`; the dragged picture `dragImage` is passed over. Null over no window.
QWidget* DragTargetAt(QPoint globalPoint, const QWidget* dragImage, const QWidget* mainWindow);
// The view whose window holds the widget; null when none does.
CVeskView* DragTargetView(QWidget* widget);

// Builds the cursor of the kind into the current drag's image, the cursor's own hot spot at the
// grab point (x, y) of the dragged picture; nothing when the kind is the one built last.
void SetDragCursorKind(int kind, int x, int y);
// The kind built last; -1 when none is.
int GetDragCursorKind();
// Forgets the kind built last, so that the next drag builds its first cursor.
void ForgetDragCursorKind();
