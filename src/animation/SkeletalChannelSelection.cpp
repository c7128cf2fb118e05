// Selecting a skeletal channel lights the bones that show it in every view; selecting a bone
// selects its channel, or makes one. The views hear of it through the workspace's requests.
#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ChainSolver.h"
#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/ProjectSeam.h"
#include "model/Bone.h"
#include "platform/HostServices.h"

namespace {

using ViewRequest = WorkspaceHost::ViewRequest;

bool ObjectPlaysCache(const ScriptObject& object, const ActionCache* cache) {
    for (Action* action = object.firstAction; action; action = action->NextAction())
        if (action->cache == cache)
            return true;
    return false;
}

// Links the bone of each placed object of the scene that plays the channel's action.
void AttachUsersInScene(SkeletalChannel& channel, VeskObject& scene, CVeskDoc* document) {
    const ActionCache* cache = channel.GetActionCache();
    for (ScriptObject* object = ScriptObject::FirstChildObject(&scene); object;
         object = ScriptObject::NextSiblingObject(object)) {
        if (!ObjectPlaysCache(*object, cache))
            continue;
        if (Bone* bone = object->FindByChannel(&channel))
            ChannelUserLink::Attach(channel, bone, document);
    }
}

// The bone whose redraw shows the selected bone: the top of its kinematic chain when it has
// one.
Bone* BoneToRedraw(Bone* bone) {
    if (!bone->IsInChain())
        return bone;
    if (!bone->chainLink && bone->owner)
        bone->owner->PrepareKinematicChains();
    std::lock_guard lock(ChainSolver::Get().Mutex());
    if (bone->chainLink && bone->chainLink->start && bone->chainLink->start->root)
        return bone->chainLink->start->root;
    return bone;
}

} // namespace

void SkeletalChannel::Select() {
    WorkspaceHost& workspace = Host().Workspace();
    FreeChannelUsers(*this);
    for (const WorkspaceHost::SceneOfDocument& found : workspace.PrivateSceneDocuments())
        AttachUsersInScene(*this, *found.scene, found.document);
    if (VeskObject* project = OpenProjectObject())
        for (VeskObject* child = project->GetFirstChild(); child; child = child->GetNextSibling())
            if (dynamic_cast<Chor*>(child))
                AttachUsersInScene(*this, *child, nullptr);
    workspace.RequestViewsOfObject(*this, ViewRequest::SelectInViews);
    if (!users)
        return;
    workspace.RequestViewsOfObject(*this, ViewRequest::ResetDirtyRects);
    Bone* first = users->bone;
    workspace.RequestViewsOfObject(*BoneToRedraw(first), ViewRequest::RenderChange);
    workspace.RequestViewsOfObject(*this, ViewRequest::Present);
    workspace.RequestViewsOfObject(*first, ViewRequest::RenderDragChange);
    workspace.RequestViewsOfObject(*this, ViewRequest::UpdateManipulators);
    workspace.RequestViewsOfObject(*this, ViewRequest::RenderDirty);
}

void SkeletalChannel::Deselect() {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RequestViewsOfObject(*this, ViewRequest::Present);
    workspace.RequestViewsOfObject(*this, ViewRequest::ResetDirtyRects);
    for (ChannelUserLink* link = users; link; link = link->next)
        workspace.RequestViewsOfObject(*link->bone, ViewRequest::RenderDragChange);
    FreeChannelUsers(*this);
    workspace.RequestViewsOfObject(*this, ViewRequest::ReleaseInViews);
    workspace.RequestViewsOfObject(*this, ViewRequest::RenderDirty);
    // A channel that a selection made and nothing keyed goes again.
    if (!deleting_ && !GetFirstChild())
        delete this;
}

int SkeletalChannel::Delete() {
    deleting_ = true;
    const int deleted = Channel::Delete();
    if (!deleted)
        deleting_ = false;
    return deleted;
}

bool Bone::IsLocked() const {
    if (channel)
        return (channel->channelFlags & kChannelStopChain) != 0;
    return (state & kBoneStateLocked) != 0;
}

void Bone::Select() {
    if (channel) {
        channel->SelectTreeItem();
        return;
    }
    const Chor* scene = owner ? owner->GetChor() : nullptr;
    const bool inChoreography = scene && (scene->chorFlags & kChorOfProject);
    GetOrCreateChannel(Host().Workspace().GetCurrentFrameTime(), inChoreography, true);
}
