// A bone definition selected and released in the project tree, and renamed there: a name is
// unique among the objects under the definition's owner, a model's among the models of its
// folder.
#include "model/BoneCache.h"

#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "model/Bone.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/HostServices.h"
#include "platform/WaitCursor.h"
#include "platform/ids/StringIds.h"

namespace {

using ViewRequest = WorkspaceHost::ViewRequest;

// Preorder from `first` over its following siblings and all their subtrees.
bool IsNameUsedFrom(const VeskObject* first, const String& name) {
    // A null `first` answers false, which also ends the recursion at objects without children.
    for (const VeskObject* object = first; object; object = object->GetNextSibling()) {
        if (SameName(object->GetName(), name) || IsNameUsedFrom(object->GetFirstChild(), name))
            return true;
    }
    return false;
}

// Another model of the model's folder has the name's title.
bool IsTitleOfAnotherModelInFolder(const VeskObject& model, const String& name) {
    const VeskObject* folder = model.GetParent();
    if (!folder)
        return false;
    // Titles are compared here, not full names as in IsNameUsedFrom.
    const String title = name.GetTitle();
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child != &model && child->GetTypeId() == kTypeFigureCache &&
            child->GetTitle().Equals(title))
            return true;
    return false;
}

} // namespace

void BoneCache::Select() {
    if (!boundInstance)
        return;
    // The type test is what permits the cast: a model's bound instance is the placed model itself.
    // Its definition is updated before any view is asked to show the selection.
    if (GetTypeId() == kTypeFigureCache)
        static_cast<ScriptObject*>(boundInstance)->UpdateDefinition();
    WaitCursor wait;
    // A segment becomes its model's current one before the requests below go out.
    if (SegmentCache* segment = AsSegmentCache())
        if (FigureCache* model = segment->GetModel())
            model->currentSegment = segment;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(*this, ViewRequest::SelectInViews);
    workspace.RequestViewsOfObject(*this, ViewRequest::RefreshBoneCache);
}

void BoneCache::Deselect() {
    if (!boundInstance)
        return;
    WorkspaceHost& workspace = Host().Workspace();
    // The order matters: the dirty rectangles are reset before the manipulators are erased and the
    // bones redrawn, and rendering them comes last.
    workspace.RequestViewsOfObject(*boundInstance, ViewRequest::ResetDirtyRects);
    workspace.RequestViewsOfObject(*this, ViewRequest::EraseManipulators);
    workspace.RequestViewsOfObject(*this, ViewRequest::ReleaseInViews);
    workspace.RequestViewsOfObject(*this, ViewRequest::RedrawBones);
    workspace.RequestViewsOfObject(*boundInstance, ViewRequest::RenderDirty);
}

// The search starts at each other model's first child, so the names of the models themselves do
// not count. A model without a folder has no others to compare with.
bool IsNameInAnotherModel(const VeskObject& model, const String& name) {
    const VeskObject* folder = model.GetParent();
    if (!folder)
        return false;
    for (VeskObject* child = folder->GetFirstChild(); child; child = child->GetNextSibling())
        if (child != &model && child->GetTypeId() == kTypeFigureCache &&
            IsNameUsedFrom(child->GetFirstChild(), name))
            return true;
    return false;
}

const ObjectCache* OwnerOfRenamedBone(const RenameNews& news) {
    const auto* bone = dynamic_cast<const BoneCache*>(&news.object);
    // A root definition is its own owner, so its rename yields null; a bone below it yields the
    // root.
    if (!bone || static_cast<const BoneCache*>(bone->owner) == bone)
        return nullptr;
    return bone->owner;
}

bool BoneCache::IsNameUsedInModel(const String& name) const {
    return owner && IsNameUsedFrom(owner->GetFirstChild(), name);
}

void BoneCache::Rename(const String& name) {
    // Besides saving work, this keeps the definition from being reported as its own duplicate,
    // since IsNameUsedInModel walks over it too.
    if (SameName(name, GetName()))
        return;
    const bool duplicate = GetTypeId() == kTypeFigureCache
                               ? IsTitleOfAnotherModelInFolder(*this, name)
                               : IsNameUsedInModel(name);
    // TakeNewName stands first so that the definition is renamed even when its kind does not
    // rename instances or it has no owner. A refused name stops here and leaves the placed bones
    // as they were.
    if (!TakeNewName(name, duplicate, kStringNameUsed) || !RenamesInstances() || !owner)
        return;
    // The placed bones must follow because they meet their channels by name. For a root the owner
    // is the definition itself, so the walk covers its own instances.
    for (InstanceLink* link = owner->instances; link; link = link->next)
        if (Bone* bone = link->instance ? link->instance->FindByCache(this) : nullptr)
            bone->SetName(name);
}
