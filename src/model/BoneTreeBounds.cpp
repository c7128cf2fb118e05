// The view-space extent of a figure's bones and points.
#include "model/BoneTreeBounds.h"

#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "model/TypeCodes.h"

namespace {

// Bones and segments count; sensors, cameras and other objects hung below a figure do not.
bool IncludeInBounds(const Bone& bone) {
    const BoneCache* definition = bone.definition;
    if (!definition)
        return false;
    const int type = definition->GetTypeId();
    // The type codes are compared exactly, so a definition with any other code stays out.
    return type == kTypeBoneCache || type == kTypeSegmentCache;
}

bool DrawnAsBoundBox(const BoneCache& definition) {
    return (definition.boneFlags & kBoneDrawModeMask) == (kDrawModeBound << kBoneDrawModeShift);
}

} // namespace

// Only grows the box, so min and max must already hold a starting extent; without a segment cache
// they stay as they are.
void Segment::ExtendBounds(Vec3& min, Vec3& max) const {
    SegmentCache* segment = GetSegmentCache();
    if (!segment)
        return;
    Vec3 corners[8];
    segment->ComputeBoneBox(corners);
    ExtendBoundsByTransformedCorners(matrix5, min, max, corners);
    for (ListNode* node = segment->controlPoints; node; node = node->next) {
        ControlPoint* point = node->item;
        if (!point || (point->flags & CP_HIDDEN))
            continue;
        const SegmentCache* owner = point->segment;
        const Bone* ownerBone = owner ? owner->boundInstance : nullptr;
        // A listed point may belong to another segment, whose bound bone then supplies the view
        // matrix; this bone's matrix stands in when there is none.
        const Matrix34& toView = ownerBone ? ownerBone->matrix5 : matrix5;
        ::ExtendBounds(toView.TransformPoint(*point->GetWorldPosition()), min, max);
    }
}

void ExtendBoundsByBoneTree(Bone* first, Vec3& min, Vec3& max) {
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        // Children come before the filter, so segments below a skipped sensor or a bone without a
        // definition still count.
        ExtendBoundsByBoneTree(bone->FirstChildBone(), min, max);
        if (!IncludeInBounds(*bone))
            continue;
        auto* segment = dynamic_cast<Segment*>(bone);
        // The definition can be dereferenced here because IncludeInBounds has already turned away
        // bones without one.
        if (segment && !DrawnAsBoundBox(*bone->definition))
            segment->ExtendBounds(min, max);
        else
            bone->definition->ExtendBoundsTransformed(bone->matrix5, min, max);
    }
}
