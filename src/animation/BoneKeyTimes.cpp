// The key times Next and Previous Keyframe step a manipulated bone to.
#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "model/Bone.h"

#include <algorithm>

namespace {

Constraint* FirstConstraintOf(const SkeletalChannel& channel) {
    return dynamic_cast<Constraint*>(channel.firstConstraint);
}

} // namespace

// The greatest candidate, as the program has always stepped, not the nearest.
float SkeletalChannel::GetNextKeyTime(float time) const {
    float next = GetNextKeyFrame(time);
    for (Constraint* constraint = FirstConstraintOf(*this); constraint;
         constraint = constraint->NextConstraint())
        next = std::max(next, constraint->GetNextKeyFrame(time));
    return next;
}

float SkeletalChannel::GetPreviousKeyTime(float time) const {
    float previous = GetPrevKeyFrame(time);
    for (Constraint* constraint = FirstConstraintOf(*this); constraint;
         constraint = constraint->NextConstraint())
        previous = std::min(previous, constraint->GetPrevKeyFrame(time));
    return previous;
}

float Bone::GetNextKeyTime(float time) const {
    return channel ? channel->GetNextKeyTime(time) : time;
}

float Bone::GetPreviousKeyTime(float time) const {
    return channel ? channel->GetPreviousKeyTime(time) : time;
}
