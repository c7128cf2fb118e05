// The posed-segment mark over a bone tree.
#include "model/BoneTreeMark.h"

#include "foundation/ModeContainer.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/SegmentCache.h"

// Sets or clears one option bit on the segment definitions of a bone tree, so bones sharing a
// definition share the result; bones without a segment definition are passed over.
void SetBoneTreeMark(Bone* first, int viewMode) {
    ForEachBoneInTree(first, [viewMode](Bone* bone) {
        SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
        if (!segment)
            return;
        if (viewMode == kViewModeModeling)
            segment->options &= ~kSegmentEvaluatesModifiers;
        else
            segment->options |= kSegmentEvaluatesModifiers;
    });
}
