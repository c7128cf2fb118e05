// The scene-object and path manipulators: their handle tables, the box size rule, hit tests and
// drawing. Their drags are the bone manipulator's.
#include "manipulators/SobManipulator.h"

#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/Light.h"
#include "choreography/LightCache.h"
#include "choreography/ScriptObject.h"
#include "display/DisplayList.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "model/BoneCache.h"
#include "model/PathFigure.h"
#include "model/Segment.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/BoneDrawing.h"
#include "render/interactive/ViewRays.h"
#include "shell/core/CVeskView.h"
#include "shell/core/WindowCoordinates.h"

#include <cstring>
#include <memory>

namespace {

// Eight corners, then the end, the roll and the pivot handle.
constexpr int kSobHandleCount = 11;
// Eight corners and the centre.
constexpr int kPathHandleCount = 9;
constexpr int kCameraTypeId = 19;
constexpr int kLightTypeId = 20;
// The box diagonal over this many pixels per handle size shows the corners: a cube's diagonal
// is sqrt(3) times its side, so a side of about five handle sizes.
constexpr float kBoxDiagonalPerHandleSize = 8.66025f;

// A display list of the view's driver in line mode, coloured for drawing or erasing.
std::unique_ptr<DisplayList> NewHandleList(RenderInfo& context, std::uint32_t drawFlags,
                                           GAObjectRef& colour) {
    // The result is null without a driver or when the driver makes no list, and callers then draw
    // nothing.
    GADriver* driver = GetApp().Driver;
    std::unique_ptr<DisplayList> list(driver ? driver->NewDisplayList(&context, 0) : nullptr);
    if (!list)
        return list;
    list->BeginLines();
    std::uint8_t bytes[4];
    // Erasing is drawing the same lines again in the background colour.
    const int item = (drawFlags & kDrawErase) ? kSchemeBackground : kSchemeManipulators;
    std::memcpy(bytes, &SchemeItemTable()[item].colour, sizeof bytes);
    colour.SetColorBytes(bytes);
    // The list gets the address of the caller's colour. Both callers declare the colour before the
    // list, so it is destroyed after it; keep that order.
    list->SetColor(&colour);
    return list;
}

} // namespace

// The delegated constructor runs first and fits the box, so the end, roll and pivot positions are
// read from a definition that is already up to date.
SobManipulator::SobManipulator(ScriptObject* sceneObject, CVeskView* owningView)
    : SobManipulator(sceneObject, owningView, kSobHandleCount) {
    if (!bone || !bone->definition)
        return;
    const BoneCache& cache = *bone->definition;
    handles[kEndHandle].Set(this, kCursorRotate, kBonePartRotate, kPromptRotateObject, cache.end,
                            false);
    handles[kRollObjectHandle].Set(this, kCursorRoll, kBonePartRoll, kPromptRollObject,
                                   cache.rollHandle, false);
    handles[kPivotHandle].Set(this, kCursorTranslate, kBonePartTranslate, kPromptTranslateObject,
                              cache.pivot, false);
}

// Shared by both kinds of object: it sets only the eight corners, which each has at the same
// indices, and leaves the handles after them to the caller.
SobManipulator::SobManipulator(ScriptObject* sceneObject, CVeskView* owningView, int handleRecords)
    : BoneManipulator(sceneObject, owningView, handleRecords) {
    object = sceneObject;
    handleCount = handleRecords;
    if (!bone)
        return;
    // A figure fits its box around its bones, another object has its definition recompute it.
    bone->UpdateDefinition();
    // The corners are copied out of the definition, so this has to follow its update.
    SetCornerHandles();
}

void SobManipulator::SetCornerHandles() {
    // Without a definition the corner handles stay as the table was created.
    if (!bone->definition)
        return;
    for (int i = 0; i < 8; ++i)
        handles[std::size_t(kFirstCornerHandle + i)].Set(this, kCursorScale, kBonePartScale,
                                                         kPromptScaleObject,
                                                         bone->definition->bounds[i], false);
}

int SobManipulator::ViewMode() const {
    const RenderInfo* context = ViewContext();
    return context ? context->viewMode.GetMode() : 0;
}

// Takes the diagonal between the opposite corners 0 and 6, turns it by the handle matrix and
// converts its length to pixels. With a handle size of 6 it must exceed about 52 pixels, which is
// a cube with sides of 30. It reads the handle positions, so the corners must have been set.
bool SobManipulator::ShowsBoxHandles() const {
    const RenderInfo* context = ViewContext();
    if (!context)
        return false;
    Vec3 diagonal = handles[0].position - handles[6].position;
    GetHandleMatrix().RotateVector(diagonal);
    const float onScreen =
        diagonal.Length() * context->HorizontalScale() / kBoxDiagonalPerHandleSize;
    return onScreen > float(ManipulatorHandleSize());
}

bool SobManipulator::HasAimHandle() const {
    if (!bone)
        return false;
    if (bone->GetTypeId() == kCameraTypeId)
        return true;
    // The type id has to be tested before the cast below, since static_cast checks nothing itself.
    if (bone->GetTypeId() != kLightTypeId)
        return false;
    const LightCache* light = static_cast<const Light*>(bone)->GetLightCache();
    // A light without a cache counts as one that cannot be aimed.
    return light && (light->type == kLightKlieg || light->type == kLightSun);
}

HitBox* SobManipulator::HitTest(int x, int y, int pass) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    if (!UpdateViewMatrix())
        return nullptr;
    RenderInfo& context = *ViewContext();
    float depth = 0;
    if (pass == 0 && ShowsBoxHandles()) {
        // Stops short of the pivot, so this covers indices 0 to 9. The pivot is left to the
        // directing branch below, where the whole box stands for it.
        for (int i = 0; i < kPivotHandle; ++i) {
            // A greater depth is nearer to the viewer. On equal depths the lower index is kept.
            if (handles[std::size_t(i)].HitTest(context, x, y, depth) && depth > bestDepth) {
                bestDepth = depth;
                currentHandle = &handles[std::size_t(i)];
            }
        }
        if (currentHandle)
            return currentHandle;
    }
    if (ViewMode() == kViewModeDirecting) {
        // Kept across the box test and put back after it, so that the pivot and the end are tested
        // with the transform that was set before.
        const Matrix34* drawing = context.viewTransform;
        const bool inBox = HitTestBoneBounds(*bone, context, x, y, depth);
        context.viewTransform = drawing;
        // A hit anywhere in the box is reported as the pivot handle, whose part is translation, so
        // the object can be dragged by its box.
        if (inBox || handles[kPivotHandle].HitTest(context, x, y, depth)) {
            bestDepth = depth;
            currentHandle = &handles[kPivotHandle];
        } else if (pass == 0 && HasAimHandle() &&
                   handles[kEndHandle].HitTest(context, x, y, depth)) {
            // This matters when the box is too small for its corners: the loop above is then
            // skipped, and the end can be reached only here.
            bestDepth = depth;
            currentHandle = &handles[kEndHandle];
        }
    }
    return currentHandle;
}

void SobManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !UpdateViewMatrix())
        return;
    GAObjectRef colour;
    std::unique_ptr<DisplayList> list = NewHandleList(*context, drawFlags, colour);
    if (!list)
        return;
    displayList = list.get();
    // From here until the transform is restored there must be no early return, or the context
    // would be left pointing at this bone's matrix and displayList at a list that is gone.
    const Matrix34* drawing = context->viewTransform;
    context->viewTransform = &bone->matrix5;
    // Copies of one model share its box, which each draw of the scene fits to every copy in
    // turn: it is fitted to this object again, around the corners its handles stand on.
    bone->UpdateDefinition();
    // The bone is drawn as selected whatever the caller's flags say.
    DrawBone(*bone, *list, drawFlags | kBoneDrawSelected);
    Segment::DrawBounds(*bone, *list);
    if (ShowsBoxHandles()) {
        // The qualified name is needed: a plain DrawHandles would be a virtual call back into this
        // function.
        Manipulator::DrawHandles(drawFlags);
    } else {
        handles[kPivotHandle].DrawBox(*list, drawFlags);
        if (HasAimHandle())
            handles[kEndHandle].DrawBox(*list, drawFlags);
    }
    context->viewTransform = drawing;
    list->End();
    list->Execute();
    // The list is destroyed when this call returns, so the member must not keep its address.
    displayList = nullptr;
}

void SobManipulator::GetPivot(Vec3& at) const {
    // The handle stands in the bone's own space and matrix3 takes it to the world. Without a bone
    // the answer is the world origin.
    at = bone ? bone->matrix3.TransformPoint(handles[kPivotHandle].position) : Vec3(0, 0, 0);
}

// ---- paths

PathManipulator::PathManipulator(PathFigure* path, CVeskView* owningView)
    : SobManipulator(path, owningView, kPathHandleCount) {
    // Index 8 is the centre here but the end handle in the base class, and the base's pivot index
    // of 10 lies beyond a path's nine handles. That is why a path overrides HitTest, DrawHandles
    // and GetPivot instead of using the base versions.
    if (!bone || !bone->definition)
        return;
    // Corners 0 and 6 are opposite, so half their sum is the middle of the box: (0, 0, 0) and (4,
    // 2, 6) give (2, 1, 3).
    const Vec3* corners = bone->definition->bounds;
    handles[kCentreHandle].Set(this, kCursorTranslate, kBonePartTranslate, kPromptTranslateObject,
                               (corners[0] + corners[6]) * 0.5f, false);
}

HitBox* PathManipulator::HitTest(int x, int y, int pass) {
    bestDepth = -1e8f;
    currentHandle = nullptr;
    RenderInfo* context = ViewContext();
    if (!context || !bone)
        return nullptr;
    float depth = 0;
    if (pass == 0 && ShowsBoxHandles()) {
        // The centre comes right after the corners, so its index also ends the loop over them.
        for (int i = 0; i < kCentreHandle; ++i) {
            if (handles[std::size_t(i)].HitTest(*context, x, y, depth) && depth > bestDepth) {
                bestDepth = depth;
                currentHandle = &handles[std::size_t(i)];
            }
        }
        if (currentHandle)
            return currentHandle;
    }
    if (ViewMode() == kViewModeDirecting) {
        const Matrix34* drawing = context->viewTransform;
        const bool inBox = HitTestBoneBounds(*bone, *context, x, y, depth);
        // The centre handle must be tested with the transform that was current before the box
        // test.
        context->viewTransform = drawing;
        if (inBox || handles[kCentreHandle].HitTest(*context, x, y, depth)) {
            bestDepth = depth;
            // The centre handle has the translation part, so a hit in the box moves the path.
            currentHandle = &handles[kCentreHandle];
        }
    }
    return currentHandle;
}

void PathManipulator::DrawHandles(std::uint32_t drawFlags) {
    RenderInfo* context = ViewContext();
    if (!context || !bone)
        return;
    GAObjectRef colour;
    std::unique_ptr<DisplayList> list = NewHandleList(*context, drawFlags, colour);
    if (!list)
        return;
    displayList = list.get();
    // Saved before the box is drawn and put back before the list is ended, whichever handles are
    // drawn in between.
    const Matrix34* drawing = context->viewTransform;
    Segment::DrawBounds(*bone, *list);
    // A large box shows all nine handles through the base class, a small one only the centre, so a
    // path can still be moved when its corners are dropped.
    if (ShowsBoxHandles())
        Manipulator::DrawHandles(drawFlags);
    else
        handles[kCentreHandle].DrawBox(*list, drawFlags);
    context->viewTransform = drawing;
    list->End();
    list->Execute();
    displayList = nullptr;
}

void PathManipulator::GetPivot(Vec3& at) const {
    at = bone ? bone->matrix3.TransformPoint(handles[kCentreHandle].position) : Vec3(0, 0, 0);
}
