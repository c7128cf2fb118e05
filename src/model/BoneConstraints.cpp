// What the constraints of a bone's channel do to it at the current action time.
#include "animation/Action.h"
#include "animation/PathConstraint.h"
#include "animation/SkeletalChannel.h"
#include "model/Bone.h"

namespace {

// Answers questions about a bone's constraints by walking the siblings under its channel and
// stopping at the first match, so list order decides which path constraint is returned.
// Enforcement is read at the current action's time, or at 0 without an action; HasConstraints asks
// only whether the list has a head.
float CurrentTime(const Bone& bone) {
    return bone.currentAction ? bone.currentAction->GetTime() : 0;
}

template <class Visit> Constraint* FindConstraint(const Bone& bone, Visit matches) {
    if (!bone.channel)
        return nullptr;
    for (VeskObject* child = bone.channel->firstConstraint; child;
         child = child->GetNextSibling()) {
        auto* constraint = dynamic_cast<Constraint*>(child);
        if (constraint && matches(*constraint))
            return constraint;
    }
    return nullptr;
}

bool IsConstrainedBy(const Bone& bone, int kind) {
    float time = CurrentTime(bone);
    return FindConstraint(bone, [&](Constraint& constraint) {
               // One shared bit is enough, so a constraint with several kind bits can match
               // several kinds.
               return (constraint.GetKindCode() & kind) && constraint.IsEnforced(time);
           }) != nullptr;
}

} // namespace

bool Bone::HasConstraints() const {
    return channel && channel->firstConstraint;
}

bool Bone::IsTranslateConstrained() const {
    return IsConstrainedBy(*this, kConstraintTranslates);
}

bool Bone::IsAimConstrained() const {
    return IsConstrainedBy(*this, kConstraintAims);
}

bool Bone::IsRollConstrained() const {
    return IsConstrainedBy(*this, kConstraintRolls);
}

PathConstraint* Bone::FindActivePathConstraint() const {
    float time = CurrentTime(*this);
    // The downcast holds because the predicate accepts an object only after its own dynamic_cast
    // to PathConstraint.
    return static_cast<PathConstraint*>(FindConstraint(*this, [&](Constraint& constraint) {
        auto* path = dynamic_cast<PathConstraint*>(&constraint);
        return path && path->GetEnforcement(time) != 0;
    }));
}
