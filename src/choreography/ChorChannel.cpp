// Chor channels: their frame ranges, the active test at a chor frame and construction for a
// bone keyed in a choreography.
#include "choreography/ChorChannel.h"

#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/ScriptObject.h"
#include "foundation/KeywordIds.h"
#include "foundation/MemoryPool.h"

namespace {} // namespace

// The walk moves a pointer to the link rather than to the range, so putting a range at the head
// needs no case of its own. With ends 90 and 40 in the list, a new end of 60 goes between them,
// and a second 40 goes behind the first. Only the end at insertion counts: code that writes an end
// later, as ParseArg does, leaves the range where it is.
FrameRange::FrameRange(FrameRange** list, float startFrame, float endFrame)
    : start(startFrame), end(endFrame) {
    FrameRange** link = list;
    while (*link && (*link)->end >= endFrame)
        link = &(*link)->next;
    next = *link;
    *link = this;
}

// Being noexcept, a null from the allocator makes the new expression yield null without running
// the constructor, which is what lets AddFrameRange report failure.
void* FrameRange::operator new(std::size_t size) noexcept {
    return GeneralAlloc(size);
}

void FrameRange::operator delete(void* address) noexcept {
    GeneralFree(address);
}

ChorChannel::ChorChannel()
    : ChorChannel(String(), kSkeletalItemCount, LoadSkeletalChannelItemNames(),
                  GetSkeletalChannelDefaults()) {}

// The default and the bone forms both come through here, so the allocation pair handed to the
// skeletal part is chosen in one place.
ChorChannel::ChorChannel(const String& name, int itemCount, const String* itemNames,
                         const float* defaultValues)
    : SkeletalChannel(name, itemCount, itemNames, defaultValues, ObjectAlloc, ObjectFree) {}

ChorChannel* ChorChannel::ChorChannelForBone(const String& name, VeskObject* owner,
                                             const Vec3& boneDirection,
                                             const Vec3& boneRollDirection,
                                             const Vec3& parentDirection,
                                             const Vec3& parentRollDirection) {
    ChorChannel* channel = new ChorChannel(name, kSkeletalItemCount, LoadSkeletalChannelItemNames(),
                                           GetSkeletalChannelDefaults());
    // The constructor is not given the owner; this call is what receives it, together with the
    // directions.
    if (channel)
        channel->SetBoneDirections(owner, boneDirection, boneRollDirection, parentDirection,
                                   parentRollDirection);
    return channel;
}

ChorChannel::~ChorChannel() {
    // The skeletal part finds the bones through the users of a cache in the project's folder;
    // the bones of a choreography action's object are reached from the action itself.
    if (ChorAction* action = GetChorAction()) {
        if (ScriptObject* object = action->GetOwner())
            ForEachBoneOfObject(*object, [&](Bone* bone) {
                // A bone may already show another channel, so only a pointer to this one is
                // cleared.
                if (bone->channel == this) {
                    bone->channel = nullptr;
                    bone->ClearFlags(ObjectFlags::Evaluated);
                }
            });
    }
    while (firstRange) {
        FrameRange* dead = firstRange;
        // The head moves on before the delete, since the next link lives inside the range being
        // freed.
        firstRange = dead->next;
        delete dead;
    }
}

void ChorChannel::ObjectRenamed(const RenameNews& news) {
    const ChorAction* action = GetChorAction();
    const ScriptObject* placed = RenamedPlacedObject(news);
    if (!placed || !action || action->GetOwner() != placed) {
        SkeletalChannel::ObjectRenamed(news);
        return;
    }
    // The object's own rename reaches its bones' channels too; they bear other names and must keep
    // them.
    if (!SameName(GetName(), news.oldName))
        return;
    SetName(news.newName);
    SetModified();
}

// The cast still succeeds while the action's destructor body deletes its channels; once that body
// has ended the parent is no longer a ChorAction, and the destructor here could not reach the
// bones.
ChorAction* ChorChannel::GetChorAction() const {
    return dynamic_cast<ChorAction*>(GetParent());
}

ActionCache* ChorChannel::GetActionCache() const {
    ChorAction* action = GetChorAction();
    return action ? &action->memberDefinition : nullptr;
}

// Save closes the section with this id plus one, so an override needs a header whose closing id
// directly follows it.
std::int32_t ChorChannel::SectionHeader() const {
    return kHeaderChorChannel;
}

// Overlapping or equal ranges are kept side by side, not merged.
FrameRange* ChorChannel::AddFrameRange(float start, float end) {
    return new FrameRange(&firstRange, start, end);
}

FrameRange* ChorChannel::GetLastFrameRange() const {
    FrameRange* last = firstRange;
    while (last && last->next)
        last = last->next;
    return last;
}

bool ChorChannel::IsActiveAt(float frame) const {
    ChorAction* action = GetChorAction();
    Chor* scene = action ? action->GetChor() : nullptr;
    // Both ends count: a range from 10 to 20 applies at 10 and at 20. In a chor of 100 frames, a
    // range from 50 to 100 applies even at frame 0, because the first test ignores the frame.
    for (FrameRange* range = firstRange; range; range = range->next) {
        if (scene && range->end == scene->frameCount)
            return true;
        if (range->start <= frame && frame <= range->end)
            return true;
    }
    return false;
}

bool ChorChannel::UpdateActiveFlag(float frame) {
    bool active = IsActiveAt(frame);
    if (active == IsActive())
        return false;
    if (active)
        chorFlags |= kChorChannelActive;
    else
        chorFlags &= ~kChorChannelActive;
    return true;
}
