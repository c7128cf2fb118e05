// The per-frame walk over a bone hierarchy: each bone's channels, then its constraints, then
// its matrices, parents before children, repeated while a constraint waits for its target.
#include "animation/FigureUpdate.h"

#include "animation/Constraint.h"
#include "animation/SkeletalChannel.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "foundation/StringMessages.h"
#include "model/Figure.h"
#include "model/Segment.h"
#include "platform/UserInterfaceThread.h"
#include "platform/ids/AnimationStringIds.h"

namespace {

// Brings a chain of bones and their descendants to their current pose, repeating the walk while a
// constraint has to wait. UpdateChain evaluates a bone, applies its constraints, composes its
// matrices and only then descends, so children find their parent's matrices ready. Progress is
// kept in state bits on the bones, which let later passes skip finished work and must be cleared
// before a new run. ApplyConstraintsAndReport wraps the run and shows messages on the
// user-interface thread only.
constexpr int kMaximumPasses = 10;
constexpr std::uint32_t kPassMarks =
    kBoneStateWorldChanged | kBoneStateEvaluated | kBoneStateSettled;

// The walk along a scene's placed objects passes over rotoscopes and other children among
// them; inside a bone hierarchy it ends at the first sibling that is not a bone.
Bone* NextInWalk(const Bone& bone, bool placedObjects) {
    return placedObjects ? ScriptObject::NextSiblingObject(&bone) : bone.NextSiblingBone();
}

bool WalksPlacedObjects(const Bone& first) {
    // The parent of the first bone decides for the whole chain, so callers ask once before the
    // loop.
    return dynamic_cast<const Chor*>(first.GetParent()) != nullptr;
}

bool SamePose(const Bone& bone) {
    return bone.translate.Equals(bone.lastTranslate) && bone.scale.Equals(bone.lastScale) &&
           bone.orient.Equals(bone.lastOrient) && bone.roll == bone.lastRoll;
}

// Must follow each recomputation that SamePose triggered; otherwise the bone would count as
// changed again the next time it is compared.
void KeepPose(Bone& bone) {
    bone.lastTranslate = bone.translate;
    bone.lastScale = bone.scale;
    bone.lastOrient = bone.orient;
    bone.lastRoll = bone.roll;
}

// The owning figure itself is exempt, as are bones without an owner. With `animate` true no bone
// takes this path.
bool IsInRestOnlyFigure(const Bone& bone, bool animate) {
    return !animate && bone.owner && bone.owner != &bone &&
           (bone.owner->sceneMarks & kScriptDocumentFigure);
}

// Applies the bone's constraints in list order; false when one had to wait for its target.
bool ApplyConstraints(Bone& bone) {
    // The channel is used without a null test, so UpdateChain asks HasConstraints before coming
    // here.
    auto* constraint = dynamic_cast<Constraint*>(bone.channel->firstConstraint);
    while (constraint) {
        Constraint* next = nullptr;
        // Apply also names the constraint to go on with. A false answer leaves the rest of the
        // list unapplied in this pass.
        if (!constraint->Apply(bone, next))
            return false;
        constraint = next;
    }
    return true;
}

// Recomputes the bone's matrices from its pose when the pose or the parent's world matrix
// changed, and settles the bone.
void ComposeMatrices(Bone& bone, const Bone* parent, const Matrix34& parentWorld,
                     const Matrix34& parentInverse) {
    if (SamePose(bone)) {
        bone.state &= ~kBoneStateLocalChanged;
    } else {
        KeepPose(bone);
        bone.matrix1 = bone.ComputeTransforms(bone.matrix2);
        bone.state |= kBoneStateLocalChanged;
        if (auto* segment = dynamic_cast<Segment*>(&bone))
            segment->InvalidateBorderCPs();
    }
    // The parent's world-changed mark outlives the pass that set it. If the parent moves and
    // settles in pass 1 while this bone waits, pass 2 skips the parent's work but the mark still
    // makes this bone recompute.
    const bool parentMoved = parent && (parent->state & kBoneStateWorldChanged);
    if ((bone.state & kBoneStateLocalChanged) || parentMoved) {
        bone.matrix3 = parentWorld * bone.matrix1;
        // The inverses multiply in the opposite order to the line above, since the inverse of a
        // product is the product of the inverses reversed.
        bone.matrix4 = bone.matrix2 * parentInverse;
        bone.state |= kBoneStateWorldChanged;
    }
    bone.state |= kBoneStateSettled | kBoneStateEvaluated;
}

void UpdateChain(Bone* first, const Bone* parent, const Matrix34& parentWorld,
                 const Matrix34& parentInverse, bool animate, bool& blocked,
                 const RenderInfo* context) {
    const bool placedObjects = first && WalksPlacedObjects(*first);
    for (Bone* bone = first; bone; bone = NextInWalk(*bone, placedObjects)) {
        if (IsInRestOnlyFigure(*bone, animate)) {
            // In the rest pose the bone adds no transform of its own and takes over both parent
            // matrices as they are. This branch does not look at the settled mark, so it runs
            // again in each pass.
            bone->SetRestPose();
            if (!SamePose(*bone)) {
                KeepPose(*bone);
                bone->matrix3 = parentWorld;
                bone->matrix4 = parentInverse;
                bone->state |= kBoneStateWorldChanged;
            }
            bone->state |= kBoneStateSettled | kBoneStateEvaluated;
        } else if (!(bone->state & kBoneStateSettled)) {
            // Read before EvaluateChannels and used for both steps below: a bone that arrives
            // already evaluated but not settled skips channels and constraints and only has its
            // matrices composed.
            const bool evaluated = (bone->state & kBoneStateEvaluated) != 0;
            if (!evaluated)
                bone->EvaluateChannels();
            bool waiting = false;
            if (!evaluated && bone->HasConstraints())
                waiting = !ApplyConstraints(*bone);
            // A waiting bone gets no settled mark here, so a later pass comes back to it. The loop
            // still goes on to its siblings, one of which may be the awaited target.
            if (waiting)
                blocked = true;
            else
                ComposeMatrices(*bone, parent, parentWorld, parentInverse);
        }
        if (auto* figure = dynamic_cast<Figure*>(bone);
            figure && (figure->figureState & kFigureModelChanged)) {
            figure->figureState &= ~kFigureModelChanged;
            figure->UpdateTransforms();
        }
        Bone* child = bone->FirstChildBone();
        // Children need this bone's final matrices, so a waiting bone holds back its whole
        // subtree. A bone settled in an earlier pass is still descended into, which gives its
        // blocked descendants another try.
        if ((bone->state & kBoneStateSettled) && child)
            UpdateChain(child, bone, bone->matrix3, bone->matrix4, animate, blocked, context);
        // A final render traces rays through each settled figure's patches as posed now.
        if (auto* figure = dynamic_cast<Figure*>(bone);
            figure && context && (bone->state & kBoneStateSettled))
            figure->FindPatchesAndRayBounds(*context);
    }
}

} // namespace

void ClearPassMarks(Bone* first) {
    const bool placedObjects = first && WalksPlacedObjects(*first);
    for (Bone* bone = first; bone; bone = NextInWalk(*bone, placedObjects)) {
        bone->state &= ~kPassMarks;
        ForEachBoneInTree(bone->FirstChildBone(), [](Bone* below) { below->state &= ~kPassMarks; });
    }
}

void UpdateBonePass(Bone* first, const Matrix34& parentWorld, const Matrix34& parentInverse,
                    bool animate, bool& blocked, const RenderInfo* context) {
    // With no parent bone, the top level has no world-changed mark to consult: there only a
    // changed pose leads to new matrices, not a different `parentWorld` alone.
    UpdateChain(first, nullptr, parentWorld, parentInverse, animate, blocked, context);
}

ConstraintStatus ApplyConstraintsIteratively(Bone* first, bool animate, const RenderInfo* context,
                                             int* passes) {
    // Cleared once before the loop and not between passes, because the settled marks are what
    // carries progress from one pass to the next.
    ClearPassMarks(first);
    const Matrix34 identity = IdentityMatrix();
    bool blocked = false;
    int pass = 0;
    do {
        blocked = false;
        UpdateBonePass(first, identity, identity, animate, blocked, context);
        // A bone blocked in pass 1 that gets through in pass 2 ends the loop with a count of 2 and
        // Settled; one still blocked in pass 10 gives Circular.
        ++pass;
    } while (blocked && pass < kMaximumPasses);
    if (passes)
        *passes = pass;
    return blocked ? ConstraintStatus::Circular : ConstraintStatus::Settled;
}

std::vector<String> TakeMissingTargetReports(Bone* first) {
    std::vector<String> lines;
    auto take = [&lines](Bone* bone) {
        if (!bone->HasConstraints())
            return;
        std::vector<String> targets;
        for (auto* constraint = dynamic_cast<Constraint*>(bone->channel->firstConstraint);
             constraint; constraint = constraint->NextConstraint())
            constraint->TakeMissingTargets(*bone, targets);
        for (const String& target : targets) {
            String line = FormatString1(LoadStringCopy(kStringConstraintTargetMissing), target);
            // FormatString1 takes a single argument, the target, so the bone's name is put in
            // separately.
            line.ReplaceAll("%2", bone->GetName());
            lines.push_back(line);
        }
    };
    const bool placedObjects = first && WalksPlacedObjects(*first);
    for (Bone* bone = first; bone; bone = NextInWalk(*bone, placedObjects)) {
        take(bone);
        ForEachBoneInTree(bone->FirstChildBone(), take);
    }
    return lines;
}

ConstraintStatus ApplyConstraintsAndReport(Bone* first, bool animate, const RenderInfo* context) {
    ConstraintStatus status = ApplyConstraintsIteratively(first, animate, context);
    // Returning before the reports are taken keeps them for a later call on the user-interface
    // thread, since taking them counts them as reported.
    if (!IsUserInterfaceThread())
        return status;
    if (status == ConstraintStatus::Circular)
        ShowMessageById(kStringCircularConstraint, 0);
    std::vector<String> missing = TakeMissingTargetReports(first);
    if (!missing.empty()) {
        String text = missing.front();
        for (std::size_t at = 1; at < missing.size(); ++at)
            text.Append("\n").Append(missing[at]);
        ShowMessage(text, 0);
    }
    return status;
}
