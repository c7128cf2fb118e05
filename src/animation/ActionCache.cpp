// Action caches: construction, destruction together with the actions that use them, the user
// list, the frame count, stride and scale standard, and growing past the last frame.
#include "animation/ActionCache.h"

#include "animation/Action.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "model/BoneCache.h"

#include <algorithm>

namespace {

// Compared with a child's GetTypeId() in UpdateFrameCount to find the folder whose own children
// are the muscle channels, so it must stay equal to the id that folder answers.
constexpr int kTypeMuscleChannelContainer = 30;

} // namespace

// Because it is noexcept, a null from GeneralAlloc makes the whole new-expression null without
// running the initialisers, which is what lets Push test its result.
void* ActionUser::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void ActionUser::operator delete(void* address) noexcept {
    GeneralFree(address);
}

ActionCache* ActionCache::ActionCacheWithParent(VeskObject* parent) {
    ActionCache* cache = new ActionCache;
    if (cache && parent)
        parent->AppendChild(cache);
    return cache;
}

ActionCache* ActionCache::ActionCacheInParent(const String& name, VeskObject* parent) {
    ActionCache* cache = new ActionCache;
    if (!cache)
        return nullptr;
    // Named before it is appended, so the parent receives a cache that already carries its name.
    cache->SetName(name);
    if (parent)
        parent->AppendChild(cache);
    return cache;
}

// The order matters: dependent documents close first, then the actions go while the channels they
// drive bones with still exist, and the channels go last.
ActionCache::~ActionCache() {
    Host().Workspace().CloseDependentDocuments(*this);
    // An action never outlives the cache it reads.
    ActionUser::DeleteActions(users);
    // The next sibling is read before the child is deleted, and the child's own descendants are
    // freed before the child itself.
    for (VeskObject* child = GetFirstChild(); child;) {
        VeskObject* following = child->GetNextSibling();
        DeleteChain(child->GetFirstChild());
        delete child;
        child = following;
    }
}

bool ActionUser::Push(ActionUser*& users, Action* action) {
    ActionUser* user = new ActionUser;
    if (!user)
        return false;
    user->action = action;
    user->next = users;
    users = user;
    return true;
}

// Walks the links rather than the records, so the head of the list and a later record are unlinked
// by the same assignment. Without a match the list stays as it is.
void ActionUser::Remove(ActionUser*& users, const Action* action) {
    for (ActionUser** link = &users; *link; link = &(*link)->next) {
        if ((*link)->action == action) {
            ActionUser* dead = *link;
            *link = dead->next;
            delete dead;
            return;
        }
    }
}

// The loop never advances by itself: it ends because deleting an action removes its record from
// `users`. An action destructor that left the record in place would make it read a freed action.
// The owner is fetched first, since it cannot be asked of a deleted action.
void ActionUser::DeleteActions(ActionUser*& users) {
    while (users) {
        Action* action = users->action;
        ScriptObject* owner = action->GetOwner();
        delete action;
        if (owner)
            owner->RebindAfterActionRemoved();
    }
}

// Handles two separate cases. A renamed channel of this cache ends in the early return; anything
// else is tried as a bone rename that may concern the scale bone.
void ActionCache::ObjectRenamed(const RenameNews& news) {
    const auto* channel = dynamic_cast<const SkeletalChannel*>(&news.object);
    if (channel && channel->GetActionCache() == this) {
        for (ActionUser* user = users; user; user = user->next) {
            ScriptObject* owner = user->action ? user->action->GetOwner() : nullptr;
            if (!owner)
                continue;
            // Bones find their channels by name, so the owner is bound again before its figure is
            // invalidated and its views are asked to draw.
            owner->RebindActions();
            owner->InvalidateFigure();
            Host().Workspace().RequestViewsOfObject(*owner,
                                                    WorkspaceHost::ViewRequest::RenderDirty);
        }
        return;
    }
    const ObjectCache* model = OwnerOfRenamedBone(news);
    // The name is compared before FollowsModelRename, so the user list and the other models are
    // searched only for a rename that hits the scale bone.
    if (model && SameName(scaleBoneName, news.oldName) &&
        FollowsModelRename(*model, news.oldName)) {
        scaleBoneName = news.newName;
        SetModified();
    }
}

// One user on an object of `model` settles it as true, wherever it stands in the list. Users
// without an owner count as not playing the cache: a list holding only such users falls through to
// the search of the other models, just like an empty list.
bool ActionUser::FollowModelRename(const ActionUser* users, const VeskObject& model,
                                   const String& oldName) {
    bool played = false;
    for (const ActionUser* user = users; user; user = user->next) {
        const ScriptObject* owner = user->action ? user->action->GetOwner() : nullptr;
        if (!owner)
            continue;
        if (static_cast<const VeskObject*>(owner->cache) == &model)
            return true;
        played = true;
    }
    return !played && !IsNameInAnotherModel(model, oldName);
}

bool ActionCache::MovesObject(const ScriptObject& object) const {
    for (const ActionUser* user = users; user; user = user->next)
        if (user->action && user->action->GetOwner() == &object)
            return true;
    return false;
}

bool ActionCache::FollowsModelRename(const VeskObject& model, const String& oldName) const {
    return model.HasDescendant(this) || ActionUser::FollowModelRename(users, model, oldName);
}

bool ActionCache::AddUser(Action* action) {
    return ActionUser::Push(users, action);
}

void ActionCache::RemoveUser(const Action* action) {
    ActionUser::Remove(users, action);
}

// Only the direct children are searched, and a folder in front of `name` is dropped before
// comparing.
SkeletalChannel* ActionCache::FindSkeletalChannel(const String& name) const {
    String fileName = name.GetFileName();
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        SkeletalChannel* channel = dynamic_cast<SkeletalChannel*>(child);
        if (channel && SameName(channel->GetName(), fileName))
            return channel;
    }
    return nullptr;
}

// Starts from 0, so a cache without channels gets 0 frames. With last keys at 12 and 30 on two
// skeletal channels and 45 on a muscle channel, the count becomes 45. It can also shrink the
// count, unlike GrowToFrame.
void ActionCache::UpdateFrameCount() {
    std::int16_t last = 0;
    auto consider = [&](VeskObject* object) {
        if (Channel* channel = dynamic_cast<Channel*>(object))
            last = std::max(last, channel->GetLastKeyFrame());
    };
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        if (child->GetTypeId() == SkeletalChannel::kTypeId) {
            consider(child);
        } else if (child->GetTypeId() == kTypeMuscleChannelContainer) {
            for (VeskObject* muscle = child->GetFirstChild(); muscle;
                 muscle = muscle->GetNextSibling())
                consider(muscle);
        }
    }
    frameCount = last;
}

void ActionCache::UpdateStride() {
    UpdateFrameCount();
    strideFrames = strideEndFrame - strideStartFrame;
    Vec3 walked = strideEndPosition;
    walked.Subtract(strideStartPosition);
    strideLength = walked.Length();
    if (strideLength != 0)
        framesPerUnit = strideFrames / strideLength;
}

// When there is no user, owner, bone or bone definition, the function returns early: the old
// standard then stays, or 0 with `reset`. The list is newest first, so the object measured is that
// of the action attached last.
void ActionCache::MeasureScaleStandard(bool reset) {
    if (reset)
        scaleStandard = 0;
    if (!users)
        return;
    ScriptObject* owner = users->action->GetOwner();
    Bone* bone = owner ? FindBoneByName(owner, scaleBoneName) : nullptr;
    if (!bone || !bone->definition)
        return;
    scaleStandard =
        ScaleBoneMeasure(*bone->definition, (options & kActionCacheScaleByPosition) != 0);
}

bool ActionCache::GrowToFrame(float frame, const SkeletalChannel* keyed) {
    if (frameCount >= frame)
        return false;
    // The users are told while frameCount still holds the old end, because whether an action used
    // the whole cache can only be judged against that end.
    for (ActionUser* user = users; user; user = user->next)
        user->action->GrowToFrame(frame, keyed);
    // A frame of 45 is stored as 45; one of 40000 is held at 32767, the largest 16-bit frame.
    frameCount = ClampFrame(frame);
    Host().Workspace().SetScrubRange(1, frameCount);
    return true;
}

// With the pivot at (0, 3, 4) and the end at (0, 3, 10), the length is 6, while by position the
// result is 5, the pivot's distance from the origin.
float ScaleBoneMeasure(const BoneCache& definition, bool byPosition) {
    Vec3 measured = definition.pivot;
    if (!byPosition)
        measured =
            Vec3(definition.end.x - definition.pivot.x, definition.end.y - definition.pivot.y,
                 definition.end.z - definition.pivot.z);
    return measured.Length();
}
