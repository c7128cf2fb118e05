// Skeletal channels: their item tables, construction for a bone, the base matrix from the
// directions, and unbinding the bones that use a channel when it dies.
#include "animation/SkeletalChannel.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ChannelUserLink.h"
#include "animation/Constraint.h"
#include "choreography/Chor.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/MemoryPool.h"
#include "foundation/ProjectSeam.h"
#include "foundation/ProjectTree.h"
#include "foundation/StringMessages.h"
#include "platform/ids/StringIds.h"

#include <cmath>

namespace {

// Drops the channel from every bone of `object` that uses it.
void UnbindBonesOf(ScriptObject& object, const SkeletalChannel& channel) {
    ForEachBoneOfObject(object, [&](Bone* bone) {
        if (bone->channel == &channel)
            bone->channel = nullptr;
    });
}

bool UsesCache(const ScriptObject& object, const ActionCache* cache) {
    for (Action* action = object.firstAction; action; action = action->NextAction()) {
        if (action->cache == cache)
            return true;
    }
    return false;
}

void UnbindInScene(VeskObject& scene, const SkeletalChannel& channel, const ActionCache* cache) {
    for (ScriptObject* object = ScriptObject::FirstChildObject(&scene); object;
         object = ScriptObject::NextSiblingObject(object)) {
        // Only objects with an action on this cache have their bones walked; the rest are passed
        // over.
        if (UsesCache(*object, cache))
            UnbindBonesOf(*object, channel);
    }
}

} // namespace

const String* LoadSkeletalChannelItemNames() {
    static String names[kSkeletalItemCount];
    // An empty first name marks the table as not yet loaded. The string ids must run consecutively
    // from kStringXTranslate in the order of SkeletalItem.
    if (names[0].IsEmpty()) {
        for (int i = 0; i < kSkeletalItemCount; ++i)
            names[i] = LoadStringCopy(kStringXTranslate + i);
    }
    return names;
}

const float* GetSkeletalChannelDefaults() {
    // In the order of SkeletalItem: no translation, scale 100 on each axis, an orientation
    // direction of (0, 0, 100), which is straight along +z, and no roll.
    static const float defaults[kSkeletalItemCount] = {0, 0, 0, 100, 100, 100, 0, 0, 100, 0};
    return defaults;
}

Mat3 OrientationFromDirections(const Vec3& direction, const Vec3& rollDirection) {
    Matrix34 onAxis = RotationBetween(direction, Vec3(0, 0, 1));
    Vec3 roll = rollDirection;
    onAxis.RotateVector(roll);
    if (roll.x != 0 || roll.y != 0) {
        // The angle by which the carried roll direction is turned from +y about z, undone by the
        // rotation below. A roll of (1, 0, 0) gives atan2(-1, 0), or -90 degrees, so a turn of +90
        // brings it onto +y.
        float angle = std::atan2(-roll.x, roll.y);
        if (angle != 0)
            onAxis = MultiplyMatrix(RotationZ(-angle), onAxis);
    }
    return Mat3::FromMatrix34(onAxis);
}

SkeletalChannel::SkeletalChannel()
    : SkeletalChannel(String(), kSkeletalItemCount, LoadSkeletalChannelItemNames(),
                      GetSkeletalChannelDefaults()) {}

SkeletalChannel::SkeletalChannel(const String& name, int itemCount, const String* itemNames,
                                 const float* defaultValues, ChannelAllocate allocate,
                                 ChannelRelease release)
    : Channel(name, itemCount, itemNames, defaultValues, allocate, release) {}

SkeletalChannel* SkeletalChannel::SkeletalChannelForBone(const String& name, VeskObject* owner,
                                                         const Vec3& boneDirection,
                                                         const Vec3& boneRollDirection,
                                                         const Vec3& parentDirection,
                                                         const Vec3& parentRollDirection) {
    SkeletalChannel* channel = new SkeletalChannel(
        name, kSkeletalItemCount, LoadSkeletalChannelItemNames(), GetSkeletalChannelDefaults());
    if (channel)
        channel->SetBoneDirections(owner, boneDirection, boneRollDirection, parentDirection,
                                   parentRollDirection);
    return channel;
}

int SkeletalChannel::AcceptsDrop(VeskObject* dragged, VeskObject*) {
    return dynamic_cast<Constraint*>(dragged) ? 1 : 0;
}

void SkeletalChannel::Drop(VeskObject* dragged, VeskObject* after, int) {
    // Dropping a constraint after itself is ignored: once detached it could not serve as the place
    // to insert at.
    if (!dynamic_cast<Constraint*>(dragged) || after == dragged)
        return;
    // The constraint takes its enforcement and ease items along, and the channel it leaves
    // learns of it so that its head of constraints moves on.
    if (GetProjectSeam())
        RemoveObjectItem(*dragged);
    // Told before the detach, because ChildRemoved reads the constraint's next sibling to find the
    // new head.
    if (VeskObject* from = dragged->GetParent())
        from->ChildRemoved(dragged);
    dragged->DetachSubtree();
    InsertChildAfter(dragged, after);
    dragged->AddToProjectTree(true);
}

void SkeletalChannel::ChildLinked(VeskObject* child) {
    Channel::ChildLinked(child);
    VeskObject* sameType = child->GetNextSibling();
    while (sameType && sameType->GetTypeId() != child->GetTypeId())
        sameType = sameType->GetNextSibling();
    // A child whose next sibling of its own type is the head now stands before it and becomes the
    // head; one linked behind the head changes nothing. The null test matters: without it, an item
    // with no later sibling of its type would match an empty head and be taken for a constraint.
    if (firstConstraint && sameType == firstConstraint)
        firstConstraint = child;
    else if (!firstConstraint && dynamic_cast<Constraint*>(child))
        firstConstraint = child;
}

void SkeletalChannel::ChildRemoved(VeskObject* child) {
    Channel::ChildRemoved(child);
    // Needs the child still linked to its siblings. Only the very next one is looked at, so the
    // constraints have to stand together among the children.
    if (child == firstConstraint)
        firstConstraint = dynamic_cast<Constraint*>(child->GetNextSibling());
}

SkeletalChannel::~SkeletalChannel() {
    // Inside a destructor a virtual call runs this class's version, even when a derived channel is
    // dying, so the cache is found only if it is the direct parent.
    ActionCache* cache = GetActionCache();
    // The users of the cache reach every placed object that can be bound to this channel,
    // whatever scene holds it; the scenes are walked as well for objects whose actions are
    // being taken apart.
    if (cache) {
        for (ActionUser* user = cache->users; user; user = user->next) {
            if (ScriptObject* object = user->action->GetOwner())
                UnbindBonesOf(*object, *this);
        }
    }
    if (VeskObject* project = OpenProjectObject()) {
        for (VeskObject* child = project->GetFirstChild(); child; child = child->GetNextSibling()) {
            if (dynamic_cast<Chor*>(child))
                UnbindInScene(*child, *this, cache);
        }
    }
    for (VeskObject* scene : Host().Workspace().PrivateScenes())
        UnbindInScene(*scene, *this, cache);

    FreeChannelUsers(*this);
    for (VeskObject* child = GetFirstChild(); child;) {
        // Read before the delete, which takes the child's links with it. Channel items are skipped
        // here and left to the base class, whose destructor runs after this body.
        VeskObject* following = child->GetNextSibling();
        if (!dynamic_cast<ChannelItem*>(child)) {
            DeleteChain(child->GetFirstChild());
            delete child;
        }
        child = following;
    }
}

ActionCache* SkeletalChannel::GetActionCache() const {
    return dynamic_cast<ActionCache*>(GetParent());
}

void SkeletalChannel::ObjectRenamed(const RenameNews& news) {
    const ObjectCache* model = OwnerOfRenamedBone(news);
    const ActionCache* cache = GetActionCache();
    // The channel must still bear the bone's old name, and its cache must follow that model; a
    // bone of the same name in another model leaves it alone.
    if (!model || !cache || !SameName(GetName(), news.oldName) ||
        !cache->FollowsModelRename(*model, news.oldName))
        return;
    SetName(news.newName);
    SetModified();
}

void SkeletalChannel::SetBoneDirections(VeskObject* owner, const Vec3& bone, const Vec3& boneRoll,
                                        const Vec3& parent, const Vec3& parentRoll) {
    SetModified();
    boneDirection = bone;
    boneRollDirection = boneRoll;
    parentDirection = parent;
    parentRollDirection = parentRoll;
    ComputeBaseMatrix();
    // Placed by name, so the channel has to be named before this call, as SkeletalChannelForBone
    // does in the constructor. With a null owner it stays without a parent.
    if (owner)
        owner->InsertChildByName(this);
}

void SkeletalChannel::ComputeBaseMatrix() {
    // A zero parent direction gives no frame to measure against, so the base is the identity.
    if (parentDirection.x == 0 && parentDirection.y == 0 && parentDirection.z == 0) {
        baseMatrix = Mat3({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
        return;
    }
    // The transpose of a rotation is its inverse: the bone's orientation is undone, then the
    // parent's applied. When bone and parent share both directions the two cancel to the identity.
    baseMatrix =
        MultiplyMat3(OrientationFromDirections(parentDirection, parentRollDirection),
                     OrientationFromDirections(boneDirection, boneRollDirection).Transposed());
}
