// Keying muscle motion: finding or making a control point's channel and keying its bias
// triples or, for a list of points, its position offset, with the point's modifier bound to
// the channel so that the keys show at once.
#include "animation/MuscleChannel.h"

#include "animation/Action.h"
#include "animation/MuscleModifier.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/PointFrames.h"

namespace {

constexpr int kTypeChorAction = 46;

MuscleChannelContainer* LastContainer(VeskObject* object) {
    MuscleChannelContainer* last = nullptr;
    for (VeskObject* child = object->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == MuscleChannelContainer::kTypeId)
            last = static_cast<MuscleChannelContainer*>(child);
    return last;
}

// The point whose modifier plays a channel: its position moves the whole stack, so a channel
// with position keys drives the stack's head; one without drives the point itself.
ControlPoint* ModifiedPoint(ControlPoint* point, const MuscleChannel& channel) {
    return channel.HasPositionKeys() ? point->StackHead() : point;
}

void BindModifier(ControlPoint* point, MuscleChannel* channel, Action* action) {
    auto* modifier = static_cast<MuscleModifier*>(point->GetModifier(kModifierMuscle, nullptr));
    if (!modifier)
        return;
    modifier->channel = channel;
    modifier->action = action;
}

void MoveActionTo(Action* action, float frame) {
    action->SetActionTime(frame);
    action->GrowToFrame(frame);
}

// True when a member of the point's stack before it is in the list too: the stack is keyed
// through that member.
bool StackedBehindListed(const ControlPoint* point) {
    for (const ControlPoint* above = point->stackPrev; above; above = above->stackPrev)
        if (above->flags & CP_IN_LIST)
            return true;
    return false;
}

} // namespace

MuscleChannel* FindOrCreateChannel(VeskObject* object, const ControlPoint& point, Action* action) {
    if (MuscleChannel* found = FindMuscleChannel(object, point))
        return found;
    MuscleChannelContainer* container = LastContainer(object);
    if (!container) {
        container = new MuscleChannelContainer;
        if (!container)
            return nullptr;
        VeskObject* holder = action && action->GetTypeId() == kTypeChorAction ? action : object;
        holder->InsertFirstChild(container);
        container->AddToProjectTree(false);
    }
    const auto cpid = static_cast<std::int32_t>(point.cpid);
    if (MuscleChannel* found = container->FindChannel(cpid))
        return found;
    MuscleChannel* channel = new MuscleChannel(cpid);
    if (!channel)
        return nullptr;
    container->AppendChild(channel);
    channel->AddToProjectTree(false);
    return channel;
}

void SetMuscleKeys(VeskObject* object, ControlPoint* point, const Vec3& inBias, const Vec3& outBias,
                   float frame, Action* action) {
    MuscleChannel* channel = FindOrCreateChannel(object, *point, action);
    if (!channel)
        return;
    BindModifier(ModifiedPoint(point, *channel), channel, action);
    MoveActionTo(action, frame);
    const float values[6] = {inBias.x, inBias.y, inBias.z, outBias.x, outBias.y, outBias.z};
    for (int i = 0; i < 6; ++i)
        if (!channel->SetItemKey(kMuscleInAlpha + i, frame, values[i]))
            return;
}

void SetMuscleKeysForList(VeskObject* object, ListNode* list, const Vec3& offset, float frame,
                          Action* action, bool toBoneFrame) {
    for (ListNode* node = list; node; node = node->next) {
        ControlPoint* point = node->item;
        if (!point || StackedBehindListed(point))
            continue;
        ControlPoint* head = point->StackHead();
        if (head->IsHook())
            continue;
        MuscleChannel* channel = FindOrCreateChannel(object, *head, action);
        if (!channel)
            return;
        BindModifier(head, channel, action);
        MoveActionTo(action, frame);
        Vec3 value = offset;
        if (toBoneFrame) {
            SegmentFromPosed(*head).RotateVector(value);
            value.x += channel->GetItemValueOr(kMuscleXTranslate, frame, 0);
            value.y += channel->GetItemValueOr(kMuscleXTranslate + 1, frame, 0);
            value.z += channel->GetItemValueOr(kMuscleXTranslate + 2, frame, 0);
        }
        const float values[3] = {value.x, value.y, value.z};
        for (int i = 0; i < 3; ++i)
            if (!channel->SetItemKey(kMuscleXTranslate + i, frame, values[i]))
                return;
    }
}
