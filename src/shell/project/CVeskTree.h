// The project tree (control id 185 of the project bar): the items that the engine's project-tree
// code puts in, each showing its object's text and pictures, addressed by handles that stay
// unique for the whole run. Selecting an item makes its object the project's current object;
// expanding or collapsing one is kept in its object's Expanded flag. The user renames objects
// in place (F2), deletes the current one (Delete), opens one with a double click, runs its
// context menu (right button, or Alt with the left) and drags it onto other objects, into views
// or into library windows.
#pragma once

#include "framework/CommandTarget.h"
#include "platform/HostServices.h"

#include <QPointer>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <unordered_map>

class DragImageWindow;

// The control id of the tree in the project bar.
constexpr int kProjectTreeId = 185;

// A window that takes objects dragged from the project tree (a library window): the drop kind
// it answers (0 refuses) and what it does with a drop.
class ObjectDropWindow {
public:
    virtual ~ObjectDropWindow() = default;
    virtual int CanAcceptObject(VeskObject* object) = 0;
    virtual void AddObject(VeskObject* object) = 0;
};

class CVeskTree : public QTreeWidget, public ProjectTreeHost, public CommandTarget {
public:
    explicit CVeskTree(QWidget* parent = nullptr);
    ~CVeskTree() override;

    TreeItem InsertItem(VeskObject& object, TreeItem parent, TreeItem after,
                        const std::string& text, int image, int selectedImage) override;
    void DeleteItem(TreeItem item) override;
    void DeleteAllItems() override;
    void SetItemText(TreeItem item, const std::string& text) override;
    void SetItemImages(TreeItem item, int image, int selectedImage) override;
    void SetItemObject(TreeItem item, VeskObject& object) override;
    TreeItem GetSelectedItem() override;
    void SelectItem(TreeItem item) override;
    void ExpandItem(TreeItem item, bool expand) override;
    void EditItemLabel(TreeItem item) override;
    void Repaint() override;
    void ShowContextMenu(VeskObject& object, HostWindow window, int x, int y) override;
    // The mask's transparent pixels are transparent in the list.
    int AddImage(const TreeImagePicture& picture) override;
    void ReplaceImage(int index, const TreeImagePicture& picture) override;

    // What turns a window handle of the host into its widget (0: the main window).
    void SetWindowResolver(std::function<QWidget*(HostWindow)> resolve) {
        windowOf_ = std::move(resolve);
    }

    // The item's widget item and the object it shows; null for 0 or a deleted item.
    QTreeWidgetItem* WidgetItem(TreeItem item) const;
    VeskObject* ObjectOf(TreeItem item) const;
    VeskObject* ObjectOfItem(const QTreeWidgetItem* item) const;
    // The handle of a widget item of this tree; 0 when it has none.
    TreeItem HandleOf(const QTreeWidgetItem* item) const;

    // The command route of the tree's menus: the main frame's route first; then Edit (32903)
    // opens the current object; else the current object's own commands.
    bool HandleCommand(int id) override;

    // The object's context menu at a global point, its commands routed through this tree.
    void TrackObjectMenu(VeskObject& object, QPoint globalPoint);

    // ---- the drag in progress, for whoever watches it
    VeskObject* DraggedObject() const { return dragged_; }
    // The item drawn as the drop target (mode onto); null when none.
    QTreeWidgetItem* DropHighlight() const { return dropHighlight_; }
    // The y of the insertion mark in the viewport; 0 when none is drawn.
    int InsertMarkY() const { return markY_; }
    bool IsAutoScrolling() const { return scrollTimer_.isActive(); }

protected:
    bool event(QEvent* event) override;
    // A name cut at the tree's edge shows whole in a tip where the mouse rests on it.
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void Forget(QTreeWidgetItem* item);
    void OnSelectionChanged(QTreeWidgetItem* item);
    void OnExpansionChanged(QTreeWidgetItem* item, bool expanded);
    void ApplyImages(QTreeWidgetItem* item) const;
    void InstallLabelDelegate();

    // Keys and mouse (CVeskTreeInput.cpp).
    bool TakesKey(const QKeyEvent& key) const;
    void DeleteCurrentObject();
    void OnRightButtonDown(QPoint point);
    void OnLeftButtonDoubleClick(QMouseEvent* event);
    // Label editing: refused for an item without text or an object that may not be renamed.
    bool BeginLabelEdit(QTreeWidgetItem* item);
    void EndLabelEdit(bool cancelled);

    // Dragging (CVeskTreeDrag.cpp).
    void OnBeginDrag(QTreeWidgetItem* item, QPoint point);
    void DragMove(QPoint point);
    void DragOverTree(QPoint point);
    void OnTimer();
    void Drop(QPoint point);
    void EndDrag();
    void EraseInsertMark();
    QRect MarkRect(int y) const;
    QRect RowRect(QTreeWidgetItem* item) const;
    void SetDropHighlight(QTreeWidgetItem* item);
    QWidget* WindowUnder(QPoint globalPoint) const;

    std::unordered_map<TreeItem, QTreeWidgetItem*> items_;
    TreeItem nextHandle_ = 1;
    // The program's own expanding and collapsing is not the user's.
    bool expandingForProgram_ = false;
    // While items go (their objects may be going too) the item that becomes current says
    // nothing about what the user chose.
    bool deleting_ = false;
    std::function<QWidget*(HostWindow)> windowOf_;

    // The label being edited and the text its editor committed.
    QPointer<QWidget> labelEditor_;
    VeskObject* labelObject_ = nullptr;
    QString committedLabel_;
    bool labelCommitted_ = false;

    // A left press that may start a drag.
    QTreeWidgetItem* pressedItem_ = nullptr;
    QPoint pressPoint_;

    // The drag: one at a time.
    std::unique_ptr<DragImageWindow> dragImage_;
    VeskObject* dragged_ = nullptr;
    int dropMode_ = 0; // 1: insert after the target, 2: onto the target
    QTreeWidgetItem* lastHit_ = nullptr;
    VeskObject* target_ = nullptr;
    int markY_ = 0;
    QPoint grabPoint_;
    QTreeWidgetItem* dropHighlight_ = nullptr;
    QTimer scrollTimer_;
    QPoint lastDragPoint_; // global
};
