// What the project tree does with keys, clicks and label edits, and where its menus' commands go.
#include "app/Project.h"
#include "choreography/Camera.h"
#include "choreography/Light.h"
#include "foundation/VeskObject.h"
#include "framework/CMenu.h"
#include "platform/WaitCursor.h"
#include "platform/ids/ObjectCommandIds.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CProjectBar.h"
#include "shell/project/CVeskTree.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace {

const char* const kLabelEditorName = "ProjectTreeLabel";

VeskObject* CurrentObject() {
    Project* project = GetCurrentProject();
    return project ? project->GetCurrentObject() : nullptr;
}

// The punctuation that may not enter a name, typed on its own key of the main keyboard in
// either shift: ; : , < . > ` ~ ' "
bool IsRefusedNameKey(const QKeyEvent& key) {
    if (key.modifiers() & Qt::KeypadModifier)
        return false;
    switch (key.key()) {
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
    case Qt::Key_Comma:
    case Qt::Key_Less:
    case Qt::Key_Period:
    case Qt::Key_Greater:
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return true;
    default:
        return false;
    }
}

// The edit of a label: every key is its own while it is open (no accelerator fires), and the
// refused punctuation never enters the text.
class LabelEdit : public QLineEdit {
public:
    explicit LabelEdit(QWidget* parent) : QLineEdit(parent) {
        setObjectName(QLatin1String(kLabelEditorName));
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (IsRefusedNameKey(*event))
            return;
        QLineEdit::keyPressEvent(event);
    }
};

// Opens the label edit with the object's title; the tree itself takes the text at the end.
class LabelDelegate : public QStyledItemDelegate {
public:
    LabelDelegate(const CVeskTree& tree, QObject* parent)
        : QStyledItemDelegate(parent), tree_(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        return new LabelEdit(parent);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* edit = static_cast<QLineEdit*>(editor);
        const VeskObject* object = tree_.ObjectOfItem(tree_.itemFromIndex(index));
        edit->setText(object ? QString::fromUtf8(object->GetTitle().CStr()) : QString());
        edit->selectAll();
    }
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

private:
    const CVeskTree& tree_;
};

bool IsLabelEditor(const QWidget* editor) {
    return editor && editor->objectName() == QLatin1String(kLabelEditorName);
}

} // namespace

void CVeskTree::InstallLabelDelegate() {
    setItemDelegate(new LabelDelegate(*this, this));
}

bool CVeskTree::TakesKey(const QKeyEvent& key) const {
    switch (key.key()) {
    case Qt::Key_Escape:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Delete:
    case Qt::Key_F2:
        return true;
    case Qt::Key_Asterisk:
        return (key.modifiers() & Qt::KeypadModifier) != 0;
    default:
        return false;
    }
}

bool CVeskTree::event(QEvent* event) {
    // The tree's own keys come to it before the main frame's accelerators see them.
    if (event->type() == QEvent::ShortcutOverride && !dragged_ &&
        TakesKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTreeWidget::event(event);
}

void CVeskTree::keyPressEvent(QKeyEvent* event) {
    event->accept();
    switch (event->key()) {
    case Qt::Key_Escape:
        if (CMainFrame* frame = GetMainFrame())
            frame->setFocus();
        else
            window()->setFocus();
        return;
    case Qt::Key_Delete:
        DeleteCurrentObject();
        return;
    case Qt::Key_F2:
        if (VeskObject* current = CurrentObject(); current && current->CanRename())
            BeginLabelEdit(WidgetItem(current->GetTreeItem()));
        return;
    default:
        QTreeWidget::keyPressEvent(event);
        event->accept();
    }
}

void CVeskTree::DeleteCurrentObject() {
    WaitCursor wait;
    VeskObject* current = CurrentObject();
    if (!current) {
        Host().Beep();
        return;
    }
    if (current->DeselectBeforeDelete())
        current->Deselect();
    current->Delete();
}

bool CVeskTree::BeginLabelEdit(QTreeWidgetItem* item) {
    VeskObject* object = ObjectOfItem(item);
    if (!item || item->text(0).isEmpty() || !object || !object->CanRename())
        return false;
    labelObject_ = object;
    labelCommitted_ = false;
    committedLabel_.clear();
    // The item shows nothing under its edit, so no old text peeks out beside a shorter name.
    item->setText(0, QString());
    viewport()->repaint();
    editItem(item, 0);
    return true;
}

void CVeskTree::commitData(QWidget* editor) {
    if (!IsLabelEditor(editor)) {
        QTreeWidget::commitData(editor);
        return;
    }
    committedLabel_ = static_cast<QLineEdit*>(editor)->text();
    labelCommitted_ = true;
}

void CVeskTree::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool label = IsLabelEditor(editor);
    QTreeWidget::closeEditor(editor, hint);
    if (label)
        EndLabelEdit(!labelCommitted_ || hint == QAbstractItemDelegate::RevertModelCache);
}

namespace {

// The captions of the views that look through the object, a camera or a light, take its new
// name, and every caption is written again.
void RetitleViewsThrough(const VeskObject& object) {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            if (RenderInfo* context = view->renderInfo;
                context && (static_cast<const VeskObject*>(context->camera) == &object ||
                            static_cast<const VeskObject*>(context->light) == &object))
                context->shownTitle = object.GetName().GetTitle().CStr();
    if (CMainFrame* frame = GetMainFrame())
        frame->UpdateFrameTitles();
}

} // namespace

void CVeskTree::EndLabelEdit(bool cancelled) {
    VeskObject* object = labelObject_;
    labelObject_ = nullptr;
    if (!object)
        return;
    const String text(committedLabel_.toUtf8().constData());
    // The label shows the name again first: a refused name opens the edit once more, and only
    // an item with a text can be edited.
    object->UpdateTreeItemText();
    // An empty name would name the object, and the file it saves to, nothing: the old one stays.
    if (cancelled || text.IsEmpty() ||
        CompareNoCase(text.CStr(), object->GetName().GetFileName().CStr()) == 0)
        return;
    object->Rename(text);
    RetitleViewsThrough(*object);
}

void CVeskTree::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    if (event->button() == Qt::RightButton || (event->button() == Qt::LeftButton && alt)) {
        OnRightButtonDown(point);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        pressedItem_ = itemAt(point);
        pressPoint_ = point;
    }
    QTreeWidget::mousePressEvent(event);
}

void CVeskTree::OnRightButtonDown(QPoint point) {
    QTreeWidgetItem* item = itemAt(point);
    // Only the item's picture and label count, not the empty row beside them.
    if (!item || point.x() < visualItemRect(item).left())
        return;
    VeskObject* object = ObjectOfItem(item);
    if (!object)
        return;
    setCurrentItem(item);
    object->ShowContextMenu(0, point.x(), point.y());
}

void CVeskTree::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    VeskObject* object = ObjectOfItem(item);
    if (!object || event->button() != Qt::LeftButton) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The command is the current object's: the item double-clicked is it.
    setCurrentItem(item);
    const int command = object->GetDefaultCommand();
    if (command == kCommandEdit)
        CProjectBar::EditCurrentObject();
    else
        object->HandleCommand(command, 0);
}

void CVeskTree::ShowContextMenu(VeskObject& object, HostWindow window, int x, int y) {
    QWidget* widget = window == 0 ? viewport() : (windowOf_ ? windowOf_(window) : nullptr);
    if (!widget)
        return;
    TrackObjectMenu(object, widget->mapToGlobal(QPoint(x, y)));
}

void CVeskTree::TrackObjectMenu(VeskObject& object, QPoint globalPoint) {
    std::unique_ptr<CMenu> menu = CMenu::LoadMenu(object.GetContextMenuId());
    CMenu* popup = menu ? menu->GetSubMenu(0) : nullptr;
    if (!popup)
        return;
    popup->SetDefaultItem(object.GetDefaultCommand());
    object.UpdateMenu(*popup);
    CMainFrame* frame = GetMainFrame();
    popup->CheckMenuItem(kCommandProperties, frame && frame->PropertiesBar().isVisible());
    popup->TrackPopupMenu(globalPoint, CommandRoute(this, nullptr, nullptr, nullptr, nullptr));
}

bool CVeskTree::HandleCommand(int id) {
    if (CMainFrame* frame = GetMainFrame(); frame && frame->SendCommand(id))
        return true;
    if (id == kCommandEdit) {
        CProjectBar::EditCurrentObject();
        return true;
    }
    VeskObject* current = CurrentObject();
    return current && current->HandleCommand(id, 0) != 0;
}
