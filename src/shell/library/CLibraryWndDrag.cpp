// Dragging a library entry into a view: the entry's picture follows the mouse with the drag
// cursor merged in, and a view that takes the file gets it where the button goes up.
#include "platform/HostServices.h"
#include "shell/core/CVeskView.h"
#include "shell/library/CLibraryWnd.h"
#include "shell/project/DragCursor.h"

#include <QApplication>

void CLibraryWnd::BeginEntryDrag(int row, QPoint point) {
    LibraryItem* entry = EntryOfRow(row);
    if (!entry || dragEntry_)
        return;
    dragEntry_ = entry;
    QPoint origin;
    const QImage image = CreateDragImage(row, origin);
    grabPoint_ = point - origin;
    dragImage_ = std::make_unique<DragImageWindow>(image, grabPoint_);
    dragImage_->MoveTo(mapToGlobal(point));
    dragImage_->show();
    // Each drag shows its own first cursor, whatever the last drag ended with.
    ForgetDragCursorKind();
    SetDragCursorKind(kDragCursorArrow, grabPoint_.x(), grabPoint_.y());
    QApplication::setOverrideCursor(Qt::BlankCursor);
}

void CLibraryWnd::DragMove(QPoint globalPoint) {
    if (dragImage_)
        dragImage_->MoveTo(globalPoint);
    CVeskView* view = DragTargetView(DragTargetAt(globalPoint, dragImage_.get(), window()));
    const bool takes = view && view->CanDropFile(dragEntry_->path);
    SetDragCursorKind(takes ? kDragCursorArrow : kDragCursorNoDrop, grabPoint_.x(), grabPoint_.y());
}

void CLibraryWnd::EndEntryDrag(QPoint globalPoint) {
    const String path = dragEntry_->path;
    QWidget* under = DragTargetAt(globalPoint, dragImage_.get(), window());
    QApplication::restoreOverrideCursor();
    dragImage_.reset();
    dragEntry_ = nullptr;
    CVeskView* view = DragTargetView(under);
    if (view && view->CanDropFile(path)) {
        const QPoint client = view->GetWidget()->mapFromGlobal(globalPoint);
        view->DropFile(path, client.x(), client.y());
    } else {
        Host().Beep();
    }
}
