// The bone manipulator's handles, hit test, drawing, matrices, nudge and mode switches.
#include "manipulators/BoneManipulator.h"

#include "animation/Action.h"
#include "animation/ChainSolver.h"
#include "animation/SkeletalChannel.h"
#include "app/DirtyRects.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "foundation/ViewProjection.h"
#include "manipulators/BoneModeManipulators.h"
#include "manipulators/SobManipulator.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/PathFigure.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/BoneDrawing.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Places a bone's handles, finds the one under the mouse, draws the bone as selected and nudges it
// by keying its channel. UpdateViewMatrix stores the bone's view matrix in bone->matrix5, which
// hit testing, drawing and the handle matrices then read, so it has to run before them for the
// view in hand. A step has a fixed order: BeginStep sets the time and channel, KeyItems writes
// through them, and RedrawAfterStep shows the result. The mode switches build another manipulator
// for the same bone and hand over to it. Chain links are read under the chain solver's mutex.
const Vec3& CachePivot(const Bone& bone) {
    static const Vec3 origin(0, 0, 0);
    return bone.definition ? bone.definition->pivot : origin;
}

// The window distance from the point to where the bone's view matrix puts `at`; a point with
// no window position is infinitely far.
float WindowDistanceToBonePoint(const RenderInfo& view, const Bone& bone, const Vec3& at, int x,
                                int y) {
    // Relies on matrix5 being current for this view; HitTest refreshes it before calling here.
    Vec3 window = bone.matrix5.TransformPoint(at);
    if (!view.ProjectViewPointFinite(window))
        return INFINITY;
    return std::hypot(window.x - float(x), window.y - float(y));
}

} // namespace

BoneManipulator::BoneManipulator(Bone* manipulated, CVeskView* owningView)
    : BoneManipulator(manipulated, owningView, 5) {
    // Five records are allocated but the count is 3, so the chain pivot and rotate records (3 and
    // 4) lie beyond it; HitTest reaches them by index.
    handleCount = 3;
    if (!bone || !bone->definition)
        return;
    const BoneCache& cache = *bone->definition;
    const bool aimed = bone->IsAimConstrained();
    handles[kRollHandle].Set(this, kCursorRoll, kBonePartRoll, kPromptRollObject, cache.rollHandle,
                             bone->IsRollConstrained());
    // This handle shares its position and aim flag with the rotate handle, as the chain pivot
    // handle shares its position with the translate handle. HitTest decides which of each pair
    // answers, and so which part the drag acts on.
    handles[kChainEndHandle].Set(this, kCursorRotate, kBonePartChainEnd, kPromptRotateObject,
                                 cache.end, aimed);
    handles[kTranslateHandle].Set(this, kCursorTranslate, kBonePartTranslate,
                                  kPromptTranslateObject, cache.pivot,
                                  bone->IsTranslateConstrained());
    handles[kChainPivotHandle].Set(this, kCursorRotate, kBonePartChainPivot, kPromptRotateObject,
                                   cache.pivot, false);
    handles[kRotateHandle].Set(this, kCursorRotate, kBonePartRotate, kPromptRotateObject, cache.end,
                               aimed);
}

BoneManipulator::BoneManipulator(Bone* manipulated, CVeskView* owningView, int handleRecords)
    : Manipulator(manipulated ? manipulated->channel : nullptr, owningView), bone(manipulated) {
    handles.resize(std::size_t(handleRecords));
    if (!bone)
        return;
    inChain = bone->IsInChain();
    // Kept false outside a chain, so a set flag always implies inChain.
    chainConstrained = inChain && bone->IsChainConstrained();
}

// The method is const, yet it writes to the bone. The matrix belongs to the bone and not to the
// manipulator, so a result computed for one view is overwritten when another view computes its
// own.
bool BoneManipulator::UpdateViewMatrix() const {
    const RenderInfo* context = ViewContext();
    if (!context || !bone)
        return false;
    bone->matrix5 = MultiplyMatrix(context->worldToView, bone->matrix3);
    return true;
}

HitBox* BoneManipulator::HitTest(int x, int y, int pass) {
    // Reset before the early return, so that a miss leaves no handle or depth from an earlier
    // test.
    bestDepth = -1e8f;
    currentHandle = nullptr;
    if (!UpdateViewMatrix() || !bone->definition)
        return nullptr;
    const RenderInfo& context = *ViewContext();
    const bool freeChain = inChain && !chainConstrained;
    bool chainTop = false;
    {
        // The lock covers only the walk through the links; the hit tests below run without it.
        std::lock_guard lock(ChainSolver::Get().Mutex());
        chainTop = bone->chainLink && bone->chainLink->end && bone->chainLink->end->root == bone;
    }
    float depth = 0;
    auto hits = [&](int index) {
        return handles[std::size_t(index)].HitTest(context, x, y, depth);
    };
    HitBox* found = nullptr;
    // The rotate record serves as the hit area for both end handles. On an unconstrained chain
    // bone, a hit there returns the chain end handle, whose part is 5, instead of the rotate
    // handle, whose part is 1.
    if (hits(kRotateHandle)) {
        found = &handles[freeChain ? kChainEndHandle : kRotateHandle];
    } else if (freeChain && !chainTop && hits(kChainPivotHandle)) {
        found = &handles[kChainPivotHandle];
    } else if (pass == 0) {
        // A chain bone below the top gets no translate handle, since its place follows from the
        // chain.
        if ((!inChain || chainTop) && hits(kTranslateHandle)) {
            found = &handles[kTranslateHandle];
        } else if (hits(kRollHandle)) {
            found = &handles[kRollHandle];
        } else if (bone->HitTestScreenLine(context, x, y, depth)) {
            const float toPivot =
                WindowDistanceToBonePoint(context, *bone, CachePivot(*bone), x, y);
            const float toEnd =
                WindowDistanceToBonePoint(context, *bone, bone->definition->end, x, y);
            // A hit on the line goes to the nearer end. With the pivot at x 100 and the end at x
            // 200 on one row, a click at 130 compares 30 with 70 and takes the pivot, which only
            // an unconstrained chain answers. A tie goes to the end, as do two points without a
            // window position, both being infinitely far.
            if (toPivot < toEnd) {
                if (freeChain && !handles[kChainPivotHandle].IsPassive())
                    found = &handles[kChainPivotHandle];
            } else if (freeChain) {
                if (!handles[kChainEndHandle].IsPassive())
                    found = &handles[kChainEndHandle];
            } else if (!handles[kRotateHandle].IsPassive()) {
                found = &handles[kRotateHandle];
            }
        }
    }
    if (found)
        bestDepth = depth;
    currentHandle = found;
    return found;
}

void BoneManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateViewMatrix())
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        // The pointer may be left set here, because DrawHandleList puts the previous transform
        // back.
        context->viewTransform = &bone->matrix5;
        DrawBone(*bone, list, drawFlags | kBoneDrawSelected);
    });
}

// Returns the matrix as last stored, without refreshing it for the current view.
Matrix34 BoneManipulator::GetHandleMatrix() const {
    return bone ? bone->matrix5 : IdentityMatrix();
}

Matrix34 BoneManipulator::GetAxisMatrix() const {
    if (!bone)
        return IdentityMatrix();
    return bone->matrix5 * bone->GetParentTransform() * bone->restMatrix;
}

// The result is in world space and needs no view. A bone without a definition gives the place its
// own origin maps to.
void BoneManipulator::GetPivot(Vec3& at) const {
    at = bone ? bone->matrix3.TransformPoint(CachePivot(*bone)) : Vec3(0, 0, 0);
}

void BoneManipulator::Refresh() {
    RenderInfo* context = ViewContext();
    if (!context || !bone || !view)
        return;
    Bone* drawn = bone;
    if (inChain) {
        std::lock_guard lock(ChainSolver::Get().Mutex());
        // Falls back to the bone itself when the link, its end or the root is null.
        if (bone->chainLink && bone->chainLink->end && bone->chainLink->end->root)
            drawn = bone->chainLink->end->root;
    }
    context->Render(drawn, 1, RenderKind::kStill);
    view->PresentWhole();
}

void BoneManipulator::SetStandardMode() {
    Manipulator* standard = nullptr;
    // The type id is checked first because the static_cast has no check of its own. A null bone
    // fails both tests and ends in the plain manipulator.
    if (bone && bone->GetTypeId() == kTypePathFigure)
        standard = new PathManipulator(static_cast<PathFigure*>(bone), view);
    else if (auto* sceneObject = dynamic_cast<ScriptObject*>(bone))
        standard = new SobManipulator(sceneObject, view);
    else
        standard = new BoneManipulator(bone, view);
    SwitchTo(standard, bone);
}

void BoneManipulator::SetTranslateMode() {
    const bool worldSpace = GetApp().HasFlag(kAppWorldSpace);
    SwitchTo(new TranslateBoneManipulator(bone, view, worldSpace ? 1 : 0), bone);
}

void BoneManipulator::SetScaleMode() {
    SwitchTo(new ScaleBoneManipulator(bone, view), bone);
}

void BoneManipulator::SetRotateMode() {
    SwitchTo(new RotateBoneManipulator(bone, view), bone);
}

// ---- the shared parts of every bone drag step

void BoneManipulator::BeginStep(int chorKeys) {
    // Read once per step, so that all items of the step land on the same time.
    time = Host().Workspace().GetCurrentFrameTime();
    channel = bone ? bone->GetOrCreateChannel(time, chorKeys != 0, false) : nullptr;
}

bool BoneManipulator::KeyItems(int first, const float* values, int count) {
    if (!channel)
        return false;
    // Every value is checked before the first is keyed: (1, NaN, 3) leaves all three items alone
    // instead of moving X only.
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    for (int i = 0; i < count; ++i)
        channel->SetItemKey(first + i, time, values[i]);
    return true;
}

void BoneManipulator::RedrawAfterStep() {
    // Dereferences the bone, so a step must have checked it for null before ending here.
    MarkFiguresWithDirtyBones(*bone);
    RedrawViewsAfterKeying(bone);
}

float BoneManipulator::TranslationScale() const {
    const float factor = bone && bone->currentAction ? bone->currentAction->scaleFactor : 1.0f;
    return factor != 0 && std::isfinite(factor) ? factor : 1.0f;
}

Vec3 BoneManipulator::WorldVectorToRestFrame(Vec3 v) const {
    if (const Bone* parent = dynamic_cast<const Bone*>(bone->GetParent()))
        parent->matrix4.RotateVector(v);
    // The transpose undoes the rest rotation, which holds only while that matrix is a pure
    // rotation. The parent's turn must be applied first; without a bone as parent it is skipped.
    TransformVector(v, Mat3::FromMatrix34(bone->restMatrix).Transposed(), v);
    return v;
}

Vec3 BoneManipulator::WorldPointToRestFrame(const Vec3& point) const {
    Vec3 p = point;
    if (const Bone* parent = dynamic_cast<const Bone*>(bone->GetParent()))
        p = parent->matrix4.TransformPoint(p);
    return bone->restMatrix.InverseRigid().TransformPoint(p) - bone->translate;
}

int BoneManipulator::Nudge(int commandId) {
    RenderInfo* context = ViewContext();
    if (!context || !bone)
        return 0;
    BeginStep(context->GetDocumentKind() == kDocumentChoreography);
    Vec3 step = NudgeDirection(commandId);
    if (!GetApp().HasFlag(kAppSnapToGrid)) {
        // Dividing by the scale turns a pixel into world units: at 4 pixels per unit the step is
        // 0.25. With grid snapping on, Ctrl has no effect.
        if (!Host().IsControlDown())
            step = step * (1 / context->HorizontalScale());
    } else {
        step = step * context->GetGridSpacing();
    }
    context->viewToWorld.RotateVector(step);
    step = WorldVectorToRestFrame(step);
    // The bone's translation already includes the action's scale, while keys do not: at scale 2, a
    // translation of 10 and a step of 4 key 7.
    const Vec3 t = (bone->translate + step) * (1 / TranslationScale());
    const float values[3] = {t.x, t.y, t.z};
    // Still returns 1 when nothing could be keyed; 0 means there was no view context or bone. Past
    // this point the channel is known not to be null.
    if (!KeyItems(kItemXTranslate, values, 3))
        return 1;
    channel->FillPropertyPanel(kBoneTranslatePage);
    RedrawAfterStep();
    return 1;
}
