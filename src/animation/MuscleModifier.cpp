// The two muscle modifiers: a channel's items at the action's frame, or a dope sheet's poses.
#include "animation/MuscleModifier.h"

#include "animation/Action.h"
#include "animation/DopeSheet.h"
#include "animation/MuscleChannel.h"

namespace {

// Adds three consecutive items, from `first` on, to `offset` and returns 1, or returns 0 with
// `offset` untouched when the channel is null or none of the three has keys. The three public
// overrides differ just in the `first` they pass: kMuscleInAlpha, which is 3, reads items 3, 4 and
// 5.
int AddItems(const MuscleChannel* channel, int first, std::int32_t frame, Vec3& offset) {
    if (!channel)
        return 0;
    bool keyed[3] = {};
    const auto time = static_cast<float>(frame);
    const Vec3 value(channel->GetItemValueKeyed(first, time, keyed[0]),
                     channel->GetItemValueKeyed(first + 1, time, keyed[1]),
                     channel->GetItemValueKeyed(first + 2, time, keyed[2]));
    // One keyed item is enough: the triple is then added whole, with whatever value the channel
    // gives for the unkeyed ones.
    if (!keyed[0] && !keyed[1] && !keyed[2])
        return 0;
    offset += value;
    return 1;
}

// Here the sheet needs the point itself, because its poses are not bound to one point as a muscle
// channel is. A null sheet adds nothing and returns 0.
int AddSheet(DopeSheet* sheet, int first, std::int32_t frame, ControlPoint& point, Vec3& offset) {
    return sheet ? sheet->AddPoseValues(ClampFrame(frame), point, first, offset) : 0;
}

} // namespace

int MuscleModifier::OffsetPosition(std::int32_t frame, ControlPoint&, Vec3& offset) {
    return AddItems(channel, kMuscleXTranslate, frame, offset);
}

int MuscleModifier::OffsetBias1(std::int32_t frame, ControlPoint&, Vec3& offset) {
    return AddItems(channel, kMuscleInAlpha, frame, offset);
}

int MuscleModifier::OffsetBias2(std::int32_t frame, ControlPoint&, Vec3& offset) {
    return AddItems(channel, kMuscleOutAlpha, frame, offset);
}

int MuscleFrameModifier::OffsetPosition(std::int32_t frame, ControlPoint& point, Vec3& offset) {
    return AddSheet(sheet, kMuscleXTranslate, frame, point, offset);
}

int MuscleFrameModifier::OffsetBias1(std::int32_t frame, ControlPoint& point, Vec3& offset) {
    return AddSheet(sheet, kMuscleInAlpha, frame, point, offset);
}

int MuscleFrameModifier::OffsetBias2(std::int32_t frame, ControlPoint& point, Vec3& offset) {
    return AddSheet(sheet, kMuscleOutAlpha, frame, point, offset);
}
