// The project tree as a tree widget: the items that the engine's project-tree code puts in,
// each showing its object, addressed by handles that stay unique for the whole run. Selecting an
// item makes its object the project's current object; expanding or collapsing one is kept in
// its object's Expanded flag.
#pragma once

#include "platform/HostServices.h"

#include <QTreeWidget>

#include <unordered_map>

class ProjectTreeControl : public QTreeWidget, public ProjectTreeHost {
public:
    explicit ProjectTreeControl(QWidget* parent = nullptr);

    TreeItem InsertItem(VeskObject& object, TreeItem parent, TreeItem after,
                        const std::string& text, int image, int selectedImage) override;
    void DeleteItem(TreeItem item) override;
    void DeleteAllItems() override;
    void SetItemText(TreeItem item, const std::string& text) override;
    void SetItemImages(TreeItem item, int image, int selectedImage) override;
    TreeItem GetSelectedItem() override;
    void SelectItem(TreeItem item) override;
    void ExpandItem(TreeItem item, bool expand) override;
    void EditItemLabel(TreeItem item) override;
    void Repaint() override;

    // The item's widget item and the object it shows; null for 0 or a deleted item.
    QTreeWidgetItem* WidgetItem(TreeItem item) const;
    VeskObject* ObjectOf(TreeItem item) const;
    // The handle of a widget item of this tree; 0 when it has none.
    TreeItem HandleOf(const QTreeWidgetItem* item) const;

private:
    void Forget(QTreeWidgetItem* item);
    void OnSelectionChanged(QTreeWidgetItem* item);
    void OnExpansionChanged(QTreeWidgetItem* item, bool expanded);

    std::unordered_map<TreeItem, QTreeWidgetItem*> items_;
    TreeItem nextHandle_ = 1;
    // The program's own expanding and collapsing is not the user's.
    bool expandingForProgram_ = false;
    // While items go (their objects may be going too) the item that becomes current says
    // nothing about what the user chose.
    bool deleting_ = false;
};
