// The control-point modifiers of muscle animation: the offsets of one control point at the
// frame of an action, read from a muscle channel or from a recorded dope-sheet source.
//
// The channels and sources they read belong to the muscle channels and dope sheets, which are
// not part of the program yet: until they are, no modifier has a channel or a source, and a
// modifier without one contributes nothing.
#pragma once

#include "model/CPModifier.h"

class MuscleChannel;
class VeskObject;

class MuscleModifier : public CPModifier {
public:
    int OffsetPosition(std::int32_t, ControlPoint&, Vec3&) override { return 0; }
    int OffsetBias1(std::int32_t, ControlPoint&, Vec3&) override { return 0; }
    int OffsetBias2(std::int32_t, ControlPoint&, Vec3&) override { return 0; }

    // The channel of one control point; set by whoever binds it.
    MuscleChannel* channel = nullptr;
};

class MuscleFrameModifier : public CPModifier {
public:
    int OffsetPosition(std::int32_t, ControlPoint&, Vec3&) override { return 0; }
    int OffsetBias1(std::int32_t, ControlPoint&, Vec3&) override { return 0; }
    int OffsetBias2(std::int32_t, ControlPoint&, Vec3&) override { return 0; }

    VeskObject* source = nullptr;
};
