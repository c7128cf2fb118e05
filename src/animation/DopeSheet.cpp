// Dope-sheet caches, entries and sheets: the entry chain in Frame order, the users, and the
// evaluation that steps a sheet's cursor through the entries.
#include "animation/DopeSheet.h"

#include "animation/MuscleChannel.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "choreography/ScriptObject.h"
#include "foundation/StringMessages.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/ContextMenu.h"
#include "platform/ids/ObjectCommandIds.h"
#include "platform/ids/StringIds.h"

#include <algorithm>

namespace {

// Evaluates a timed list of poses for control points. AddPoseValues takes the first entry from the
// cache, which sorts its child entries by Frame when first asked, steps the sheet's cursor along
// that chain and reads the poses on either side of the frame through PoseValues. Cursors and chain
// point straight at entries, so linking or removing a child makes the cache drop both. Entries
// also keep the pose they found, and all live caches hang on one global list so that a pose going
// away can be cleared from them.
constexpr int kTreeImageDopeSheet = 46;

// Returned by reference so that the constructor and destructor can move the head. As a local
// static it is ready for the first cache, whenever that is made.
DopeSheetCache*& FirstLiveCache() {
    static DopeSheetCache* first = nullptr;
    return first;
}

// Null as well when the segment's owner is not a FigureCache; PoseValues then answers zero.
FigureCache* ModelOf(const ControlPoint& point) {
    return point.segment ? dynamic_cast<FigureCache*>(point.segment->owner) : nullptr;
}

// The items of the point's channel in the entry's pose; zero when the model lacks the pose
// or the pose lacks a channel for the point.
Vec3 PoseValues(DopeFrame& entry, const ControlPoint& point, int firstItem) {
    // A pose once found is kept, which saves the search by name for every further point. A failed
    // search is not remembered and is tried again at the next call.
    if (!entry.pose) {
        FigureCache* model = ModelOf(point);
        entry.pose = model ? model->FindPoseByName(entry.GetName()) : nullptr;
        if (!entry.pose)
            return Vec3(0, 0, 0);
    }
    const MuscleChannel* channel = FindMuscleChannel(entry.pose, point);
    if (!channel)
        return Vec3(0, 0, 0);
    // Three items in a row become x, y and z: a firstItem of 3 reads items 3, 4 and 5.
    return Vec3(channel->GetItemValueOr(firstItem, 1, 0),
                channel->GetItemValueOr(firstItem + 1, 1, 0),
                channel->GetItemValueOr(firstItem + 2, 1, 0));
}

// Between the cursor and its next entry. Frame 1 before the first entry has no pose to start
// from; entries of one Frame have no span to divide.
Vec3 Interpolate(const DopeFrame& cursor, const Vec3& a, const Vec3& b, std::int16_t frame) {
    if (!cursor.previous && frame == 1)
        return Vec3(0, 0, 0);
    // The cursor must have a next entry; AddPoseValues checks that before it calls.
    const int span = cursor.next->frame - cursor.frame;
    if (span == 0)
        return a;
    // From Frame 10 to Frame 20, frame 15 gives t = 5 / 10 = 0.5, so an x going from 2 to 6 is 4.
    // Without the casts the integer division would give 0 all the way between entries.
    const float t = static_cast<float>(frame - cursor.frame) / static_cast<float>(span);
    return Vec3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

} // namespace

void DopeFrame::ObjectRenamed(const RenameNews& news) {
    const auto* renamed = dynamic_cast<const PoseCache*>(&news.object);
    if (!renamed || !SameName(GetName(), news.oldName))
        return;
    const auto* sheet = dynamic_cast<const DopeSheetCache*>(GetParent());
    // The remembered pose settles the matter first. Only an entry that holds another pose or none
    // asks whether its sheet's users follow the rename; if they do not, the name is taken to mean
    // some other model's pose and stays.
    if (pose != renamed &&
        !(sheet && news.document &&
          ActionUser::FollowModelRename(sheet->users, *news.document, news.oldName)))
        return;
    SetName(news.newName);
    SetModified();
}

int DopeFrame::GetTreeImage() const {
    return kTreeImageDopeSheet;
}

void DopeFrame::UpdateMenu(ContextMenu& menu) {
    for (int unanswered : {kCommandInsertBone, kCommandNewChannelItem, kCommandDeleteObject})
        menu.EnableMenuItem(unanswered, false);
}

// New caches go to the head of the list. previousCache_ stays null there, which the destructor
// takes as the sign of being first.
DopeSheetCache::DopeSheetCache() {
    DopeSheetCache*& first = FirstLiveCache();
    nextCache_ = first;
    if (first)
        first->previousCache_ = this;
    first = this;
}

DopeSheetCache::~DopeSheetCache() {
    Host().Workspace().CloseDependentDocuments(*this);
    // The sheets go while this cache is still whole, because each sheet's destructor calls back
    // into RemoveUser.
    ActionUser::DeleteActions(users);
    // Each entry with whatever a broken file nested in it: an entry deleted alone would hand
    // its children up into this list behind the walk.
    for (VeskObject* child = GetFirstChild(); child;) {
        // Read before the delete, after which the child's links are gone.
        VeskObject* following = child->GetNextSibling();
        DeleteChain(child->GetFirstChild());
        delete child;
        child = following;
    }
    if (previousCache_)
        previousCache_->nextCache_ = nextCache_;
    else
        FirstLiveCache() = nextCache_;
    if (nextCache_)
        nextCache_->previousCache_ = previousCache_;
}

int DopeSheetCache::GetTreeImage() const {
    return kTreeImageDopeSheet;
}

void DopeSheetCache::ChildLinked(VeskObject* child) {
    ActionCacheBase::ChildLinked(child);
    // The other entries keep their poses: a walk over them at every link would make reading a
    // sheet take the square of its length.
    ForgetOrder();
    // The new entry looks its pose up by name afresh when it is next evaluated.
    if (child->GetTypeId() == DopeFrame::kTypeId)
        static_cast<DopeFrame*>(child)->pose = nullptr;
}

void DopeSheetCache::ChildRemoved(VeskObject* child) {
    ActionCacheBase::ChildRemoved(child);
    // The removed entry may be the first of the chain or stand under a cursor, and it may be
    // deleted next.
    ForgetOrder();
}

void DopeSheetCache::ForgetOrder() {
    // A flag of its own is needed because firstEntry_ is also null for a chained cache without
    // entries, which need not be sorted again.
    chained_ = false;
    firstEntry_ = nullptr;
    for (ActionUser* user = users; user; user = user->next)
        static_cast<DopeSheet*>(user->action)->ResetCursor();
}

void DopeSheetCache::ResetEvaluation() {
    ForgetOrder();
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == DopeFrame::kTypeId)
            static_cast<DopeFrame*>(child)->pose = nullptr;
}

// Only the pointer is dropped. Entry, order and cursors stay valid, and a pose of that name can be
// found again later.
void DopeSheetCache::ForgetPose(const PoseCache* pose) {
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == DopeFrame::kTypeId &&
            static_cast<DopeFrame*>(child)->pose == pose)
            static_cast<DopeFrame*>(child)->pose = nullptr;
}

// The pose is only compared by address, never read, so this works while it is being destroyed.
void ForgetPoseInDopeSheets(const PoseCache* pose) {
    for (DopeSheetCache* cache = FirstLiveCache(); cache; cache = cache->nextCache_)
        cache->ForgetPose(pose);
}

void DopeSheetCache::ChainEntries() {
    std::vector<DopeFrame*> entries;
    for (VeskObject* child = GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == DopeFrame::kTypeId)
            entries.push_back(static_cast<DopeFrame*>(child));
    // A stable sort keeps child order within one Frame: entries A at 5, B at 1 and C at 5 are
    // chained B, A, C.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const DopeFrame* a, const DopeFrame* b) { return a->frame < b->frame; });
    DopeFrame* previous = nullptr;
    for (DopeFrame* entry : entries) {
        // Both links of every entry are written, the ends with null, so nothing of an earlier
        // chain survives.
        entry->previous = previous;
        entry->next = nullptr;
        if (previous)
            previous->next = entry;
        previous = entry;
    }
    firstEntry_ = entries.empty() ? nullptr : entries.front();
    chained_ = true;
}

// Sorting waits until the order is needed, so linking many entries in a row costs one sort instead
// of one for each.
DopeFrame* DopeSheetCache::FirstEntry() {
    if (!chained_)
        ChainEntries();
    return firstEntry_;
}

// The result is a Frame, not a number of entries: entries at 1, 12 and 30 give 30, and an empty
// cache gives 0.
void DopeSheetCache::UpdateFrameCount() {
    DopeFrame* last = FirstEntry();
    while (last && last->next)
        last = last->next;
    frameCount = last ? last->frame : 0;
}

bool DopeSheetCache::AddUser(Action* sheet) {
    return ActionUser::Push(users, sheet);
}

void DopeSheetCache::RemoveUser(const Action* sheet) {
    ActionUser::Remove(users, sheet);
}

DopeSheet* DopeSheet::DopeSheetWithOwner(ScriptObject* owner, DopeSheetCache* cache) {
    DopeSheet* sheet = new DopeSheet;
    if (!sheet)
        return nullptr;
    // `cache` must not be null. It is taken before the insertion, so the sheet has its name and
    // length when it enters the tree. Without an owner the sheet is only recorded as a user of the
    // cache, and placing it is left to the caller.
    sheet->TakeCache(cache);
    if (owner) {
        ScriptObject::InsertAction(owner, sheet);
        sheet->AddToProjectTree(false);
    }
    return sheet;
}

DopeSheet::~DopeSheet() {
    if (dopeCache)
        dopeCache->RemoveUser(this);
    if (ScriptObject* owner = GetOwner()) {
        // Modifiers of the owner may follow this sheet; binding makes them again.
        owner->ReleaseModifiers();
        // Bones still showing one of this sheet's channels must let go before the channels are
        // deleted below, or they would keep dangling pointers. Bones showing other channels are
        // left alone.
        ForEachBoneOfObject(*owner, [&](Bone* bone) {
            if (std::find(boneChannels_.begin(), boneChannels_.end(), bone->channel) !=
                boneChannels_.end()) {
                bone->channel = nullptr;
                bone->ClearFlags(ObjectFlags::Evaluated);
            }
        });
    }
    for (SkeletalChannel* channel : boneChannels_)
        delete channel;
}

// Expects a sheet that uses no cache yet, since it is not taken off a former cache's users. The
// frame count is copied once; a later recount in the cache does not reach cropEnd or length from
// here.
void DopeSheet::TakeCache(DopeSheetCache* cache) {
    dopeCache = cache;
    TakeShortcutName(*cache);
    cropEnd = cache->frameCount;
    length = cropEnd;
    cache->AddUser(this);
}

void DopeSheet::ObjectRenamed(const RenameNews& news) {
    if (&news.object != dopeCache)
        return;
    TakeShortcutName(*dopeCache);
    SetModified();
}

bool DopeSheet::IsOrRefersTo(const VeskObject* other) const {
    // Without the null check, a null `other` would match a sheet that has no cache.
    return other == this || (other && other == dopeCache);
}

int DopeSheet::GetTreeImage() const {
    return kTreeImageDopeSheet;
}

// Channels are matched by name, so bones of one name share a channel. The sheet keeps ownership;
// bones may hold the pointer because a growing vector moves only the pointers, not the channels.
SkeletalChannel* DopeSheet::BoneChannel(const Bone& bone) {
    for (SkeletalChannel* channel : boneChannels_)
        if (SameName(channel->GetName(), bone.GetName()))
            return channel;
    auto* channel = new SkeletalChannel;
    if (!channel)
        return nullptr;
    channel->SetName(bone.GetName());
    // The directions keying would give it, so that the pose values mean what they mean in the
    // pose's own channels.
    if (bone.definition) {
        channel->boneDirection = bone.definition->GetDirection();
        channel->boneRollDirection = bone.definition->GetRollDirection();
        channel->parentDirection = bone.GetParentDirection();
        channel->parentRollDirection = bone.GetParentRollDirection();
        channel->ComputeBaseMatrix();
    }
    boneChannels_.push_back(channel);
    return channel;
}

int DopeSheet::AddPoseValues(std::int16_t frame, ControlPoint& point, int firstItem, Vec3& offset) {
    // The cursor is null at first and after each reset by the cache, and evaluation then starts
    // again at the first entry.
    if (!cursor) {
        DopeFrame* first = dopeCache ? dopeCache->FirstEntry() : nullptr;
        if (!first)
            return 0;
        cursor = first;
        rememberedFrame = first->frame;
    }
    Vec3 result;
    // rememberedFrame is the Frame of the cursor's entry, not the frame last asked for, so the
    // comparison tells on which side of the cursor the wanted frame lies.
    if (rememberedFrame != frame) {
        const bool advancing = rememberedFrame < frame;
        if (advancing) {
            // Stops at the last entry before the frame. With entries at 1, 10 and 20, frame 14
            // moves the cursor from 1 to 10 and interpolates towards 20 with t = 0.4.
            while (cursor->next && cursor->next->frame < frame)
                cursor = cursor->next;
        } else {
            // Stops at the first entry met at or before the frame: going back from 20 to frame 5
            // passes 10 and ends at 1. With no earlier entry it stays on the first, whose pose
            // then serves the frames before it.
            while (cursor->previous && frame < cursor->frame)
                cursor = cursor->previous;
        }
        const Vec3 a = PoseValues(*cursor, point, firstItem);
        DopeFrame* next = cursor->next;
        // Kept as a lambda so that the next pose is looked up only in the branches that use it,
        // each of which has made sure that `next` exists.
        auto b = [&] { return PoseValues(*next, point, firstItem); };
        if (advancing) {
            if (type == kDopeHold || cursor->frame == frame)
                result = a;
            else if (next && next->frame > frame)
                result = Interpolate(*cursor, a, b(), frame);
            else
                result = next ? b() : a;
        } else {
            if (type == kDopeHold || cursor->frame >= frame || !next)
                result = a;
            else if (next->frame == frame)
                result = b();
            else
                result = Interpolate(*cursor, a, b(), frame);
        }
    } else {
        result = PoseValues(*cursor, point, firstItem);
    }
    // After frame 14 with the cursor on 10 this stores 10, so asking for 14 again takes the same
    // branch and gives the same result.
    rememberedFrame = cursor->frame;
    // Added rather than assigned, so what the caller already gathered in `offset` is kept.
    offset += result;
    return 1;
}
