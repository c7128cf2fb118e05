// The control-point modifiers of muscle animation: the offsets of one control point at a frame,
// read from the point's muscle channel in an action, or from the poses a dope sheet steps
// through.
#pragma once

#include "model/CPModifier.h"

class DopeSheet;
class MuscleChannel;

// Plays one muscle channel at the frame of its action (CPModifier::action).
class MuscleModifier : public CPModifier {
public:
    int GetKind() const override { return kModifierMuscle; }
    // Items 0-2, 3-5 or 6-8 of the channel, when any of the three has keys.
    int OffsetPosition(std::int32_t frame, ControlPoint& point, Vec3& offset) override;
    int OffsetBias1(std::int32_t frame, ControlPoint& point, Vec3& offset) override;
    int OffsetBias2(std::int32_t frame, ControlPoint& point, Vec3& offset) override;

    // Set by whoever binds it; null plays nothing.
    MuscleChannel* channel = nullptr;
};

// Follows the poses of a dope sheet. The frame comes from the object's first dope sheet, which
// binding puts in CPModifier::action.
class MuscleFrameModifier : public CPModifier {
public:
    int GetKind() const override { return kModifierMuscleFrame; }
    int OffsetPosition(std::int32_t frame, ControlPoint& point, Vec3& offset) override;
    int OffsetBias1(std::int32_t frame, ControlPoint& point, Vec3& offset) override;
    int OffsetBias2(std::int32_t frame, ControlPoint& point, Vec3& offset) override;

    // The sheet whose entries it follows; null plays nothing.
    DopeSheet* sheet = nullptr;
};
