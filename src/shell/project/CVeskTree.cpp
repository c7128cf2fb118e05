// The project tree's items in a tree widget.
#include "shell/project/CVeskTree.h"

#include "app/Project.h"
#include "foundation/VeskObject.h"
#include "framework/CControlBar.h"
#include "shell/project/DragCursor.h"
#include "shell/project/TreeImageList.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHelpEvent>
#include <QToolTip>
#include <QVariant>

namespace {

// Bridges the engine's numeric tree handles and the tree widget's items. Calls from the engine
// arrive with a handle, which items_ turns into a widget item. Each item carries its handle, its
// object pointer and two image indexes under the roles below, so signals from the widget can find
// the way back. Selection and expansion then flow out to the project and the object, while
// deleting_ and expandingForProgram_ hold back signals that the program's own changes cause. An
// item has to leave items_ before it is destroyed.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;

} // namespace

CVeskTree::CVeskTree(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("ProjectTree"));
    CControlBar::SetControlId(this, kProjectTreeId);
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kTreeImageSize, kTreeImageSize));
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    setMouseTracking(true);
    // Ten scroll steps a second while a drag rests near an edge; DragMove starts and stops the
    // timer.
    scrollTimer_.setInterval(100);
    connect(&scrollTimer_, &QTimer::timeout, this, [this] { OnTimer(); });
    InstallLabelDelegate();
    // The selection, not the current item: clicking the current item after its selection was
    // cleared selects it again and makes its object current again.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty())
            OnSelectionChanged(selected.first());
    });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnExpansionChanged(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnExpansionChanged(item, false); });
}

CVeskTree::~CVeskTree() {
    // A drag still open has put a blank override cursor on the whole application, which would
    // outlive the tree.
    EndDrag();
}

bool CVeskTree::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTreeWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    // Only the part of the row inside the viewport counts: a name needing 180 pixels with 160
    // showing gets a tip, one needing 150 does not. The same rectangle bounds the tip, so it goes
    // when the mouse leaves the row.
    const QRect shown = visualRect(index) & viewport()->rect();
    if (index.isValid() && sizeHintForIndex(index).width() > shown.width())
        QToolTip::showText(help->globalPos(), index.data().toString(), viewport(), shown);
    else
        QToolTip::hideText();
    return true;
}

void CVeskTree::OnSelectionChanged(QTreeWidgetItem* item) {
    // The lookup goes through items_, so an item already forgotten gives null even though it still
    // carries its object pointer.
    VeskObject* object = ObjectOf(HandleOf(item));
    Project* project = GetCurrentProject();
    if (!object || !project || deleting_)
        return;
    project->SetCurrentObject(object);
    Host().Workspace().ShowObjectProperties(object);
}

void CVeskTree::OnExpansionChanged(QTreeWidgetItem* item, bool expanded) {
    VeskObject* object = ObjectOf(HandleOf(item));
    if (!object || expandingForProgram_)
        return;
    if (expanded)
        object->SetFlags(ObjectFlags::Expanded);
    else
        object->ClearFlags(ObjectFlags::Expanded);
}

TreeItem CVeskTree::InsertItem(VeskObject& object, TreeItem parent, TreeItem after,
                               const std::string& text, int image, int selectedImage) {
    // Parent 0 means the top level. A nonzero handle that is no longer known inserts nothing and
    // returns 0.
    QTreeWidgetItem* parentItem = parent ? WidgetItem(parent) : invisibleRootItem();
    if (!parentItem)
        return 0;
    int index = parentItem->childCount();
    if (after == kFirst) {
        index = 0;
    } else if (after != kLast) {
        QTreeWidgetItem* afterItem = WidgetItem(after);
        const int afterIndex = afterItem ? parentItem->indexOfChild(afterItem) : -1;
        // With children A, B and C, inserting after A gives index 1. If the item to follow is gone
        // or sits under another parent, the new one goes last, at index 3.
        index = afterIndex < 0 ? parentItem->childCount() : afterIndex + 1;
    }
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
    // Counting starts at 1 and goes on after DeleteAllItems, so 0 can mean no item and an old
    // handle does not come to name a new one.
    const TreeItem handle = nextHandle_++;
    item->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(handle));
    // The item does not own the object: the pointer must stay valid until the item is deleted or
    // SetItemObject replaces it.
    item->setData(0, kObjectRole, QVariant::fromValue<void*>(&object));
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    // Edit triggers are off, so a click opens no editor, but editItem in BeginLabelEdit still
    // needs this flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    ApplyImages(item);
    parentItem->insertChild(index, item);
    items_[handle] = item;
    return handle;
}

void CVeskTree::ApplyImages(QTreeWidgetItem* item) const {
    if (const TreeImageList* images = GetTreeImageList())
        item->setIcon(0, images->ItemIcon(item->data(0, kImageRole).toInt(),
                                          item->data(0, kSelectedImageRole).toInt()));
}

namespace {

QImage ImageOfPicture(const TreeImagePicture& picture) {
    QImage image(TreeImagePicture::kSize, TreeImagePicture::kSize, QImage::Format_ARGB32);
    for (int y = 0; y < TreeImagePicture::kSize; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < TreeImagePicture::kSize; ++x) {
            const int at = y * TreeImagePicture::kSize + x;
            // Opaque pixels get full alpha, so 0x00123456 becomes 0xff123456; the others become
            // fully transparent.
            row[x] = picture.opaque[at] ? (0xff000000u | picture.pixels[at]) : 0u;
        }
    }
    return image;
}

} // namespace

int CVeskTree::AddImage(const TreeImagePicture& picture) {
    TreeImageList* images = GetMutableTreeImageList();
    return images ? images->AddImage(ImageOfPicture(picture)) : 0;
}

void CVeskTree::ReplaceImage(int index, const TreeImagePicture& picture) {
    TreeImageList* images = GetMutableTreeImageList();
    if (!images)
        return;
    images->ReplaceImage(index, ImageOfPicture(picture));
    // Items keep the icon they were last given, so those using this index in either state must be
    // given a new one.
    for (const auto& [handle, item] : items_)
        if (item->data(0, kImageRole).toInt() == index ||
            item->data(0, kSelectedImageRole).toInt() == index)
            ApplyImages(item);
}

// Deleting a widget item destroys its whole subtree, so the children are forgotten too, along with
// press and drag pointers to them. Handles are read from the items, which must still be alive
// here.
void CVeskTree::Forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    for (QTreeWidgetItem** kept : {&pressedItem_, &lastHit_, &dropHighlight_})
        if (*kept == item)
            *kept = nullptr;
    items_.erase(HandleOf(item));
}

void CVeskTree::DeleteItem(TreeItem item) {
    QTreeWidgetItem* widgetItem = WidgetItem(item);
    if (!widgetItem)
        return;
    Forget(widgetItem);
    deleting_ = true;
    delete widgetItem;
    deleting_ = false;
}

void CVeskTree::DeleteAllItems() {
    items_.clear();
    pressedItem_ = lastHit_ = dropHighlight_ = nullptr;
    deleting_ = true;
    clear();
    deleting_ = false;
}

void CVeskTree::SetItemText(TreeItem item, const std::string& text) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item))
        widgetItem->setText(0, QString::fromStdString(text));
}

void CVeskTree::SetItemImages(TreeItem item, int image, int selectedImage) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item)) {
        widgetItem->setData(0, kImageRole, image);
        widgetItem->setData(0, kSelectedImageRole, selectedImage);
        ApplyImages(widgetItem);
    }
}

void CVeskTree::SetItemObject(TreeItem item, VeskObject& object) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item))
        widgetItem->setData(0, kObjectRole, QVariant::fromValue<void*>(&object));
}

TreeItem CVeskTree::GetSelectedItem() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? 0 : HandleOf(selected.first());
}

void CVeskTree::SelectItem(TreeItem item) {
    // Handle 0 or an unknown one clears the selection, which leaves the project's current object
    // as it is.
    QTreeWidgetItem* widgetItem = WidgetItem(item);
    if (!widgetItem) {
        clearSelection();
        return;
    }
    // When this changes the selection, OnSelectionChanged runs and makes the item's object
    // current.
    setCurrentItem(widgetItem);
    scrollToItem(widgetItem);
}

void CVeskTree::ExpandItem(TreeItem item, bool expand) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item)) {
        // The expansion signal arrives inside setExpanded, so holding the flag for that call is
        // enough to keep the object's Expanded flag untouched.
        expandingForProgram_ = true;
        widgetItem->setExpanded(expand);
        expandingForProgram_ = false;
    }
}

void CVeskTree::EditItemLabel(TreeItem item) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item))
        BeginLabelEdit(widgetItem);
}

void CVeskTree::Repaint() {
    // Asked for, and made by the next pass of the message loop (which long operations run as
    // they poll it): a paint made here lays out every shown item again, and deleting an object
    // removes the items of its subtree one by one, a paint each.
    viewport()->update();
}

QTreeWidgetItem* CVeskTree::WidgetItem(TreeItem item) const {
    auto found = items_.find(item);
    // Deleted items have left the map, so a stale handle gives null, which the callers take as
    // nothing to do.
    return found == items_.end() ? nullptr : found->second;
}

VeskObject* CVeskTree::ObjectOf(TreeItem item) const {
    return ObjectOfItem(WidgetItem(item));
}

VeskObject* CVeskTree::ObjectOfItem(const QTreeWidgetItem* item) const {
    // The cast is valid because the pointer was stored from a VeskObject pointer; a derived
    // pointer stored directly could come back with the wrong address.
    return item ? static_cast<VeskObject*>(item->data(0, kObjectRole).value<void*>()) : nullptr;
}

TreeItem CVeskTree::HandleOf(const QTreeWidgetItem* item) const {
    return item ? static_cast<TreeItem>(item->data(0, kHandleRole).toULongLong()) : 0;
}
