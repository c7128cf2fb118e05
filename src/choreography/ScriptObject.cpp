// Placed objects: linking to their definition, building their bone instances from the
// definition's tree, their child links and their transforms.
#include "choreography/ScriptObject.h"

#include "animation/Action.h"
#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ObjectCache.h"
#include "foundation/KnownCast.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "platform/HostServices.h"
#include "platform/WaitCursor.h"

#include <vector>

ScriptObject::ScriptObject() {
    owner = this;
}

ScriptObject::ScriptObject(ObjectCache* definitionToPlace, VeskObject* parent, bool registerIt) {
    owner = this;
    cache = definitionToPlace;
    definition = definitionToPlace;
    if (parent)
        parent->AddChildQuiet(this);
    if (registerIt)
        RegisterWithCache();
}

ScriptObject::~ScriptObject() {
    RemoveFromSolver();
    Host().Workspace().ClearChorDocCurrentObject(*this);
    if (Chor* scene = GetChor()) {
        if (scene->currentObject == this)
            scene->currentObject = nullptr;
    }
    if (cache)
        cache->RemoveInstance(this);
    DeleteChain(GetFirstChild());
}

namespace {

// Rotoscopes and other children of a scene sit among its placed objects; a walk passes over
// them rather than stopping there.
ScriptObject* FirstPlacedFrom(VeskObject* child) {
    for (; child; child = child->GetNextSibling())
        if (ScriptObject* placed = KnownCast<ScriptObject>(child))
            return placed;
    return nullptr;
}

void MarkFigureForUpdate(ScriptObject& object) {
    if (auto* figure = dynamic_cast<Figure*>(&object))
        figure->figureState |= kFigureNeedsUpdate;
}

// Whether the object that the panel selects next is another placed object of the same scene
// in the same documents, whose selection clears and draws all their views again.
bool SelectionNextRedrawsViewsOf(ScriptObject& object) {
    WorkspaceHost& workspace = Host().Workspace();
    auto* next = dynamic_cast<ScriptObject*>(workspace.ObjectSelectedNext());
    return next && next != &object && next->GetParent() == object.GetParent() &&
           dynamic_cast<Chor*>(object.GetParent()) &&
           workspace.DocumentsShowing(*next) == workspace.DocumentsShowing(object);
}

} // namespace

ScriptObject* ScriptObject::FirstChildObject(const VeskObject* object) {
    return FirstPlacedFrom(object->GetFirstChild());
}

ScriptObject* ScriptObject::NextSiblingObject(const VeskObject* object) {
    return FirstPlacedFrom(object->GetNextSibling());
}

void ScriptObject::Select() {
    WaitCursor wait;
    // Which object is current changes how it and the one before it are drawn, which the
    // renders below draw again, and no pose, key or time: the two figures are marked for update
    // but the scene keeps the time it was evaluated at.
    Chor* scene = dynamic_cast<Chor*>(GetParent());
    if (scene && scene->currentObject) {
        scene->currentObject->scriptFlags &= ~kScriptCurrent;
        MarkFigureForUpdate(*scene->currentObject);
    }
    scriptFlags |= kScriptCurrent;
    MarkFigureForUpdate(*this);
    if (scene)
        scene->currentObject = this;
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::NotifyRenderers);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::RenderSelectionChange);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::Present);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::ResetDirtyRects);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::RenderDragChange);
    AttachPlacedObjectUser(*this);
    if (scene && !workspace.DocumentsShowing(*scene).empty()) {
        // Point edits in the model's own window leave its bones' boxes to be made again by the
        // next window that shows the model.
        const auto* figure = dynamic_cast<Figure*>(owner);
        FigureCache* model = figure ? figure->GetModel() : nullptr;
        if (model && (model->modelFlags & kModelBoneTreeStale))
            model->RecomputeBoneTree();
    }
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::SelectInViews);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::UpdateManipulators);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::ShowSelectionChange);
}

void ScriptObject::Deselect() {
    WorkspaceHost& workspace = Host().Workspace();
    // Selecting another object of the scene next clears these views, draws them whole and
    // shows them at once: redrawing and showing them for this object first would go unseen.
    const bool redrawnNext = SelectionNextRedrawsViewsOf(*this);
    // The clean copy goes back over the manipulator's handles, which the redraw below then
    // leaves off the screen.
    if (!redrawnNext)
        workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::PresentDirty);
    // Every record goes: one is pushed on each selection.
    if (channel)
        FreeChannelUsers(*channel);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::ReleaseInViews);
    if (redrawnNext)
        return;
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::RenderDragChange);
    workspace.RequestViewsOfObject(*this, WorkspaceHost::ViewRequest::RenderDirty);
}

Chor* ScriptObject::GetChor() const {
    for (VeskObject* above = GetParent(); above; above = above->GetParent()) {
        if (Chor* scene = dynamic_cast<Chor*>(above))
            return scene;
    }
    return nullptr;
}

void ScriptObject::ChildLinked(VeskObject* child) {
    Bone* bone = dynamic_cast<Bone*>(child);
    Action* action = dynamic_cast<Action*>(child);
    if (bone && (!firstBone || child->GetNextSibling() == firstBone))
        firstBone = bone;
    else if (action && (!firstAction || child->GetNextSibling() == firstAction))
        firstAction = action;
    if (!firstChorAction)
        firstChorAction = dynamic_cast<ChorAction*>(child);
}

void ScriptObject::ObjectRenamed(const RenameNews& news) {
    if (&news.object == cache)
        SetModified();
}

const ScriptObject* RenamedPlacedObject(const RenameNews& news) {
    const auto* placed = dynamic_cast<const ScriptObject*>(&news.object);
    return placed && placed->owner == placed ? placed : nullptr;
}

void ScriptObject::ChildRemoved(VeskObject* child) {
    if (child == firstBone) {
        Bone* replacement = dynamic_cast<Bone*>(child->GetFirstChild());
        firstBone = replacement ? replacement : dynamic_cast<Bone*>(child->GetNextSibling());
    }
    if (child == firstAction)
        firstAction = dynamic_cast<Action*>(child->GetNextSibling());
    if (child == firstChorAction)
        firstChorAction = nullptr;
}

void ScriptObject::RegisterWithCache() {
    definition = cache;
    if (GetParent())
        BuildChildrenFromCache();
    cache->AddInstance(this);
    ClearFlags(ObjectFlags::Evaluated);
}

void ScriptObject::BuildChildrenFromCache() {
    CreateShortcutChildren(cache, this, this);
}

Bone* CreateShortcutFromCache(BoneCache* definition, Chor* chor) {
    Bone* instance = definition->GetTypeId() == kTypeSegmentCache
                         ? Segment::SegmentWithName(definition->GetName())
                         : CreatePlacedBoneShortcut(definition, chor);
    if (!instance)
        return nullptr;
    definition->boundInstance = instance;
    instance->definition = definition;
    return instance;
}

void CreateShortcutChildren(BoneCache* definition, Bone* object, ScriptObject* owner) {
    for (BoneCache* child = definition->GetFirstChildCache(); child;
         child = child->GetNextSiblingCache()) {
        Bone* instance = CreateShortcutFromCache(child, owner->GetChor());
        if (!instance)
            return;
        instance->owner = owner;
        object->AddChildQuiet(instance);
        if (child->GetFirstChildCache())
            CreateShortcutChildren(child, instance, owner);
    }
}

void ScriptObject::DeleteBones() {
    for (VeskObject* child = GetFirstChild(); child;) {
        VeskObject* following = child->GetNextSibling();
        if (dynamic_cast<Bone*>(child)) {
            DeleteChain(child->GetFirstChild());
            delete child;
        }
        child = following;
    }
}

void ScriptObject::RebuildHierarchy() {
    DeleteBones();
    BuildChildrenFromCache();
    RebindActions();
    InvalidateFigure();
}

namespace {

void ComputeTransformsBelow(Bone* first) {
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        bone->ComputeTransform();
        ComputeTransformsBelow(bone->FirstChildBone());
    }
}

} // namespace

void ScriptObject::UpdateTransforms() {
    ComputeTransform();
    ComputeTransformsBelow(FirstChildBone());
}
