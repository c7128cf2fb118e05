// The scene at a frame: the time given to the placed objects' actions, the marks that tell the
// renderer what moves between frames, and the placed models' previous-position buffers.
#include "animation/ChannelItem.h"
#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/KnownCast.h"
#include "foundation/MemoryPool.h"
#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "model/TypeCodes.h"

#include <unordered_map>

namespace {

// Bounds the retries in MarkMovingObjects: constraints that wait on each other in a circle would
// keep it blocked forever.
constexpr int kMaximumPasses = 10;

template <class Visit> void ForEachPlacedObject(const Chor& scene, Visit visit) {
    for (ScriptObject* placed = ScriptObject::FirstChildObject(&scene); placed;
         placed = ScriptObject::NextSiblingObject(placed))
        visit(*placed);
}

template <class Visit> void ForEachPlacedFigure(const Chor& scene, Visit visit) {
    ForEachPlacedObject(scene, [&](ScriptObject& placed) {
        if (placed.GetTypeId() == kTypeFigure)
            visit(static_cast<Figure&>(placed));
    });
}

// The settled mark has to go as well as the moving one, since PropagateMoving does not evaluate a
// settled bone again.
void ClearMovingMarks(const Chor& scene) {
    constexpr std::uint32_t kMarks = kBoneStateLit | kBoneStateMoving | kBoneStateSettled;
    ForEachPlacedObject(scene, [](ScriptObject& placed) {
        ForEachBoneOfObject(placed, [](Bone* bone) { bone->state &= ~kMarks; });
        if (auto* figure = KnownCast<Figure>(&placed))
            figure->figureState &= ~kFigureGeometryFlagged;
    });
}

// Walks the bone's constraints: false when one's target is not yet visited; a constraint in
// effect whose target moves marks the bone moving; one whose target is gone moves nothing.
bool MarkFromConstraints(Bone& bone) {
    if (!bone.channel)
        return true;
    for (auto* constraint = dynamic_cast<Constraint*>(bone.channel->firstConstraint); constraint;
         constraint = constraint->NextConstraint()) {
        // Tested before the validity check, so that a target that is gone cannot hold the bone
        // back.
        if (constraint->IsTargetMissing(bone))
            continue;
        // A moving mark set by an earlier constraint may stay on the bone. The bone is not settled
        // yet, so a later pass goes through its constraints again.
        if (!constraint->IsTargetValid(bone))
            return false;
        if (constraint->IsActive(bone))
            bone.state |= kBoneStateMoving;
    }
    return true;
}

// One pass over siblings and their subtrees. A bone is settled before its children are visited, so
// they read its final moving mark. A blocked bone is skipped with its whole subtree, while its
// siblings still get their turn.
void PropagateMoving(Bone* first, const Bone* parent, bool placedObjects, bool& blocked) {
    for (Bone* bone = first; bone; bone = placedObjects ? ScriptObject::NextSiblingObject(bone)
                                                        : KnownCast<Bone>(bone->GetNextSibling())) {
        if (!(bone->state & kBoneStateSettled)) {
            if (!MarkFromConstraints(*bone)) {
                blocked = true;
                continue;
            }
            if (parent && (parent->state & kBoneStateMoving))
                bone->state |= kBoneStateMoving;
            bone->state |= kBoneStateSettled;
        }
        // Settled bones are descended into as well, because a child may have been blocked in an
        // earlier pass.
        PropagateMoving(bone->FirstChildBone(), bone, false, blocked);
    }
}

// Marks each placed object whose definition is used at least twice in the scene: with two objects
// on one model and a third on another, the first two get the mark. MarkMovingObjects then leaves
// their geometry unflagged.
void MarkSharedModels(const Chor& scene) {
    // Counted in one walk: a scene of many models would otherwise walk itself once per model.
    std::unordered_map<const BoneCache*, int> users;
    ForEachPlacedObject(scene, [&](ScriptObject& placed) {
        if (placed.cache)
            ++users[placed.cache];
    });
    ForEachPlacedObject(scene, [&](ScriptObject& placed) {
        placed.sceneMarks &= ~kScriptSharedModel;
        if (placed.cache && users[placed.cache] >= 2)
            placed.sceneMarks |= kScriptSharedModel;
    });
}

bool CarriesMovingFlag(const ControlPoint* point) {
    return point && (point->flags & CP_MOVING);
}

// A corner counts when it, a point stacked on it, or a spline neighbour of those moves.
bool CornerMoves(ControlPoint* corner) {
    // Starting at the position owner covers the whole stack, whichever of its members the patch
    // names as its corner.
    ControlPoint* from = corner->positionOwner ? corner->positionOwner : corner;
    for (ControlPoint* member = from; member; member = member->stackNext) {
        if (CarriesMovingFlag(member) || CarriesMovingFlag(member->prev) ||
            CarriesMovingFlag(member->next))
            return true;
    }
    return false;
}

// Works in two steps whose order matters: the control points take the state of their bone, then
// the patches are judged by the flags on those points.
void FlagMovingGeometry(Figure& figure, bool withLights) {
    ForEachBoneInTree(figure.FirstChildBone(), [&](Bone* bone) {
        SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
        if (!segment)
            return;
        const bool moves =
            (bone->state & kBoneStateMoving) || (withLights && (bone->state & kBoneStateLit));
        for (ListNode* node = segment->controlPoints; node; node = node->next) {
            if (!node->item)
                continue;
            // Both outcomes are written, because the flags persist on the points and a mark from
            // an earlier call would otherwise remain.
            if (moves)
                node->item->flags |= CP_MOVING;
            else
                node->item->flags &= ~CP_MOVING;
        }
    });
    FigureCache* model = figure.GetModel();
    // Stale patch records may name points that are gone; they are found again before drawing.
    if (!model || (model->modelFlags & kModelPatchesStale))
        return;
    ForEachPatch(model->patches.head, model->patches.count, [](Patch& patch) {
        bool moves = false;
        for (ControlPoint* corner : patch.corners)
            moves = moves || CornerMoves(corner);
        if (moves)
            patch.flags |= kPatchMoving;
        else
            patch.flags &= ~kPatchMoving;
    });
}

void ForgetFigureBuffer(Figure& figure) {
    if (!figure.previousPositions)
        return;
    // Segment definitions bound to the figure keep no pointer into the freed buffer.
    ForEachBoneInTree(figure.FirstChildBone(), [&](Bone* bone) {
        SegmentCache* segment = bone->definition ? bone->definition->AsSegmentCache() : nullptr;
        // Only a definition that points at this very buffer is cleared. One bound to another
        // figure's buffer keeps its pointer.
        if (segment && segment->previousPositions == figure.previousPositions) {
            segment->previousPositions = nullptr;
            segment->previousPositionCount = 0;
        }
    });
    GeneralFree(figure.previousPositions);
    figure.previousPositions = nullptr;
    figure.previousPositionCount = 0;
}

} // namespace

// Each object first brings its set of active actions up to date, rebinds only if that set reports
// a change, and then receives the time. The time is noted after the walk, together with the edit
// count as it stands by then.
void Chor::SetTime(float time) {
    if (IsEvaluatedAt(time))
        return;
    ForEachPlacedObject(*this, [&](ScriptObject& placed) {
        if (placed.UpdateActiveActions(time))
            placed.RebindActions();
        placed.SetActionTimes(time);
    });
    NoteEvaluatedAt(time);
}

// Time alone is not enough: a key edited at the current frame raises no new time, but a different
// edit count makes SetTime run again.
bool Chor::IsEvaluatedAt(float time) const {
    return time == lastEvaluatedTime && lastEvaluatedEdits == ChannelEditCount();
}

void Chor::NoteEvaluatedAt(float time) {
    lastEvaluatedTime = time;
    lastEvaluatedEdits = ChannelEditCount();
}

// The steps build on each other: old marks are cleared, movement is spread until nothing is
// blocked, and only then is geometry flagged from the bone states. The moved bone may be null; it
// is marked after the clearing, which would otherwise wipe its mark.
void Chor::MarkMovingObjects(Bone* moved, bool withLights) {
    ClearMovingMarks(*this);
    if (moved)
        moved->state |= kBoneStateMoving;
    ScriptObject* first = ScriptObject::FirstChildObject(this);
    bool blocked = true;
    // An object constrained to one later in the list is blocked in the first pass and can be
    // resolved in the second, once its target has been visited.
    for (int pass = 0; blocked && pass < kMaximumPasses; ++pass) {
        blocked = false;
        PropagateMoving(first, nullptr, true, blocked);
    }
    MarkBonesLitByMovingLights();
    MarkSharedModels(*this);
    ForEachPlacedFigure(*this, [&](Figure& figure) {
        // Set after the passes, so this mark stays on the figure and is not handed down to its
        // bones.
        if (figure.HasDirtyBones())
            figure.state |= kBoneStateMoving;
        // The moving flags sit on the model's own points and patches, so objects sharing a model
        // would overwrite each other's. Skipped figures keep the geometry mark cleared at the
        // start.
        if (!(figure.figureState & kFigureShaded) || (figure.sceneMarks & kScriptSharedModel))
            return;
        figure.figureState |= kFigureGeometryFlagged;
        FlagMovingGeometry(figure, withLights);
    });
}

// All or nothing: each figure gets one Vec3 per control point of its model, and if one allocation
// fails, every buffer is released and false is returned. The positions are not filled in here.
bool Chor::AllocateFigureBuffers() {
    bool allMade = true;
    ForEachPlacedFigure(*this, [&](Figure& figure) {
        ForgetFigureBuffer(figure);
        FigureCache* model = figure.GetModel();
        const std::uint32_t count = model ? model->controlPointCounter : 0;
        // A figure without a model or points simply has no buffer, which is no failure. After a
        // failed allocation the walk goes on only to drop old buffers.
        if (!allMade || count == 0)
            return;
        auto* buffer = static_cast<Vec3*>(GeneralAlloc(sizeof(Vec3) * count));
        if (!buffer) {
            allMade = false;
            return;
        }
        figure.previousPositions = buffer;
        figure.previousPositionCount = count;
    });
    if (!allMade)
        ReleaseFigureBuffers();
    return allMade;
}

void Chor::ReleaseFigureBuffers() {
    ForEachPlacedFigure(*this, [](Figure& figure) { ForgetFigureBuffer(figure); });
}
