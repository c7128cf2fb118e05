// A control-point group's transforms and bias in muscle mode: the moved positions and the new
// bias written as muscle keys into an action instead of into the model.
#include "animation/GroupMuscleKeys.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/MuscleChannel.h"
#include "animation/MuscleModifier.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"

namespace {

// A listed point whose stack has a listed member above it is keyed through that member.
bool KeyedThroughListedPointAbove(const ControlPoint& point) {
    // In a stack A, B, C with B and C listed, C finds B above it and is passed over, while B finds
    // none, so the stack is keyed once.
    for (const ControlPoint* above = point.stackPrev; above; above = above->stackPrev)
        if (above->flags & CP_IN_LIST)
            return true;
    return false;
}

// Keys every stack of the group once on its head: its posed position taken through `change`
// (world space) becomes an offset in the head's bone frame.
void KeyTransformedStacks(GroupObject& group, const Matrix34& change, bool scaleOnly,
                          const Vec3& factors, Action* action, int frame) {
    VeskObject* owner = GroupMuscleKeyOwner(action);
    if (!owner)
        return;
    // The w column holds the translation of the group's transform, so the pivot is the group's
    // origin in world space.
    const Vec3 pivot(group.transform.row[0].w, group.transform.row[1].w, group.transform.row[2].w);
    for (ListNode* node = group.controlPoints; node; node = node->next) {
        if (KeyedThroughListedPointAbove(*node->item))
            continue;
        ControlPoint* head = node->item->StackHead();
        const Vec3 world = head->PosedPosition();
        // Scaling works on the distance from the pivot along each world axis: with the pivot at x
        // 2, the point at x 5 and a factor of 2, the point moves to 2 + 3 * 2 = 8, and an offset
        // of 3 is keyed.
        const Vec3 moved = scaleOnly ? pivot + Vec3((world.x - pivot.x) * factors.x,
                                                    (world.y - pivot.y) * factors.y,
                                                    (world.z - pivot.z) * factors.z)
                                     : change.TransformPoint(world);
        // A local list holding just the head, so that the list function keys this one point and
        // not the whole group.
        ListNode only;
        only.item = head;
        SetMuscleKeysForList(owner, &only, moved - world, float(frame), action, true);
    }
}

float& TripleComponent(Vec3& triple, int component) {
    return component == 0 ? triple.x : component == 1 ? triple.y : triple.z;
}

} // namespace

VeskObject* GroupMuscleKeyOwner(Action* action) {
    if (!action)
        return nullptr;
    return action->cache ? static_cast<VeskObject*>(action->cache) : action;
}

void GroupObject::ScaleMuscleKeys(const Vec3& factors, Action* action, int frame) {
    const Matrix34& g = transform;
    // True when the group's axes coincide with the world axes at unit length. Its factors then
    // apply directly to world coordinates.
    const bool unturned = g.row[0].x == 1 && g.row[0].y == 0 && g.row[0].z == 0 &&
                          Vec3(g.row[1].x, g.row[1].y, g.row[1].z).Equals(Vec3(0, 1, 0)) &&
                          Vec3(g.row[2].x, g.row[2].y, g.row[2].z).Equals(Vec3(0, 0, 1));
    const bool uniform = factors.x == factors.y && factors.y == factors.z;
    // Read from right to left: world space into the group's space, scaling there, then back to
    // world space.
    const Matrix34 change =
        MultiplyMatrix(transform, MultiplyMatrix(ScaleMatrix(factors), GetInverseMatrix()));
    // Uniform factors allow the direct way even for a turned group, since scaling equally in all
    // directions gives the same result along any axes. Only uneven factors on a turned group need
    // the full matrix.
    KeyTransformedStacks(*this, change, unturned || uniform, factors, action, frame);
}

void GroupObject::RotateMuscleKeys(const Matrix34& rotation, Action* action, int frame) {
    // The turn happens about the group's own origin and axes. The unit factors in the call below
    // are not read, because scaleOnly is false.
    const Matrix34 change = MultiplyMatrix(transform, MultiplyMatrix(rotation, GetInverseMatrix()));
    KeyTransformedStacks(*this, change, false, Vec3(1, 1, 1), action, frame);
}

void KeyGroupMuscleBias(GroupObject& group, int component, float value, Action* action) {
    VeskObject* owner = GroupMuscleKeyOwner(action);
    auto* model = dynamic_cast<FigureCache*>(group.GetParent());
    if (!owner)
        return;
    {
        // Without a FigureCache as parent this is false, so the out side and bias2 become the
        // primary ones.
        const bool firstIsPrimary = model && (model->modelFlags & kModelSplinePicking);
        // Relies on the three bias items of each side being numbered in a row, in the order
        // TripleComponent uses. Component 1 with the flag set gives kMuscleInAlpha + 1 here and
        // kMuscleOutAlpha + 1 for the other side.
        const int primaryItem = (firstIsPrimary ? kMuscleInAlpha : kMuscleOutAlpha) + component;
        const int otherItem = (firstIsPrimary ? kMuscleOutAlpha : kMuscleInAlpha) + component;
        const float frame = action->GetTime();
        for (ListNode* node = group.controlPoints; node; node = node->next) {
            ControlPoint& point = *node->item;
            MuscleChannel* channel = FindOrCreateChannel(owner, point, action);
            // A channel that cannot be made stops the whole setting.
            if (!channel)
                return;
            // A muscle modifier already on the point is directed to the channel and action being
            // keyed.
            if (auto* modifier =
                    dynamic_cast<MuscleModifier*>(point.GetModifier(kModifierMuscle, nullptr))) {
                modifier->channel = channel;
                modifier->action = action;
            }
            Vec3& primary = firstIsPrimary ? point.bias1 : point.bias2;
            Vec3& other = firstIsPrimary ? point.bias2 : point.bias1;
            // The key holds a difference and the stored bias stays untouched: a stored 10 and a
            // wanted 25 give a key of 15.
            if (!channel->SetItemKey(primaryItem, frame,
                                     value - TripleComponent(primary, component)))
                return;
            if ((point.flags & CP_SMOOTH) &&
                !channel->SetItemKey(otherItem, frame, value - TripleComponent(other, component)))
                return;
        }
    }
    group.InvalidateCPs(0);
    if (model)
        model->SetModified();
}
