// The project tree's items in a tree widget.
#include "app/ui/project/ProjectTreeControl.h"

#include "app/Project.h"
#include "foundation/VeskObject.h"

#include <QVariant>

namespace {

// What each item carries in column 0: its handle, a pointer to its object, which the tree does not
// own, and two image numbers.
constexpr int kHandleRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedImageRole = Qt::UserRole + 3;

} // namespace

// Wires the widget's signals to the handlers below. Clicks and keys never start editing a label;
// that is left to EditItemLabel.
ProjectTreeControl::ProjectTreeControl(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("ProjectTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnSelectionChanged(item); });
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { OnExpansionChanged(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* item) { OnExpansionChanged(item, false); });
}

// Runs for the program's own SelectItem too, since the signal does not tell who changed the
// current item. A null item, sent when nothing is current any more, gives handle 0 and so no
// object, and the project keeps its current object.
void ProjectTreeControl::OnSelectionChanged(QTreeWidgetItem* item) {
    VeskObject* object = ObjectOf(HandleOf(item));
    Project* project = GetCurrentProject();
    if (!object || !project || deleting_)
        return;
    project->SetCurrentObject(object);
    Host().Workspace().ShowObjectProperties(object);
}

void ProjectTreeControl::OnExpansionChanged(QTreeWidgetItem* item, bool expanded) {
    VeskObject* object = ObjectOf(HandleOf(item));
    if (!object || expandingForProgram_)
        return;
    if (expanded)
        object->SetFlags(ObjectFlags::Expanded);
    else
        object->ClearFlags(ObjectFlags::Expanded);
}

// Answers the new item's handle, or 0 when a parent is named that the tree no longer has; parent 0
// means the top level.
TreeItem ProjectTreeControl::InsertItem(VeskObject& object, TreeItem parent, TreeItem after,
                                        const std::string& text, int image, int selectedImage) {
    QTreeWidgetItem* parentItem = parent ? WidgetItem(parent) : invisibleRootItem();
    if (!parentItem)
        return 0;
    int index = parentItem->childCount();
    if (after == kFirst) {
        index = 0;
    } else if (after != kLast) {
        // With children A, B, C and after = A the index is 0 + 1 = 1, between A and B. A deleted
        // item, or one under another parent, gives -1 and the new item goes to the end.
        QTreeWidgetItem* afterItem = WidgetItem(after);
        const int afterIndex = afterItem ? parentItem->indexOfChild(afterItem) : -1;
        index = afterIndex < 0 ? parentItem->childCount() : afterIndex + 1;
    }
    auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
    const TreeItem handle = nextHandle_++;
    // The data go in before the item joins the tree, so the tree never holds an item without its
    // handle and object.
    item->setData(0, kHandleRole, QVariant::fromValue<qulonglong>(handle));
    item->setData(0, kObjectRole, QVariant::fromValue<void*>(&object));
    // Kept under the user roles and not as Qt's decoration, so the widget draws no picture from
    // them by itself.
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    // Items are not editable by default, and editItem would refuse them without this flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    parentItem->insertChild(index, item);
    items_[handle] = item;
    return handle;
}

// Drops the handles of the item and everything below it. The widget items must still exist,
// because each handle is read from its item.
void ProjectTreeControl::Forget(QTreeWidgetItem* item) {
    for (int i = 0; i < item->childCount(); ++i)
        Forget(item->child(i));
    items_.erase(HandleOf(item));
}

void ProjectTreeControl::DeleteItem(TreeItem item) {
    QTreeWidgetItem* widgetItem = WidgetItem(item);
    if (!widgetItem)
        return;
    // Handles go first: deleting a widget item deletes its children with it, and items_ would keep
    // pointers to freed items.
    Forget(widgetItem);
    deleting_ = true;
    delete widgetItem;
    deleting_ = false;
}

// nextHandle_ is not set back, so a handle kept from before finds nothing instead of some newer
// item.
void ProjectTreeControl::DeleteAllItems() {
    items_.clear();
    deleting_ = true;
    clear();
    deleting_ = false;
}

void ProjectTreeControl::SetItemText(TreeItem item, const std::string& text) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item))
        widgetItem->setText(0, QString::fromStdString(text));
}

void ProjectTreeControl::SetItemImages(TreeItem item, int image, int selectedImage) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item)) {
        widgetItem->setData(0, kImageRole, image);
        widgetItem->setData(0, kSelectedImageRole, selectedImage);
    }
}

TreeItem ProjectTreeControl::GetSelectedItem() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? 0 : HandleOf(selected.first());
}

// Handle 0 or a deleted item only clears the highlight: the current item stays, so no change is
// signalled. Otherwise setCurrentItem leads to OnSelectionChanged if the current item really
// changes.
void ProjectTreeControl::SelectItem(TreeItem item) {
    QTreeWidgetItem* widgetItem = WidgetItem(item);
    if (!widgetItem) {
        clearSelection();
        return;
    }
    setCurrentItem(widgetItem);
    scrollToItem(widgetItem);
}

void ProjectTreeControl::ExpandItem(TreeItem item, bool expand) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item)) {
        // setExpanded sends its signal before it returns, so the flag is up exactly while
        // OnExpansionChanged runs for this call.
        expandingForProgram_ = true;
        widgetItem->setExpanded(expand);
        expandingForProgram_ = false;
    }
}

void ProjectTreeControl::EditItemLabel(TreeItem item) {
    if (QTreeWidgetItem* widgetItem = WidgetItem(item))
        editItem(widgetItem, 0);
}

void ProjectTreeControl::Repaint() {
    // Paints at once instead of waiting for the event loop, so changes show even during long work.
    viewport()->repaint();
}

// Handles are looked up and never turned into pointers directly, which is why a stale one gives
// null.
QTreeWidgetItem* ProjectTreeControl::WidgetItem(TreeItem item) const {
    auto found = items_.find(item);
    return found == items_.end() ? nullptr : found->second;
}

VeskObject* ProjectTreeControl::ObjectOf(TreeItem item) const {
    QTreeWidgetItem* widgetItem = WidgetItem(item);
    // The cast is valid because InsertItem stored the address of a VeskObject; storing a pointer
    // to another type there would break it.
    return widgetItem ? static_cast<VeskObject*>(widgetItem->data(0, kObjectRole).value<void*>())
                      : nullptr;
}

// Reads the item's own data and not items_, so it still answers for an item that Forget has
// already dropped.
TreeItem ProjectTreeControl::HandleOf(const QTreeWidgetItem* item) const {
    return item ? static_cast<TreeItem>(item->data(0, kHandleRole).toULongLong()) : 0;
}
