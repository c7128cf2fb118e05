// Dragging an object out of the project tree: onto another item, between two items, into a
// view or into a library window. The tree holds the mouse for the whole drag; the dragged
// item's picture follows it with the drag cursor merged in.
#include "app/Project.h"
#include "foundation/VeskObject.h"
#include "shell/core/CVeskView.h"
#include "shell/project/CVeskTree.h"
#include "shell/project/DragCursor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

// The band round a row boundary that means "insert here": 2 pixels above to 1 below.
constexpr int kInsertAbove = 2;
constexpr int kInsertBelow = 1;
// The auto-scroll band inside the tree's edges, and how far outside them it reaches.
constexpr int kScrollBand = 20;
constexpr int kScrollReach = 5;

ObjectDropWindow* DropWindowUnder(QWidget* widget) {
    for (; widget; widget = widget->parentWidget())
        if (auto* window = dynamic_cast<ObjectDropWindow*>(widget))
            return window;
    return nullptr;
}

} // namespace

void CVeskTree::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (dragged_) {
        DragMove(point);
        return;
    }
    if (pressedItem_ && (event->buttons() & Qt::LeftButton) &&
        (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        QTreeWidgetItem* item = pressedItem_;
        pressedItem_ = nullptr;
        OnBeginDrag(item, pressPoint_);
        if (dragged_)
            DragMove(point);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CVeskTree::mouseReleaseEvent(QMouseEvent* event) {
    pressedItem_ = nullptr;
    if (dragged_ && event->button() == Qt::LeftButton) {
        Drop(event->position().toPoint());
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CVeskTree::OnBeginDrag(QTreeWidgetItem* item, QPoint point) {
    VeskObject* object = ObjectOfItem(item);
    if (!object)
        return;
    dragged_ = object;
    clearSelection();
    // The dragged picture: the item's icon and label as the row shows them.
    const QRect rect = visualItemRect(item);
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(0);
    {
        QPainter painter(&image);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        item->icon(0).paint(
            &painter, QRect(QPoint(0, (rect.height() - iconSize().height()) / 2), iconSize()));
        painter.drawText(QRect(iconSize().width() + 3, 0, rect.width(), rect.height()),
                         Qt::AlignVCenter | Qt::AlignLeft, item->text(0));
    }
    grabPoint_ = point - rect.topLeft();
    dragImage_ = std::make_unique<DragImageWindow>(image, grabPoint_);
    dragImage_->MoveTo(viewport()->mapToGlobal(point));
    dragImage_->show();
    // Each drag shows its own first cursor, whatever the last drag ended with.
    ForgetDragCursorKind();
    SetDragCursorKind(kDragCursorArrow, grabPoint_.x(), grabPoint_.y());
    dropMode_ = 0;
    lastHit_ = nullptr;
    target_ = nullptr;
    markY_ = 0;
    // The press that started the drag holds the mouse for the tree until the button is
    // released, wherever the mouse goes; the cursor itself is drawn in the dragged picture.
    QApplication::setOverrideCursor(Qt::BlankCursor);
}

QWidget* CVeskTree::WindowUnder(QPoint globalPoint) const {
    return DragTargetAt(globalPoint, dragImage_.get(), window());
}

void CVeskTree::DragMove(QPoint point) {
    lastDragPoint_ = viewport()->mapToGlobal(point);
    const QRect reach =
        viewport()->rect().adjusted(-kScrollReach, -kScrollReach, kScrollReach, kScrollReach);
    const QRect quiet = reach.adjusted(kScrollBand, kScrollBand, -kScrollBand, -kScrollBand);
    if (reach.contains(point) && !quiet.contains(point)) {
        if (!scrollTimer_.isActive())
            scrollTimer_.start();
    } else {
        scrollTimer_.stop();
    }
    if (dragImage_)
        dragImage_->MoveTo(lastDragPoint_);

    QWidget* under = WindowUnder(lastDragPoint_);
    if (under && (under == this || isAncestorOf(under))) {
        DragOverTree(point);
    } else if (CVeskView* view = DragTargetView(under)) {
        SetDragCursorKind(view->CanDropObject(dragged_) ? kDragCursorArrow : kDragCursorNoDrop,
                          grabPoint_.x(), grabPoint_.y());
    } else if (ObjectDropWindow* window = DropWindowUnder(under)) {
        SetDragCursorKind(window->CanAcceptObject(dragged_), grabPoint_.x(), grabPoint_.y());
    } else {
        SetDragCursorKind(kDragCursorNoDrop, grabPoint_.x(), grabPoint_.y());
    }
}

void CVeskTree::DragOverTree(QPoint point) {
    const int x = std::clamp(point.x(), 0, std::max(0, viewport()->width() - 1));
    auto rowAt = [&](int y) { return itemAt(QPoint(x, y)); };
    const int y = point.y();

    // The boundary nearest above y + 2 is within the insert band when it is at most 3 pixels
    // above it: a row's top, or the bottom of the last row.
    QTreeWidgetItem* hit = nullptr;
    int boundary = 0;
    bool insert = false;
    if (QTreeWidgetItem* below = rowAt(y + kInsertAbove)) {
        const int top = visualItemRect(below).top();
        if (y + kInsertAbove - top <= kInsertAbove + kInsertBelow) {
            insert = true;
            boundary = top;
            hit = rowAt(top - 1);
        } else {
            hit = below;
        }
    } else if (QTreeWidgetItem* last = rowAt(y - kInsertBelow - 1)) {
        const int bottom = visualItemRect(last).bottom() + 1;
        if (y >= bottom - kInsertAbove && y <= bottom + kInsertBelow) {
            insert = true;
            boundary = bottom;
            hit = last;
        }
    }

    VeskObject* object = ObjectOfItem(hit);
    if (!object) {
        // Nothing to drop on here: a release now beeps, whatever was hit before.
        EraseInsertMark();
        SetDropHighlight(nullptr);
        target_ = nullptr;
        dropMode_ = 0;
        lastHit_ = nullptr;
        SetDragCursorKind(kDragCursorNoDrop, grabPoint_.x(), grabPoint_.y());
        return;
    }
    if (!insert && (hit != lastHit_ || dropMode_ != 2)) {
        dropMode_ = 2;
        target_ = object;
        EraseInsertMark();
        SetDropHighlight(hit);
        SetDragCursorKind(target_->CheckDrop(dragged_, nullptr), grabPoint_.x(), grabPoint_.y());
    } else if (insert && (hit != lastHit_ || dropMode_ != 1)) {
        dropMode_ = 1;
        target_ = object;
        SetDropHighlight(nullptr);
        if (markY_ != boundary) {
            EraseInsertMark();
            markY_ = boundary;
            viewport()->update(MarkRect(markY_));
        }
        VeskObject* parent = target_->GetParent();
        SetDragCursorKind(parent ? parent->CheckDrop(dragged_, target_) : kDragCursorNoDrop,
                          grabPoint_.x(), grabPoint_.y());
    }
    lastHit_ = hit;
}

void CVeskTree::OnTimer() {
    if (!dragged_) {
        scrollTimer_.stop();
        return;
    }
    const QRect rect = viewport()->rect();
    const QPoint point = viewport()->mapFromGlobal(lastDragPoint_);
    if (point.y() < rect.top() + kScrollBand)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    if (point.y() > rect.bottom() - kScrollBand)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    if (point.x() < rect.left() + kScrollBand)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    if (point.x() > rect.right() - kScrollBand)
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void CVeskTree::Drop(QPoint point) {
    const QPoint global = viewport()->mapToGlobal(point);
    VeskObject* dragged = dragged_;
    VeskObject* target = target_;
    const int mode = dropMode_;
    QWidget* under = WindowUnder(global);
    EndDrag();

    if (under && (under == this || isAncestorOf(under))) {
        VeskObject* receiver = mode == 1 && target ? target->GetParent() : target;
        VeskObject* after = mode == 1 ? target : nullptr;
        const int kind = receiver ? receiver->CheckDrop(dragged, after) : 0;
        if (kind != 0)
            receiver->Drop(dragged, after, kind);
        else
            Host().Beep();
    } else if (CVeskView* view = DragTargetView(under)) {
        const QPoint client = view->GetWidget()->mapFromGlobal(global);
        if (view->CanDropObject(dragged))
            view->DropObject(dragged, client.x(), client.y());
        else
            Host().Beep();
    } else if (ObjectDropWindow* window = DropWindowUnder(under)) {
        if (window->CanAcceptObject(dragged) != 0)
            window->AddObject(dragged);
        else
            Host().Beep();
    } else {
        Host().Beep();
    }

    Project* project = GetCurrentProject();
    if (VeskObject* current = project ? project->GetCurrentObject() : nullptr)
        SelectItem(current->GetTreeItem());
}

void CVeskTree::EndDrag() {
    if (!dragged_)
        return;
    QApplication::restoreOverrideCursor();
    dragImage_.reset();
    scrollTimer_.stop();
    EraseInsertMark();
    SetDropHighlight(nullptr);
    dragged_ = nullptr;
    target_ = nullptr;
    lastHit_ = nullptr;
    dropMode_ = 0;
}

// Only the rows that change are painted again: a drag step over a long tree stays cheap.
QRect CVeskTree::MarkRect(int y) const {
    return QRect(0, y - 8, viewport()->width(), 17);
}

QRect CVeskTree::RowRect(QTreeWidgetItem* item) const {
    const QRect rect = visualItemRect(item);
    return QRect(0, rect.top(), viewport()->width(), rect.height());
}

void CVeskTree::EraseInsertMark() {
    if (markY_ == 0)
        return;
    viewport()->update(MarkRect(markY_));
    markY_ = 0;
}

void CVeskTree::SetDropHighlight(QTreeWidgetItem* item) {
    if (dropHighlight_ == item)
        return;
    if (dropHighlight_)
        viewport()->update(RowRect(dropHighlight_));
    dropHighlight_ = item;
    if (item)
        viewport()->update(RowRect(item));
}

void CVeskTree::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    if (markY_ == 0)
        return;
    // The insertion mark: a line across the rows and an arrow head at its left end.
    QPainter painter(viewport());
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.drawLine(0, markY_, viewport()->width(), markY_);
    painter.drawLine(8, markY_ - 8, 16, markY_);
    painter.drawLine(16, markY_, 8, markY_ + 8);
}

void CVeskTree::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
    if (!dropHighlight_ || itemFromIndex(index) != dropHighlight_) {
        QTreeWidget::drawRow(painter, option, index);
        return;
    }
    QStyleOptionViewItem highlighted = option;
    highlighted.state |= QStyle::State_Selected | QStyle::State_Active;
    QTreeWidget::drawRow(painter, highlighted, index);
}
