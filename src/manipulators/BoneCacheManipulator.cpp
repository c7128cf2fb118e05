// The bone-cache manipulator's handles, hit test, drawing, drags, nudge and mode switches.
#include "manipulators/BoneCacheManipulator.h"

#include "app/DirtyRects.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "foundation/Angles.h"
#include "foundation/Interrupts.h"
#include "manipulators/BoneCacheForms.h"
#include "manipulators/BoneModeManipulators.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/BoneDrawing.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Cursor ids of the handles: pivot and end share the first, the bone's line takes the second and
// the roll handle the third.
constexpr int kBoneCacheCursorRotate = 173;
constexpr int kBoneCacheCursorTranslate = 177;
constexpr int kBoneCacheCursorRoll = 256;

// How far a roll drag has turned the roll handle about the bone, in the whole degrees of the
// Roll field: the handle seen in the bone's frame at the start of the drag, measured from that
// frame's +Y as a typed roll turns it.
int RollDegreesSinceStart(const Matrix34& startFrame, const Vec3& rollHandle) {
    // A handle still on the frame's +Y gives 0. The cast drops the fraction towards zero, so 12.9
    // becomes 12 and -12.9 becomes -12.
    const Vec3 seen = startFrame.TransformPoint(rollHandle);
    return static_cast<int>(-Atan2Degrees(-seen.x, seen.y));
}

// The cache's inverse base matrix in the bone (its rest placement) made again.
void RefreshBoneRestMatrix(Bone& bone) {
    // Orientation first: the bone's transform is then made again from the updated definition.
    Bone::ComputeBaseOrientation(*bone.definition);
    bone.ComputeTransform();
}

} // namespace

// One point shared by all manipulators. It starts at the origin, and EndBoneDrag overwrites it
// through the returned reference.
Vec3& LastBonePoint() {
    static Vec3 point(0, 0, 0);
    return point;
}

BoneCacheManipulator::BoneCacheManipulator(Bone* manipulated, CVeskView* owningView)
    : BoneCacheManipulator(manipulated, owningView, 4) {
    // Four records but a count of three: the fourth stands for the bone's line and has no point of
    // its own. LayoutHandles leaves it at the origin, and HitTest returns it only when the line
    // itself is hit.
    handleCount = 3;
    const Vec3 origin(0, 0, 0);
    handles[0].Set(this, kBoneCacheCursorRotate, kBoneCachePartPivot, kPromptRotateObject, origin,
                   false);
    handles[1].Set(this, kBoneCacheCursorRotate, kBoneCachePartEnd, kPromptRotateObject, origin,
                   false);
    handles[2].Set(this, kBoneCacheCursorRoll, kBoneCachePartRoll, kPromptRollObject, origin,
                   false);
    handles[3].Set(this, kBoneCacheCursorTranslate, kBoneCachePartWhole, kPromptTranslateObject,
                   origin, false);
    LayoutHandles();
}

// Accepts a null bone: the base then gets a null definition, and Cache() answers null, which the
// handlers test before they act. The records are only allocated here, so the calling constructor
// has to set them.
BoneCacheManipulator::BoneCacheManipulator(Bone* manipulated, CVeskView* owningView,
                                           int handleRecords)
    : Manipulator(manipulated ? manipulated->definition : nullptr, owningView), bone(manipulated) {
    handles.resize(std::size_t(handleRecords));
}

BoneCache* BoneCacheManipulator::Cache() const {
    return bone ? bone->definition : nullptr;
}

FigureCache* BoneCacheManipulator::Model() const {
    BoneCache* cache = Cache();
    return cache ? dynamic_cast<FigureCache*>(cache->owner) : nullptr;
}

// The handles hold copies of the cache's points, so this has to run again after each edit.
// Otherwise HitTest and GetPivot would go on using the old places.
void BoneCacheManipulator::LayoutHandles() {
    if (BoneCache* cache = Cache()) {
        handles[0].position = cache->pivot;
        handles[1].position = cache->end;
        handles[2].position = cache->rollHandle;
    }
}

// The result is stored in the bone and not in this manipulator. Several views can edit the same
// bone, so matrix5 belongs to whichever view asked last, and HitTest and DrawHandles refresh it
// before they use it.
bool BoneCacheManipulator::UpdateHandleMatrix() const {
    const RenderInfo* context = ViewContext();
    if (!context || !bone)
        return false;
    bone->matrix5 = MultiplyMatrix(context->worldToView, bone->matrix3);
    return true;
}

// Returns the matrix as last stored, without computing it for this view.
Matrix34 BoneCacheManipulator::GetHandleMatrix() const {
    return bone ? bone->matrix5 : IdentityMatrix();
}

void BoneCacheManipulator::GetPivot(Vec3& at) const {
    at = handles[0].position;
}

HitBox* BoneCacheManipulator::HitTest(int x, int y, int pass) {
    // Lower than the depths expected of a handle, so the first hit is taken. A greater depth is
    // nearer: with the pivot at -40 and the end at -25, the end wins. On equal depths the pivot
    // stays, because the comparison is strict.
    bestDepth = -1e8f;
    currentHandle = nullptr;
    if (!UpdateHandleMatrix() || !Cache())
        return nullptr;
    const RenderInfo& context = *ViewContext();
    float depth = 0;
    for (int index : {0, 1})
        if (handles[std::size_t(index)].HitTest(context, x, y, depth) && depth > bestDepth) {
            currentHandle = &handles[std::size_t(index)];
            bestDepth = depth;
        }
    // A hit on the pivot or end settles it, even where the roll handle lies nearer to the viewer.
    if (currentHandle)
        return currentHandle;
    if (handles[2].HitTest(context, x, y, depth)) {
        bestDepth = depth;
        currentHandle = &handles[2];
    } else if (pass == 0 && bone->HitTestScreenLine(context, x, y, depth)) {
        bestDepth = depth;
        currentHandle = &handles[3];
    }
    return currentHandle;
}

void BoneCacheManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateHandleMatrix())
        return;
    DrawHandleList(*this, *context, drawFlags, [&](DisplayList& list) {
        // The context gets a pointer to the bone's own matrix, not a copy, so the drawing uses
        // what UpdateHandleMatrix has just written for this view.
        context->viewTransform = &bone->matrix5;
        DrawBone(*bone, list, drawFlags | kBoneDrawSelected);
    });
}

// Relies on the currentHandle that HitTest left behind; with none, the click starts nothing. The
// roll handle is dragged on a sphere about the pivot, the other parts through BeginBoneDrag.
void BoneCacheManipulator::OnLButtonDown(std::uint32_t, int x, int y) {
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!context || !cache || !currentHandle)
        return;
    if (currentHandle->part == kBoneCachePartRoll) {
        const Matrix34& world = bone->matrix3;
        Vec3 axis = cache->end - cache->pivot;
        world.RotateVector(axis);
        rollDrag.BeginSphere(*context, world.TransformPoint(cache->pivot), axis,
                             world.TransformPoint(cache->rollHandle), true);
        // The frame at button down is kept so that each roll step measures its angle from the same
        // start, whatever becomes of the cache's base matrix during the drag.
        baseCopy = cache->baseMatrix;
    } else {
        BeginBoneDrag(x, y);
    }
    SelectPropertyPage(kBonePositionPage);
}

void BoneCacheManipulator::BeginBoneDrag(int x, int y) {
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!context || !cache || !currentHandle)
        return;
    // This point fixes the view depth of the drag. For the whole bone it is the middle: a pivot at
    // (0, 0, 0) and an end at (0, 10, 0) give (0, 5, 0).
    Vec3 start = cache->pivot;
    if (currentHandle->part == kBoneCachePartEnd)
        start = cache->end;
    else if (currentHandle->part == kBoneCachePartWhole)
        start = (cache->pivot + cache->end) * 0.5f;
    depthDrag.Begin(*context, bone->matrix3.TransformPoint(start));
    Vec3 grabbed = depthDrag.PointAt(x, y);
    // Snapped in the same way as each later point in DragBone, so that the two can be compared
    // without a jump at the first move.
    view->SnapVectorToGrid(grabbed);
    grabbed = bone->matrix4.TransformPoint(grabbed);
    // Offsets in model space keep the bone from jumping to the mouse. With pivot (0, 0, 0) and end
    // (0, 10, 0), a grab at (0, 6, 0) stores (0, 6, 0) and (0, -4, 0). Moving to (2, 6, 0) then
    // puts the pivot at (2, 0, 0) and the end at (2, 10, 0).
    grabFromPivot = grabbed - cache->pivot;
    grabFromEnd = grabbed - cache->end;
}

void BoneCacheManipulator::DragBone(int x, int y) {
    BoneCache* cache = Cache();
    if (!cache || !currentHandle)
        return;
    Vec3 point = depthDrag.PointAt(x, y);
    view->SnapVectorToGrid(point);
    point = bone->matrix4.TransformPoint(point);
    // Leaves before anything is written, so a mouse position without a usable point keeps the bone
    // as the last step left it.
    if (!IsFinite(point))
        return;
    // Both directions have to be read before the pivot or end changes, since PlaceRollHandle needs
    // the bone as it was before this step.
    const Vec3 oldDirection = cache->end - cache->pivot;
    Vec3 rollDirection = cache->rollHandle - cache->pivot;
    rollDirection.Normalize();
    const int part = currentHandle->part;
    if (part == kBoneCachePartPivot || part == kBoneCachePartWhole)
        cache->pivot = point - grabFromPivot;
    if (part == kBoneCachePartEnd || part == kBoneCachePartWhole)
        cache->end = point - grabFromEnd;
    // A new bone has no roll worth keeping, and a pivot lying on the roll handle leaves no
    // direction to keep; both get a reset handle.
    if ((state & kBoneCacheNewBone) || cache->pivot.Equals(cache->rollHandle))
        cache->ResetRollHandle();
    else
        cache->PlaceRollHandle(oldDirection, rollDirection);
    // A segment's rest placement waits for the button up.
    if (!dynamic_cast<Segment*>(bone)) {
        Bone::ComputeBaseOrientation(*cache);
        bone->ComputeTransform();
    }
}

void BoneCacheManipulator::OnMouseMove(std::uint32_t, int x, int y, int) {
    BoneCache* cache = Cache();
    if (!cache || !currentHandle)
        return;
    const int part = currentHandle->part;
    if (part == kBoneCachePartRoll) {
        const Vec3 roll = bone->matrix4.TransformPoint(rollDrag.SpherePoint(x, y));
        if (!IsFinite(roll))
            return;
        cache->rollHandle = roll;
        cache->ShowRoll(RollDegreesSinceStart(baseCopy, roll));
    } else {
        DragBone(x, y);
        cache->FillPropertyPanel(kBonePositionPage);
    }
    // Joined bones follow the moved part before the handles are laid out and the views redrawn, so
    // the redraw shows the finished step.
    bone->UpdateChainedJoints(part);
    LayoutHandles();
    RedrawViewsAfterStep(bone);
}

void BoneCacheManipulator::OnLButtonUp(std::uint32_t, int, int) {
    // The edit is completed before the drag is reported as over.
    EndBoneDrag();
    SetDragInProgress(0);
}

void BoneCacheManipulator::EndBoneDrag() {
    BoneCache* cache = Cache();
    FigureCache* model = Model();
    if (!cache || !currentHandle)
        return;
    if (model && cache == model)
        model->modelFlags |= kModelBonePlaced;
    // Needed after every part: DragBone skips this for segments, and a roll step does not do it at
    // all.
    RefreshBoneRestMatrix(*bone);
    const int part = currentHandle->part;
    if (part == kBoneCachePartEnd || part == kBoneCachePartWhole) {
        LastBonePoint() = cache->end;
        // Children chained to this bone are joined at its end, so their rest placement depends on
        // where the end now lies.
        for (Bone* child = bone->FirstChildBone(); child; child = child->NextSiblingBone())
            if (child->definition && (child->definition->boneFlags & kBoneChained))
                RefreshBoneRestMatrix(*child);
    }
    if (part == kBoneCachePartPivot || part == kBoneCachePartWhole) {
        // The other side of the joint: when this bone is chained, moving its pivot also affects
        // the parent.
        if (cache->boneFlags & kBoneChained)
            if (Bone* parent = dynamic_cast<Bone*>(bone->GetParent()); parent && parent->definition)
                RefreshBoneRestMatrix(*parent);
        // For a whole-bone drag this replaces the end stored above with the middle of the bone. A
        // roll drag leaves the point alone.
        LastBonePoint() =
            part == kBoneCachePartPivot ? cache->pivot : (cache->pivot + cache->end) * 0.5f;
    }
    if (model)
        model->Recompute();
    if (state & kBoneCacheNewBone) {
        // Cleared at the first button up, so later drags keep the roll instead of resetting it and
        // this pass over the figures runs once.
        state &= ~kBoneCacheNewBone;
        if (model)
            for (Figure* figure : model->FigureInstances()) {
                if (figure != bone->owner)
                    RedrawViewsOfObject(figure);
                if (Bone* instance = figure->FindByCache(cache))
                    instance->ComputeTransform();
            }
    }
    cache->FillPropertyPanel(-1);
    cache->SetModified();
    MarkCacheInstancesChanged(model);
}

// Returns 0 only when there is no view context or cache. A step that is not finite still returns
// 1, with the bone unchanged.
int BoneCacheManipulator::Nudge(int commandId) {
    RenderInfo* context = ViewContext();
    BoneCache* cache = Cache();
    if (!context || !cache)
        return 0;
    Vec3 step = NudgeDirection(commandId);
    // Grid snapping takes precedence over Ctrl. Without either, a horizontal scale of 4 makes the
    // step 0.25 units, which is one pixel.
    if (GetApp().HasFlag(kAppSnapToGrid))
        step = step * context->GetGridSpacing();
    else if (!Host().IsControlDown())
        step = step * (1 / context->HorizontalScale());
    context->viewToWorld.RotateVector(step);
    if (!IsFinite(step))
        return 1;
    // All three points shift by the same step, so the bone keeps its length, direction and roll.
    cache->pivot += step;
    cache->end += step;
    cache->rollHandle += step;
    SelectPropertyPage(kBonePositionPage);
    cache->FillPropertyPanel(-1);
    cache->SetModified();
    LayoutHandles();
    RedrawViewsAfterStep(bone);
    return 1;
}

// The views are collected first and switched afterwards, so replacing manipulators cannot disturb
// the search. The body can stay out of the header because only the mode switches below use it.
template <class Make> void BoneCacheManipulator::SwitchEveryView(Make make) {
    BoneCache* cache = Cache();
    std::vector<CVeskView*> editing;
    if (view)
        editing.push_back(view);
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* each : VeskViewsOf(*document)) {
            // The cast also matches the translate, scale and rotate forms, which derive from this
            // class. This manipulator's own view is already in the list and must not be added
            // twice.
            auto* head = dynamic_cast<BoneCacheManipulator*>(each->HeadManipulator());
            if (each != view && head && head->Cache() == cache)
                editing.push_back(each);
        }
    // This manipulator may be retired by its own view below; keep what the loop needs.
    Bone* edited = bone;
    for (CVeskView* each : editing)
        each->SetManipulator(make(edited, each));
    RedrawViewsAfterStep(edited);
}

// The forms inherit these switches, so this is also the way back from a form to the plain handles.
// The lambdas capture nothing and so do not depend on this manipulator, which may be gone before
// the last view is switched.
void BoneCacheManipulator::SetStandardMode() {
    SwitchEveryView([](Bone* b, CVeskView* v) { return new BoneCacheManipulator(b, v); });
}

void BoneCacheManipulator::SetTranslateMode() {
    SwitchEveryView([](Bone* b, CVeskView* v) { return new TranslateBoneCacheManipulator(b, v); });
}

void BoneCacheManipulator::SetScaleMode() {
    SwitchEveryView([](Bone* b, CVeskView* v) { return new ScaleBoneCacheManipulator(b, v); });
}

void BoneCacheManipulator::SetRotateMode() {
    SwitchEveryView([](Bone* b, CVeskView* v) { return new RotateBoneCacheManipulator(b, v); });
}
