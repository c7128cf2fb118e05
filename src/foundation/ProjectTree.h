// Which objects of the current project have items in the project tree, and where: the
// engine's half of the project bar. The control itself is the host's (ProjectTreeHost).
#pragma once

class VeskObject;

// Inserts the object's item under `parent`'s item (null: the object's own parent) after
// `after`'s item (null, or an object without an item: first), then its subtree's items; selects
// it or repaints the tree. Objects that CanBeModified refuses get no item.
void InsertObjectItem(VeskObject& object, bool select, VeskObject* parent, VeskObject* after);
// Items for every object of the chain and their subtrees, each last under its parent's item.
void InsertObjectItems(VeskObject* first);
// Deselects the object when it is the project's current object, then deletes its item.
void RemoveObjectItem(VeskObject& object);
// Deletes the object's item and inserts it again at the object's place, with its children's,
// then expands again the items of the object, its following siblings and their subtrees that are
// flagged Expanded.
void ReinsertObjectItem(VeskObject& object);
// Deletes every item and shows the current project's whole tree: the Selected object's item
// selected, the Expanded objects' items expanded.
void RebuildProjectTree();
