// The left pane of a channel window: a tree of the document's channels with their items under
// them, in the project tree's pictures. Its selection is the document's current row.
#pragma once

#include <QTreeWidget>

class CChannelDoc;
struct ChannelRow;

class CChannelItemList : public QTreeWidget {
public:
    // Buttons, lines, lines at the root, the selection shown without the focus, no renaming.
    CChannelItemList(CChannelDoc& document, QWidget* parent);

    // An item showing the row's object, last under `parent` (null: at the root), its data the
    // row.
    QTreeWidgetItem* InsertRowItem(ChannelRow& row, QTreeWidgetItem* parent);
    // Deletes the item with its children; the selection left behind is reported to the document.
    void DeleteRowItem(QTreeWidgetItem* item);
    // The same while an object the rows showed is being destroyed: the selection left behind is
    // reported, and the document settles, only once the destruction is over.
    void ForgetRowItem(QTreeWidgetItem* item);
    // Selects the item as the program does (the project tree's selection stays).
    void SelectRowItem(QTreeWidgetItem* item);
    void ExpandRowItem(QTreeWidgetItem* item);
    // The row of a tree item; null for none.
    static ChannelRow* RowOf(const QTreeWidgetItem* item);

protected:
    // Escape and Delete come to the list before the main frame's accelerators see them.
    bool event(QEvent* event) override;
    // Escape gives the graph the keyboard, Delete removes the current row.
    void keyPressEvent(QKeyEvent* event) override;
    // A right press on an item selects it and opens menu 402; beside the items it opens none.
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The tree's selection became the document's current row; a user's choice also selects
    // the object in the project tree.
    void OnSelChanged();
    void ShowRowMenu(QPoint point);

    CChannelDoc& document_;
    bool selectingByProgram_ = false;
};
