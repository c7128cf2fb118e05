// The items of the project tree: which objects get one, where, and what they show.
#include "foundation/ProjectTree.h"

#include "foundation/ProjectSeam.h"
#include "foundation/VeskObject.h"

namespace {

// Mirrors the object hierarchy in the host's tree control. Each object keeps the handle of its own
// item, with 0 for none, and a child's insertion reads its parent's handle, so parents are
// inserted before their children. Handles go stale when the control deletes items, so the code
// that deletes also makes the objects forget them. The Selected and Expanded flags live on the
// objects, which lets a rebuild restore what the control has lost.
ProjectTreeHost& Tree() {
    return Host().ProjectTree();
}

// A root object and a child of an object without an item both give 0.
TreeItem ParentItem(const VeskObject& object) {
    return object.GetParent() ? object.GetParent()->GetTreeItem() : 0;
}

void InsertItem(VeskObject& object, TreeItem parent, TreeItem after) {
    object.SetTreeItem(Tree().InsertItem(object, parent, after, object.GetTreeItemText().CStr(),
                                         object.GetTreeImage(), object.GetTreeSelectedImage()));
}

// Walks the parent's children from the first: for C among A, B, C it answers B, and for A null,
// which puts the item first.
VeskObject* PreviousSibling(const VeskObject& object) {
    if (!object.GetParent())
        return nullptr;
    VeskObject* previous = nullptr;
    for (VeskObject* child = object.GetParent()->GetFirstChild(); child && child != &object;
         child = child->GetNextSibling())
        previous = child;
    return previous;
}

// Items for the chain and every subtree; the Selected object's item becomes the selection.
// Objects without an item are still walked: their children may have items.
void InsertSubtree(VeskObject* first) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (object->CanBeModified()) {
            // Appending last while walking in sibling order keeps the items in the objects' order.
            InsertItem(*object, ParentItem(*object), ProjectTreeHost::kLast);
            if (object->HasFlags(ObjectFlags::Selected))
                Tree().SelectItem(object->GetTreeItem());
        }
        InsertSubtree(object->GetFirstChild());
    }
}

void RestoreExpansion(VeskObject* first) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        // An object can be flagged and yet have no item, so the handle is checked as well.
        if (object->HasFlags(ObjectFlags::Expanded) && object->GetTreeItem())
            Tree().ExpandItem(object->GetTreeItem(), true);
        RestoreExpansion(object->GetFirstChild());
    }
}

} // namespace

void InsertObjectItem(VeskObject& object, bool select, VeskObject* parent, VeskObject* after) {
    // Cleared before the test below, so an object that gets no item loses the flag too.
    object.ClearFlags(ObjectFlags::Selected);
    if (!object.CanBeModified())
        return;
    if (!parent)
        parent = object.GetParent();
    if (after && !after->CanBeModified())
        after = nullptr;
    // The object's item must exist before its children's, which look up its handle as their
    // parent.
    InsertItem(object, parent ? parent->GetTreeItem() : 0,
               after ? after->GetTreeItem() : ProjectTreeHost::kFirst);
    if (object.GetFirstChild())
        InsertObjectItems(object.GetFirstChild());
    if (select)
        Tree().SelectItem(object.GetTreeItem());
    else
        Tree().Repaint();
}

void InsertObjectItems(VeskObject* first) {
    for (VeskObject* object = first; object; object = object->GetNextSibling()) {
        object->ClearFlags(ObjectFlags::Selected);
        // Skips the whole subtree, unlike InsertSubtree, which still walks the children of an
        // object without an item.
        if (!object->CanBeModified())
            continue;
        InsertItem(*object, ParentItem(*object), ProjectTreeHost::kLast);
        InsertObjectItems(object->GetFirstChild());
    }
}

void RemoveObjectItem(VeskObject& object) {
    ProjectSeam* project = GetProjectSeam();
    // Comes before the handle is tested, so that an object without an item is deselected as well.
    if (project && project->GetCurrentObject() == &object)
        project->DeselectCurrentObject(true);
    TreeItem item = object.GetTreeItem();
    if (!item)
        return;
    // The selection is dropped first, so that the control never deletes the item it has selected.
    if (Tree().GetSelectedItem() == item)
        Tree().SelectItem(0);
    Tree().DeleteItem(item);
    // The control deleted the items below the object's too.
    object.ForgetTreeItems();
    Tree().Repaint();
}

void ReinsertObjectItem(VeskObject& object) {
    // The handle is needed for the deletion, so it is forgotten only afterwards.
    if (object.GetTreeItem())
        Tree().DeleteItem(object.GetTreeItem());
    object.ForgetTreeItems();
    // Inserting clears the Selected flag of the object and of the descendants it reaches, but
    // leaves Expanded for the next step to read.
    InsertObjectItem(object, false, nullptr, PreviousSibling(object));
    RestoreExpansion(&object);
}

void RebuildProjectTree() {
    Tree().DeleteAllItems();
    ProjectSeam* seam = GetProjectSeam();
    VeskObject* project = seam ? seam->GetProjectObject() : nullptr;
    if (!project)
        return;
    // Objects that get no new item would otherwise keep a handle to a deleted one, and their
    // children would be inserted under it.
    project->ForgetTreeItems();
    InsertSubtree(project);
    // Runs once the whole tree is in place, so that an item already has its children when it is
    // expanded.
    RestoreExpansion(project);
}

void VeskObject::AddToProjectTree(bool select) {
    InsertObjectItem(*this, select, nullptr, PreviousSibling(*this));
}

String VeskObject::GetTreeItemText() const {
    String text = GetTitle();
    // A modified object titled "Door" shows as "Door *".
    if (IsModified())
        text.Append(" *");
    return text;
}

void VeskObject::UpdateTreeItemText() {
    // Without an item there is nothing to update: a later insertion asks for the current text
    // itself.
    if (treeItem_)
        Tree().SetItemText(treeItem_, GetTreeItemText().CStr());
}

void VeskObject::UpdateTreeItemIcon() {
    if (treeItem_)
        Tree().SetItemImages(treeItem_, GetTreeImage(), GetTreeSelectedImage());
}

void VeskObject::SelectTreeItem() {
    if (treeItem_)
        Tree().SelectItem(treeItem_);
}

void VeskObject::ExpandTreeItem() {
    if (treeItem_)
        Tree().ExpandItem(treeItem_, true);
}

void VeskObject::ShowContextMenu(HostWindow window, int x, int y) {
    Tree().ShowContextMenu(*this, window, x, y);
}
