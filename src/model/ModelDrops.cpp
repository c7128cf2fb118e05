// What models, bone definitions and groups take when an object of the project tree is dropped
// on them, and what the drop does.
#include "model/FigureCache.h"

#include "foundation/StringMessages.h"
#include "images/ImageMapCopies.h"
#include "images/Reflect.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"
#include "platform/HostServices.h"
#include "platform/ids/StringIds.h"

namespace {

// Decides and carries out drops on models, bone definitions and groups. AcceptsDrop answers one of
// these kinds from the dragged type, its present place and the Control and Shift keys, and Drop
// then acts on the kind it is handed without deciding again. FigureCache deals with groups, images
// and materials itself and passes bone definitions on to BoneCache::Drop, while both classes share
// the rules that choose between moving and copying a definition.
constexpr int kDropRefused = 0;
constexpr int kDropMove = 1;
constexpr int kDropCopy = 2;
constexpr int kDropShortcut = 3;

bool IsDroppedDefinition(int type) {
    return type == kTypeSegmentCache || type == kTypeCameraCache || type == kTypeLightCache ||
           type == kTypeNullObjectCache;
}

// A null object gives false, so AcceptsDrop tests `after` for null separately to let a drop
// without a predecessor through.
bool IsDropBoneDefinition(const VeskObject* object) {
    return dynamic_cast<const BoneCache*>(object) != nullptr;
}

// Whether no segment outside `dragged`'s own subtree is found from `first` on: such a segment
// holds all of its model's segments and is copied, never moved out of the model.
bool IsOnlySegmentTree(const VeskObject* first, const VeskObject* dragged) {
    // The dragged object is skipped together with its children, and everything else is searched to
    // its full depth. With segments A and B under the owner, dragging B finds A and answers false;
    // with B alone, or an empty list, the answer is true.
    for (const VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (object == dragged)
            continue;
        if (object->GetTypeId() == kTypeSegmentCache)
            return false;
        if (!IsOnlySegmentTree(object->GetFirstChild(), dragged))
            return false;
    }
    return true;
}

// Null both for an object that is not a bone definition and for a definition without an owner.
const VeskObject* DropOwnerOf(const VeskObject* object) {
    const auto* definition = dynamic_cast<const BoneCache*>(object);
    return definition ? definition->owner : nullptr;
}

// A segment dragged onto a definition owned by `targetOwner`.
int SegmentDropKind(const VeskObject* dragged, const VeskObject* targetOwner) {
    const VeskObject* owner = DropOwnerOf(dragged);
    // This comes before the Shift test, so Shift cannot move a model's only segment tree away. A
    // segment without an owner passes a null list, counts as the only tree and is copied too.
    if (IsOnlySegmentTree(owner ? owner->GetFirstChild() : nullptr, dragged) ||
        Host().IsControlDown())
        return kDropCopy;
    if (Host().IsShiftDown())
        return kDropMove;
    // With no key held, a segment moves within its own model and is copied into another.
    return owner == targetOwner ? kDropMove : kDropCopy;
}

// A camera, light or null-object definition dragged onto a definition owned by `targetOwner`.
int PlacedDefinitionDropKind(const VeskObject* dragged, const VeskObject* targetOwner) {
    if (Host().IsControlDown())
        return kDropCopy;
    // Shift forces a move between models, except for a definition lying directly in an
    // ObjectCacheContainer, which is still copied.
    if (Host().IsShiftDown())
        return dragged->GetParent() &&
                       dragged->GetParent()->GetTypeId() == ObjectCacheContainer::kTypeId
                   ? kDropCopy
                   : kDropMove;
    return DropOwnerOf(dragged) == targetOwner ? kDropMove : kDropCopy;
}

// The name a shortcut to the material would take.
String ShortcutNameFor(const VeskObject& material) {
    String name = LoadStringCopy(kStringShortcutTo);
    name.Append(material.GetName().GetTitle());
    return name;
}

void RedrawShadedViewsOfDropTarget(VeskObject& object) {
    Host().Workspace().RequestViewsOfObject(object, WorkspaceHost::ViewRequest::RedrawShaded);
}

void RedrawViewsOfDropModel(VeskObject& model) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(model));
}

} // namespace

int FigureCache::AcceptsDrop(VeskObject* dragged, VeskObject* after) {
    if (!dragged)
        return kDropRefused;
    switch (const int type = dragged->GetTypeId()) {
    case kTypeGroupObject:
        // A group can change its place within its own model but cannot go to another.
        return dragged->GetParent() == this ? kDropMove : kDropRefused;
    case kTypeSurface:
    case kTypeReflect:
    case kTypeRotoscope:
        return Host().IsControlDown() ? kDropCopy : kDropMove;
    case MaterialCache::kTypeId:
        // A second shortcut to the same material is refused by looking for a material child that
        // already has the shortcut's name.
        return FindChild(ShortcutNameFor(*dragged), kTypeMaterial) ? kDropRefused : kDropShortcut;
    default:
        // A definition may be placed first or after another bone definition, but not after a child
        // of some other kind.
        if (!IsDroppedDefinition(type) || (after && !IsDropBoneDefinition(after)))
            return kDropRefused;
        return type == kTypeSegmentCache ? SegmentDropKind(dragged, this)
                                         : PlacedDefinitionDropKind(dragged, this);
    }
}

// `dragged` must not be null here; only AcceptsDrop tests for that.
void FigureCache::Drop(VeskObject* dragged, VeskObject* after, int kind) {
    switch (dragged->GetTypeId()) {
    case kTypeGroupObject:
        dragged->MoveTo(this, after);
        // A group with attributes needs them assigned again after the move, and the views redrawn;
        // one without changes place with no further work.
        if (static_cast<GroupObject*>(dragged)->surfaceAttributes) {
            AssignGroupAttributes();
            RedrawViewsOfDropModel(*this);
        }
        return;
    case kTypeSurface:
        if (kind == kDropCopy)
            CopyDecalUnder(static_cast<Surface&>(*dragged), *this, after);
        else
            dragged->MoveTo(this, after);
        return;
    case kTypeReflect:
        if (kind == kDropCopy)
            CopyReflectUnder(static_cast<Reflect&>(*dragged), *this, after);
        else
            dragged->MoveTo(this, after);
        return;
    case kTypeRotoscope:
        if (kind == kDropCopy)
            CopyRotoscopeUnder(static_cast<Rotoscope&>(*dragged), *this, after);
        else
            dragged->MoveTo(this, after);
        return;
    case MaterialCache::kTypeId:
        if (Material::ConstructShortcut(static_cast<MaterialCache*>(dragged), this))
            RedrawShadedViewsOfDropTarget(*this);
        return;
    default:
        BoneCache::Drop(dragged, after, kind);
        return;
    }
}

int BoneCache::AcceptsDrop(VeskObject* dragged, VeskObject* /*after*/) {
    if (!dragged)
        return kDropRefused;
    const int type = dragged->GetTypeId();
    // Dropping a definition onto one of its own descendants would close the tree into a loop.
    if (!IsDroppedDefinition(type) || dragged->HasDescendant(this))
        return kDropRefused;
    return type == kTypeSegmentCache ? SegmentDropKind(dragged, owner)
                                     : PlacedDefinitionDropKind(dragged, owner);
}

void BoneCache::Drop(VeskObject* dragged, VeskObject* after, int kind) {
    if (!IsDroppedDefinition(dragged->GetTypeId())) {
        dragged->MoveTo(this, after);
        return;
    }
    // The cast relies on the type test above, which lets only the four definition types through.
    auto* definition = static_cast<BoneCache*>(dragged);
    if (kind == kDropCopy)
        CopyUnder(definition, this, after);
    else
        MoveUnder(definition, this, after);
}

int GroupObject::AcceptsDrop(VeskObject* dragged, VeskObject* /*after*/) {
    // The only thing a group takes is a material, as a shortcut; null is refused.
    return dragged && dragged->GetTypeId() == MaterialCache::kTypeId ? kDropShortcut : kDropRefused;
}

void GroupObject::Drop(VeskObject* dragged, VeskObject* /*after*/, int /*kind*/) {
    // The type must be settled before the cast below. The kind is ignored because a group has just
    // one way to take a drop.
    if (dragged->GetTypeId() != MaterialCache::kTypeId)
        return;
    if (Material::ConstructShortcut(static_cast<MaterialCache*>(dragged), this))
        RedrawShadedViewsOfDropTarget(*this);
}
