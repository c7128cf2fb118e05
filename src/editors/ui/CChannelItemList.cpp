// The channel window's item list.
#include "editors/ui/CChannelItemList.h"

#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CChannelView.h"
#include "editors/ui/ChannelCommands.h"
#include "foundation/VeskObject.h"
#include "framework/CMenu.h"
#include "framework/MenuResource.h"
#include "platform/ids/ObjectCommandIds.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/TreeImageList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

// Keeps a tree whose items each carry the address of a ChannelRow, so that a selection can be
// turned back into the document's current row. Selection changes reach OnSelChanged through Qt's
// itemSelectionChanged signal, or by a direct call after a deletion made with signals blocked. The
// flag selectingByProgram_ is shared by these paths: while it is set, a change only updates the
// document, and while it is clear the row's object is also selected as a tree item. Key and mouse
// handlers turn input into document commands, a focus change or the row menu.
constexpr int kRowRole = Qt::UserRole + 1;

// Selection changes made by the program are not the user's.
class ProgramSelection {
public:
    // The former value is saved rather than assumed false, so guards can nest: an inner one that
    // found true puts back true, and the flag falls only when the outermost ends.
    explicit ProgramSelection(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
    ~ProgramSelection() { flag_ = saved_; }
    ProgramSelection(const ProgramSelection&) = delete;
    ProgramSelection& operator=(const ProgramSelection&) = delete;

private:
    bool& flag_;
    bool saved_;
};

} // namespace

CChannelItemList::CChannelItemList(CChannelDoc& document, QWidget* parent)
    : QTreeWidget(parent), document_(document) {
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setItemsExpandable(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard comes here by a click only: the window, made active again, gives it to the
    // first widget that takes Tab, which is then the graph, the window's view, and Delete takes
    // the keys chosen there rather than the row still chosen here.
    setFocusPolicy(Qt::ClickFocus);
    // The selection keeps its highlight while the graph has the focus.
    QPalette shown = palette();
    shown.setColor(QPalette::Inactive, QPalette::Highlight,
                   shown.color(QPalette::Active, QPalette::Highlight));
    shown.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   shown.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(shown);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
}

// The address travels as an integer in the item's data. An item that was never given that data
// yields zero, hence null, so callers check the result as well as the item.
ChannelRow* CChannelItemList::RowOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<ChannelRow*>(item->data(0, kRowRole).value<quintptr>())
                : nullptr;
}

QTreeWidgetItem* CChannelItemList::InsertRowItem(ChannelRow& row, QTreeWidgetItem* parent) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromUtf8(row.object->GetName().CStr()));
    if (const TreeImageList* images = GetTreeImageList())
        item->setIcon(
            0, images->ItemIcon(row.object->GetTreeImage(), row.object->GetTreeSelectedImage()));
    // Only the address is stored, so the row must stay at the same place in memory for as long as
    // this item can be looked up.
    item->setData(0, kRowRole, QVariant::fromValue(reinterpret_cast<quintptr>(&row)));
    if (parent)
        parent->addChild(item);
    else
        addTopLevelItem(item);
    return item;
}

void CChannelItemList::DeleteRowItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    {
        // Signals are held back for the deletion alone, so OnSelChanged does not run in the middle
        // of it. The single report comes afterwards, when the tree is whole again.
        const QSignalBlocker quiet(this);
        delete item;
    }
    // The tree has let go of a selected row without saying so.
    OnSelChanged();
}

// Unlike DeleteRowItem this does not return early on null: deleting null does nothing, and the
// deferred report is queued all the same.
void CChannelItemList::ForgetRowItem(QTreeWidgetItem* item) {
    {
        const QSignalBlocker quiet(this);
        delete item;
    }
    // The timer belongs to the application, not to the list: settling may close the window.
    QTimer::singleShot(0, qApp, [list = QPointer<CChannelItemList>(this)] {
        // The list may be gone by the time the event loop runs this, in which case the guarded
        // pointer reads null.
        if (!list)
            return;
        {
            // The inner block ends the guard before settling starts. Its destructor writes to a
            // member of the list, which must not happen once settling has closed the window.
            ProgramSelection byProgram(list->selectingByProgram_);
            list->OnSelChanged();
        }
        list->document_.SettleAfterForgetting();
    });
}

void CChannelItemList::SelectRowItem(QTreeWidgetItem* item) {
    if (!item)
        return;
    // The guard has to cover both calls below, since the signal arrives synchronously, inside
    // whichever of them changes the selection.
    ProgramSelection byProgram(selectingByProgram_);
    setCurrentItem(item);
    item->setSelected(true);
}

void CChannelItemList::ExpandRowItem(QTreeWidgetItem* item) {
    if (item)
        item->setExpanded(true);
}

void CChannelItemList::OnSelChanged() {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Single selection mode means the front item is the whole selection. An empty selection still
    // goes on to the document, as a null row.
    ChannelRow* row = selected.isEmpty() ? nullptr : RowOf(selected.front());
    if (row && row->object && !selectingByProgram_)
        row->object->SelectTreeItem();
    document_.SetCurrentRow(row);
}

bool CChannelItemList::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Delete) {
            // Accepting the override makes Qt deliver the key as an ordinary key press, which then
            // arrives in keyPressEvent instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    return QTreeWidget::event(event);
}

void CChannelItemList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        if (CChannelView* view = document_.GetChannelView())
            if (QWidget* graph = view->GetWidget())
                graph->setFocus(Qt::OtherFocusReason);
        event->accept();
        return;
    case Qt::Key_Delete:
        document_.OnRemove();
        event->accept();
        return;
    default:
        QTreeWidget::keyPressEvent(event);
    }
}

void CChannelItemList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (!item) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // The selection comes before the menu because the menu's commands are routed to the document,
    // whose current row must by then be the one under the pointer.
    SelectRowItem(item);
    if (RowOf(item))
        ShowRowMenu(event->position().toPoint());
    event->accept();
}

void CChannelItemList::ShowRowMenu(QPoint point) {
    const MenuTemplate* resource = FindMenuResource(kMenuChannelItemList);
    if (!resource)
        return;
    // The menu is built anew for each showing, so the check mark is set from the bar's visibility
    // every time. The popup belongs to this local menu and is used only while it lives.
    CMenu menu(*resource);
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    CMainFrame* mainFrame = GetMainFrame();
    popup->CheckMenuItem(kCommandProperties, mainFrame && mainFrame->PropertiesBar().isVisible());
    popup->TrackPopupMenu(viewport()->mapToGlobal(point),
                          CommandRoute(nullptr, &document_, nullptr, nullptr, nullptr));
}
