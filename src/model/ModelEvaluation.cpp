// The evaluation of a model's figure for a view.
#include "model/ModelEvaluation.h"

#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"

namespace {

// Brings a figure's bones up to date for one view. SetEvaluationContext chooses how much to
// refresh, and EvaluateBones walks the bone tree, binding each definition to its bone, moving the
// segment counters and computing the view matrices. Since cached positions are stamped against
// those counters, this must run before they are read.
bool SameMatrixRows(const Matrix34& a, const Matrix34& b) {
    for (int row = 0; row < 3; ++row) {
        const Vec4& left = a.row[row];
        const Vec4& right = b.row[row];
        if (left.x != right.x || left.y != right.y || left.z != right.z || left.w != right.w)
            return false;
    }
    return true;
}

void EvaluateBoneChain(Bone* first, Figure* figure, const RenderInfo& context, int level) {
    for (Bone* bone = first; bone; bone = bone->NextSiblingBone()) {
        BoneCache* definition = bone->definition;
        if (definition)
            definition->boundInstance = bone;
        SegmentCache* segment = definition ? definition->AsSegmentCache() : nullptr;
        if (segment) {
            if (figure) {
                segment->modifierTable = &figure->modifierTable;
                segment->previousPositions = figure->previousPositions;
                segment->previousPositionCount = figure->previousPositionCount;
            }
            if (level == kEvaluateAll) {
                ++segment->worldGeneration;
                // The comparison must precede the copy, which would hide the change. Border points
                // are dropped only when the matrix really differs.
                if (!SameMatrixRows(bone->matrix1, segment->boneMatrix)) {
                    segment->boneMatrix = bone->matrix1;
                    if (auto* instance = dynamic_cast<Segment*>(bone))
                        instance->InvalidateBorderCPs();
                }
            }
            ++segment->screenGeneration;
        }
        bone->matrix5 = MultiplyMatrix(context.worldToView, bone->matrix3);
        bone->matrix6 = MultiplyMatrix(bone->matrix3, context.viewToWorld);
        EvaluateBoneChain(bone->FirstChildBone(), figure, context, level);
    }
}

} // namespace

void EvaluateBones(Bone* first, const RenderInfo& context, int level) {
    if (!first)
        return;
    // If the owner is not a Figure, segments keep their former modifier table and previous
    // positions, but counters and matrices are still updated.
    EvaluateBoneChain(first, dynamic_cast<Figure*>(first->owner), context, level);
}

// A forced call evaluates everything and leaves the remembered context alone, so it does not
// affect what the next unforced call compares with.
void FigureCache::SetEvaluationContext(Figure* figure, const RenderInfo* context, bool force) {
    if (!figure || !context)
        return;
    boundInstance = figure;
    int level = kEvaluateAll;
    if (!force) {
        level = context->HasFlag(kRenderViewChanged) ? kEvaluateScreen : kEvaluateNothing;
        const int commandMode = GetRenderHost().CommandMode();
        if (commandMode == kHostCommandPan || commandMode == kHostCommandZoom ||
            commandMode == kHostCommandTurn) {
            // The remembered values are not updated here, so a change of time or figure during a
            // pan, zoom or turn still brings a full evaluation afterwards.
            level = kEvaluateScreen;
        } else if (context != lastEvaluationContext ||
                   context->contextSerial != lastEvaluationSerial ||
                   context->time != lastEvaluationTime || figure != lastEvaluatedFigure) {
            level = kEvaluateAll;
            lastEvaluationContext = context;
            lastEvaluationSerial = context->contextSerial;
            lastEvaluationTime = context->time;
            lastEvaluatedFigure = figure;
        }
    }
    if (level != kEvaluateNothing)
        EvaluateBones(figure->FirstChildBone(), *context, level);
}
