// Editing the Libraries dialog's list.
#include "shell/library/CVeskListBoxFileEditor.h"

#include "platform/HostServices.h"
#include "shell/library/CLibrariesDialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>

// The in-place edit of an entry: a line edit with a browse button at its end.
class LibraryEntryDelegate : public QStyledItemDelegate {
public:
    // As a friend, the delegate sets edit_ and grownRow_ and reads list_ and browsing_;
    // EditorClosed clears the first two.
    LibraryEntryDelegate(CVeskListBoxFileEditor& editor, QObject* parent)
        : QStyledItemDelegate(parent), editor_(editor) {}

    // Called by the view when an edit opens. The line edit is also recorded in edit_, which turns
    // off the list's own keys in CVeskListBoxFileEditor::eventFilter until EditorClosed clears it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("LibraryNameEdit"));
        QAction* browse = edit->addAction(BrowseIcon(), QLineEdit::TrailingPosition);
        browse->setObjectName(QStringLiteral("LibraryBrowse"));
        browse->setToolTip(QStringLiteral("..."));
        // The edit is the connection's context, so the connection goes when the edit is deleted.
        connect(browse, &QAction::triggered, edit, [this] { editor_.Browse(); });
        editor_.edit_ = edit;
        // The row grows to the edit's height while it is edited: in a row as high as its text
        // the edit's frame and margins took the feet of g, j, p, q and y off, and over the next
        // row it would cover that one.
        QSize grown = QStyledItemDelegate::sizeHint(option, index);
        // Only the height can grow: a 16 pixel row under a 22 pixel edit becomes 22, a taller row
        // stays as it is.
        grown.setHeight(std::max(grown.height(), edit->sizeHint().height()));
        editor_.grownRow_ = index;
        editor_.list_->model()->setData(index, grown, Qt::SizeHintRole);
        return edit;
    }

protected:
    // The base commits and closes the edit when it loses the focus. The open dialog takes the
    // focus too, so while Browse has it running the event is swallowed here and the edit stays to
    // receive the chosen path.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (editor_.browsing_ && event->type() == QEvent::FocusOut)
            return true;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    static QIcon BrowseIcon() {
        QPixmap dots(16, 16);
        dots.fill(Qt::transparent);
        QPainter painter(&dots);
        for (int x : {3, 7, 11})
            painter.fillRect(x, 11, 2, 2, Qt::black);
        return QIcon(dots);
    }

    CVeskListBoxFileEditor& editor_;
};

namespace {

// Indexed by the Button enum, so the order has to follow it.
constexpr const char* kListEditorTips[] = {"New (Insert)", "Delete (Delete)",
                                           "Move Up (Alt+Up Arrow)", "Move Down (Alt+Down Arrow)"};
constexpr int kListEditorButtonSize = 20;

QIcon ListEditorButtonIcon(int which) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setPen(Qt::black);
    switch (which) {
    case CVeskListBoxFileEditor::kNewButton:
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(2, 5, 11, 8);
        p.setPen(QColor(0xd0a000));
        p.drawLine(11, 0, 11, 6);
        p.drawLine(8, 3, 14, 3);
        break;
    case CVeskListBoxFileEditor::kDeleteButton:
        p.setPen(QPen(QColor(0xc00000), 2));
        p.drawLine(4, 4, 12, 12);
        p.drawLine(12, 4, 4, 12);
        break;
    case CVeskListBoxFileEditor::kMoveUpButton:
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(8, 3), QPoint(13, 9), QPoint(3, 9)}));
        p.fillRect(6, 9, 4, 4, Qt::black);
        break;
    case CVeskListBoxFileEditor::kMoveDownButton:
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygon({QPoint(8, 13), QPoint(13, 7), QPoint(3, 7)}));
        p.fillRect(6, 3, 4, 4, Qt::black);
        break;
    default:
        break;
    }
    return QIcon(picture);
}

} // namespace

CVeskListBoxFileEditor::CVeskListBoxFileEditor(CLibrariesDialog& dialog) : dialog_(dialog) {}

// Needs the list placed in its parent already: the caption and buttons become its siblings, and
// PlaceControls reads its geometry once, here.
void CVeskListBoxFileEditor::Initialize(QListWidget* list, const std::string& caption) {
    list_ = list;
    QWidget* parent = list->parentWidget();
    caption_ = new QLabel(QString::fromStdString(caption), parent);
    caption_->setBuddy(list);
    for (int which = 0; which < kButtonCount; ++which) {
        auto* button = new QToolButton(parent);
        button->setIcon(ListEditorButtonIcon(which));
        // A button of pictures only: assistive tools read the tip as its name.
        button->setToolTip(QString::fromUtf8(kListEditorTips[which]));
        button->setAccessibleName(button->toolTip());
        button->setAutoRaise(true);
        // A click leaves the focus where it is, so the list's keys go on working after it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedSize(kListEditorButtonSize, kListEditorButtonSize);
        buttons_[which] = button;
    }
    connect(buttons_[kNewButton], &QToolButton::clicked, this, [this] { OnNewItem(); });
    connect(buttons_[kDeleteButton], &QToolButton::clicked, this, [this] { OnDeleteItem(); });
    connect(buttons_[kMoveUpButton], &QToolButton::clicked, this, [this] { MoveItem(-1); });
    connect(buttons_[kMoveDownButton], &QToolButton::clicked, this, [this] { MoveItem(1); });

    auto* delegate = new LibraryEntryDelegate(*this, list);
    list->setItemDelegate(delegate);
    // Both triggers work only on items with the editable flag, which StartEditing and OnNewItem
    // set.
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The view closes the editor first; the hook sees the text it committed.
    connect(delegate, &QAbstractItemDelegate::closeEditor, this, [this] { EditorClosed(); });
    list->installEventFilter(this);
    PlaceControls();
}

void CVeskListBoxFileEditor::SetBrowseSettings(const std::string& title, const std::string& filter,
                                               const std::string& defaultExtension) {
    browseTitle_ = title;
    browseFilter_ = filter;
    browseExtension_ = defaultExtension;
}

void CVeskListBoxFileEditor::PlaceControls() {
    const QRect list = list_->geometry();
    const int top = list.top() - kListEditorButtonSize - 2;
    caption_->setGeometry(list.left(), top, list.width() / 2, kListEditorButtonSize);
    // QRect::right() is the last column inside, hence the + 1. For a list at left 10 and 200 wide
    // it is 209: New goes to 210 - 4 * 20 = 130 and Move Down to 190, ending flush with the list.
    for (int which = 0; which < kButtonCount; ++which)
        buttons_[which]->move(list.right() + 1 - (kButtonCount - which) * kListEditorButtonSize,
                              top);
}

void CVeskListBoxFileEditor::StartEditing(int index) {
    QListWidgetItem* item = list_->item(index);
    if (!item)
        return;
    // Items are not editable by default, and editItem opens nothing without the flag.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    list_->setCurrentRow(index);
    list_->editItem(item);
}

void CVeskListBoxFileEditor::Browse() {
    if (!edit_)
        return;
    FileDialogRequest request{browseTitle_, browseFilter_, browseExtension_, false};
    std::string path;
    browsing_ = true;
    const bool chosen = Host().RunFileDialog(request, path);
    browsing_ = false;
    // The edit can be gone when the dialog returns; edit_ is a QPointer and reads null then.
    if (!edit_)
        return;
    if (chosen)
        edit_->setText(QString::fromStdString(path));
    edit_->setFocus(Qt::OtherFocusReason);
}

void CVeskListBoxFileEditor::FinishEditing() {
    if (!edit_)
        return;
    QAbstractItemDelegate* delegate = list_->itemDelegate();
    QLineEdit* edit = edit_;
    // The text is committed first: closeEditor leads to EditorClosed and OnEditingDone, which
    // reads the item's text and would find a new entry still empty and remove it.
    emit delegate->commitData(edit);
    emit delegate->closeEditor(edit, QAbstractItemDelegate::NoHint);
}

// Clears the editing state before OnEditingDone runs, so that the dialog's hooks find no active
// edit and the row is back at its own height.
void CVeskListBoxFileEditor::EditorClosed() {
    edit_ = nullptr;
    if (grownRow_.isValid())
        list_->model()->setData(grownRow_, QVariant(), Qt::SizeHintRole);
    grownRow_ = QPersistentModelIndex();
    OnEditingDone();
}

// Runs after a cancelled edit too. A selected entry with text goes to the dialog; an empty one is
// dropped, so a new entry left without a name disappears.
void CVeskListBoxFileEditor::OnEditingDone() {
    const int selected = list_->currentRow();
    QListWidgetItem* item = list_->item(selected);
    if (!item || !item->isSelected())
        return;
    if (!item->text().isEmpty()) {
        dialog_.ApplyLibraryName();
        return;
    }
    // The dialog is told while the entry is still in the list and selected.
    dialog_.RemoveSelectedLibrary();
    delete list_->takeItem(selected);
}

void CVeskListBoxFileEditor::OnNewItem() {
    auto* item = new QListWidgetItem(QString());
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    list_->addItem(item);
    const int index = list_->count() - 1;
    // The dialog's window for the entry is kept in the item as an integer, set before the edit
    // opens.
    item->setData(Qt::UserRole, QVariant::fromValue<quintptr>(
                                    reinterpret_cast<quintptr>(dialog_.NewLibraryWindow())));
    StartEditing(index);
}

bool CVeskListBoxFileEditor::OnDeleteItem() {
    const int selected = list_->currentRow();
    if (selected < 0 || !list_->item(selected)->isSelected())
        return false;
    dialog_.RemoveSelectedLibrary();
    list_->setUpdatesEnabled(false);
    delete list_->takeItem(selected);
    // Selects the entry that moved up into the row, or else the last one: with rows 0 to 2,
    // deleting row 2 leaves 2 entries and selects min(2, 1) = 1.
    if (list_->count() > 0)
        list_->setCurrentRow(std::min(selected, list_->count() - 1));
    list_->setUpdatesEnabled(true);
    return true;
}

// Does nothing at the ends: step -1 from row 0 gives -1, and step 1 from the last of 3 rows gives
// 3.
void CVeskListBoxFileEditor::MoveItem(int step) {
    const int selected = list_->currentRow();
    const int target = selected + step;
    if (selected < 0 || target < 0 || target >= list_->count())
        return;
    // takeItem hands the item over and insertItem gives it back to the list, so its text and
    // stored window move with it. Taking it changes the current row, which is therefore set again.
    QListWidgetItem* item = list_->takeItem(selected);
    list_->insertItem(target, item);
    list_->setCurrentRow(target);
}

// With an edit open the keys pass on. Otherwise a handled key is consumed even when it changes
// nothing, such as Delete without a selection.
bool CVeskListBoxFileEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress && !edit_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        if (key->key() == Qt::Key_Insert) {
            OnNewItem();
            return true;
        }
        if (key->key() == Qt::Key_Delete) {
            OnDeleteItem();
            return true;
        }
        if (alt && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            MoveItem(key->key() == Qt::Key_Up ? -1 : 1);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
