// The links of the object tree: linking children in the orders the program needs, unlinking,
// moving, deleting chains, and the searches over children and subtrees.
#include "foundation/VeskObject.h"

#include "foundation/ProjectSeam.h"
#include "foundation/ProjectTree.h"

#include <atomic>

namespace {

// Counts the changes to links anywhere in the tree: every write of a parent, first-child or
// next-sibling link comes with one.
std::atomic<std::uint64_t> linkChanges{0};

// Returns the count with this change included, as fetch_add gives the old value: at 7 it stores
// and returns 8. AddChildQuiet keeps that number to tell later whether a link has changed since.
// Relaxed order is enough, because the count publishes no other data.
std::uint64_t NoteLinkChange() {
    return linkChanges.fetch_add(1, std::memory_order_relaxed) + 1;
}

VeskObject* LastOf(VeskObject* first) {
    while (first && first->GetNextSibling())
        first = first->GetNextSibling();
    return first;
}

} // namespace

void VeskObject::SetFirstChild(VeskObject* child) {
    firstChild_ = child;
    NoteLinkChange();
    if (child)
        ChildLinked(child);
}

// The parent told is this object's own. A caller linking a child in sets the child's parent and
// next link first, so that the list is whole when ChildLinked runs. A null `next` ends the list
// here and tells nobody.
void VeskObject::SetNextSibling(VeskObject* next) {
    nextSibling_ = next;
    NoteLinkChange();
    if (next && parent_)
        parent_->ChildLinked(next);
}

void VeskObject::SetParent(VeskObject* parent) {
    parent_ = parent;
    NoteLinkChange();
}

void VeskObject::AddChildQuiet(VeskObject* child) {
    child->parent_ = this;
    child->nextSibling_ = nullptr;
    // The remembered last child holds only while the count stands still. A link change anywhere
    // makes it stale, which costs one walk down the list; appends that follow each other directly
    // skip that walk.
    const bool lastKnown =
        lastAppended_ && lastAppendedAt_ == linkChanges.load(std::memory_order_relaxed);
    VeskObject* last = lastKnown ? lastAppended_ : LastOf(firstChild_);
    VeskObject* told = this;
    if (last) {
        last->nextSibling_ = child;
        told = last->parent_;
    } else {
        firstChild_ = child;
    }
    // Taken before the parent hears of the child, which may change links itself.
    lastAppended_ = child;
    lastAppendedAt_ = NoteLinkChange();
    if (told)
        told->ChildLinked(child);
}

void VeskObject::AppendChild(VeskObject* child) {
    AddChildQuiet(child);
    SetModified();
}

// The child takes the old first child as its next sibling before it becomes first; the other order
// would lose the rest of the list. Nothing here takes the child out of a list it is still in, so
// MoveTo detaches first.
void VeskObject::InsertFirstChild(VeskObject* child) {
    child->parent_ = this;
    child->nextSibling_ = firstChild_;
    SetFirstChild(child);
    SetModified();
}

void VeskObject::InsertChildAfter(VeskObject* child, VeskObject* sibling) {
    if (!sibling) {
        InsertFirstChild(child);
        return;
    }
    child->parent_ = this;
    child->nextSibling_ = sibling->nextSibling_;
    sibling->SetNextSibling(child);
    SetModified();
}

// The child goes behind the first run of its own type, or to the end when no child has that type.
// With types 1, 2, 2, 3, a new 2 lands after the second 2 and a new 5 after the 3.
void VeskObject::InsertChildByType(VeskObject* child) {
    int type = child->GetTypeId();
    child->parent_ = this;
    if (!firstChild_) {
        child->nextSibling_ = nullptr;
        SetFirstChild(child);
        SetModified();
        return;
    }
    VeskObject* after = firstChild_;
    while (after->nextSibling_ && after->GetTypeId() != type)
        after = after->nextSibling_;
    // The walk above also stops at the last child, whatever its type, so the type is tested again.
    if (after->GetTypeId() == type)
        while (after->nextSibling_ && after->nextSibling_->GetTypeId() == type)
            after = after->nextSibling_;
    child->nextSibling_ = after->nextSibling_;
    after->SetNextSibling(child);
    SetModified();
}

// Relies on the list being sorted by name already: the walk stops before the first greater name,
// so b goes between a and c.
void VeskObject::InsertChildByName(VeskObject* child) {
    child->parent_ = this;
    const String& name = child->GetName();
    if (firstChild_ && firstChild_->GetName().NotGreater(name)) {
        VeskObject* after = firstChild_;
        while (after->nextSibling_ && after->nextSibling_->GetName().NotGreater(name))
            after = after->nextSibling_;
        child->nextSibling_ = after->nextSibling_;
        after->SetNextSibling(child);
    } else {
        child->nextSibling_ = firstChild_;
        SetFirstChild(child);
    }
    SetModified();
}

// Gives the address of the link itself, the parent's firstChild_ or a sibling's nextSibling_, so
// that a caller can take an object out with one write and no special case for the first child.
// Null when the object is not among the direct children.
VeskObject** VeskObject::FindLinkTo(const VeskObject* object) {
    VeskObject** link = &firstChild_;
    while (*link && *link != object)
        link = &(*link)->nextSibling_;
    return *link ? link : nullptr;
}

bool VeskObject::IsLinked() const {
    return parent_ && parent_->FindLinkTo(this);
}

void VeskObject::UnlinkQuietly() {
    NoteLinkChange();
    if (parent_)
        if (VeskObject** link = parent_->FindLinkTo(this))
            *link = nextSibling_;
    parent_ = nullptr;
    nextSibling_ = nullptr;
}

// Takes out this object alone; its children move up into its place, in order. If the parent holds
// A, X, D and X holds B, C, detaching X leaves A, B, C, D.
void VeskObject::Detach() {
    if (!parent_)
        return;
    NoteLinkChange();
    VeskObject* parent = parent_;
    parent->SetModified();
    VeskObject** link = parent->FindLinkTo(this);
    // An object whose parent's list was emptied under it (a project's folders while the
    // project file is read) is in no list: there is no place for its children to move to.
    if (link && firstChild_) {
        VeskObject* last = firstChild_;
        for (VeskObject* child = firstChild_; child; child = child->nextSibling_) {
            child->parent_ = parent;
            last = child;
        }
        // The list leaves this object before the parent hears of the new link: the parent may
        // walk its children, and this object may be half destroyed.
        *link = firstChild_;
        firstChild_ = nullptr;
        last->SetNextSibling(nextSibling_);
    } else if (link) {
        *link = nextSibling_;
    }
    parent_ = nullptr;
    nextSibling_ = nullptr;
}

void VeskObject::DetachSubtree() {
    if (!parent_)
        return;
    ForgetTreeItems();
    // The parent is marked while it can still be reached: UnlinkQuietly clears parent_.
    parent_->SetModified();
    UnlinkQuietly();
}

// Moves the object without its children, which Detach leaves with the old parent; that parent's
// tree item is then reinserted. The old parent and the presence of children are noted beforehand,
// because Detach clears both links.
void VeskObject::MoveTo(VeskObject* newParent, VeskObject* sibling) {
    const bool projectOpen = GetProjectSeam() != nullptr;
    if (projectOpen)
        RemoveObjectItem(*this);
    VeskObject* oldParent = parent_;
    bool hadChildren = firstChild_ != nullptr;
    Detach();
    if (projectOpen && hadChildren && oldParent)
        ReinsertObjectItem(*oldParent);
    newParent->InsertChildAfter(this, sibling);
    AddToProjectTree(true);
    newParent->ExpandTreeItem();
}

// Deletes `first`, the siblings after it and everything below them, children before their parent.
// The next sibling is read first, because the object is gone after the delete.
void VeskObject::DeleteChain(VeskObject* first) {
    while (first) {
        VeskObject* next = first->nextSibling_;
        DeleteChain(first->firstChild_);
        delete first;
        first = next;
    }
}

void VeskObject::ForgetTreeItems() {
    treeItem_ = 0;
    for (VeskObject* child = firstChild_; child; child = child->nextSibling_)
        child->ForgetTreeItems();
}

namespace {

bool TypeMatches(const VeskObject& object, int typeId) {
    return typeId == 0 || object.GetTypeId() == typeId;
}

bool SameTitle(const VeskObject& object, const String& title) {
    return object.GetName().GetTitle().Equals(title);
}

} // namespace

VeskObject* VeskObject::FindChild(const String& name, int typeId) const {
    for (VeskObject* child = firstChild_; child; child = child->nextSibling_)
        if (child->GetName().Equals(name) && TypeMatches(*child, typeId))
            return child;
    return nullptr;
}

VeskObject* VeskObject::FindChildByTitle(const String& name, int typeId) const {
    String title = name.GetTitle();
    for (VeskObject* child = firstChild_; child; child = child->nextSibling_)
        if (SameTitle(*child, title) && TypeMatches(*child, typeId))
            return child;
    return nullptr;
}

// Tests this object, then its subtree, then the siblings after it, so a call on a first child
// covers the whole list below a parent. The first match in that order wins.
VeskObject* VeskObject::FindInTreeByTitle(const String& name, int typeId) {
    String title = name.GetTitle();
    for (VeskObject* object = this; object; object = object->nextSibling_) {
        if (TypeMatches(*object, typeId) && SameTitle(*object, title))
            return object;
        if (object->firstChild_)
            if (VeskObject* found = object->firstChild_->FindInTreeByTitle(name, typeId))
                return found;
    }
    return nullptr;
}

// Compares addresses without reading through `object`. An object is not its own descendant, and
// null gives false.
bool VeskObject::HasDescendant(const VeskObject* object) const {
    for (VeskObject* child = firstChild_; child; child = child->nextSibling_)
        if (child == object || child->HasDescendant(object))
            return true;
    return false;
}

bool VeskObject::IsSubtreeModified() const {
    if (IsModified())
        return true;
    for (VeskObject* child = firstChild_; child; child = child->nextSibling_)
        if (child->IsSubtreeModified())
            return true;
    return false;
}
