// The bones-mode operations of the model view on the stored skeleton.
#include "manipulators/BonesMode.h"

#include "app/VeskApp.h"
#include "choreography/ScriptObject.h"
#include "foundation/ModeContainer.h"
#include "foundation/String.h"
#include "foundation/StringMessages.h"
#include "manipulators/BoneCacheManipulator.h"
#include "model/Bone.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Segment.h"
#include "model/SegmentCache.h"
#include "platform/ids/StringIds.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/ViewBroadcasts.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A new bone starting this many pixels or nearer to its parent's end is attached at once.
constexpr float kAttachPixels = 5;

// A view without render info counts as being outside bones mode, so the update handlers can call
// this before anything else.
bool InBonesMode(const CVeskView& view) {
    return view.renderInfo && view.renderInfo->viewMode.IsMode(kViewModeBones);
}

// The edited bone's parent when it is a real bone, not the placed model.
Bone* RealParentBone(const Bone& bone) {
    auto* parent = dynamic_cast<Bone*>(bone.GetParent());
    return parent && !dynamic_cast<ScriptObject*>(parent) ? parent : nullptr;
}

// Works on a copy, so the caller's vector keeps its length.
Vec3 UnitOrSelf(Vec3 v) {
    v.Normalize();
    return v;
}

} // namespace

BoneCacheManipulator* BoneCacheManipulatorOf(CVeskView& view) {
    return dynamic_cast<BoneCacheManipulator*>(view.HeadManipulator());
}

void MakeBoneCacheManipulator(CVeskView& view, Figure& figure, BoneCache* cache) {
    if (Bone* bone = cache ? figure.FindByCache(cache) : nullptr)
        view.SetManipulator(new BoneCacheManipulator(bone, &view));
}

bool OnUpdateAttachBone(CVeskView& view) {
    BoneCacheManipulator* m = InBonesMode(view) ? BoneCacheManipulatorOf(view) : nullptr;
    if (!m || !m->bone || !m->Cache())
        return false;
    // Three things must hold: a real parent bone, a definition on it to supply the end point, and
    // no child chained to it yet, because an end takes one attached bone.
    Bone* parent = RealParentBone(*m->bone);
    return parent && parent->definition && !parent->HasChainedChild();
}

void OnAttachBone(CVeskView& view) {
    // A shortcut can send the command while it is disabled.
    if (!OnUpdateAttachBone(view))
        return;
    BoneCacheManipulator* m = BoneCacheManipulatorOf(view);
    BoneCache& cache = *m->Cache();
    // Both directions are measured from the old pivot, so they must be read before the pivot
    // moves. PlaceRollHandle needs them to carry the roll over to the bone's new direction.
    const Vec3 oldDirection = cache.end - cache.pivot;
    const Vec3 rollDirection = UnitOrSelf(cache.rollHandle - cache.pivot);
    // Only the pivot moves, so the bone's length and direction change. With the parent's end at
    // (0,10,0), a pivot at (2,10,0) and an end at (2,20,0), the direction goes from (0,10,0) to
    // (2,10,0).
    cache.pivot = RealParentBone(*m->bone)->definition->end;
    cache.boneFlags |= kBoneChained;
    cache.PlaceRollHandle(oldDirection, rollDirection);
    // The chains are prepared after the flag and the pivot are set, so that they are built from
    // the attached state.
    PrepareInstanceChains(&cache);
    cache.SetModified();
    RefreshViewsOfBoneCache(cache);
}

bool OnUpdateDetachBone(CVeskView& view) {
    BoneCacheManipulator* m = InBonesMode(view) ? BoneCacheManipulatorOf(view) : nullptr;
    return m && m->Cache() && (m->Cache()->boneFlags & kBoneChained);
}

// The repeated check also guarantees that the manipulator and its cache exist before they are
// dereferenced below.
void OnDetachBone(CVeskView& view) {
    if (!OnUpdateDetachBone(view))
        return;
    BoneCache& cache = *BoneCacheManipulatorOf(view)->Cache();
    cache.boneFlags &= ~kBoneChained;
    PrepareInstanceChains(&cache);
    cache.SetModified();
}

// Links one new cache into the model, then gives each placed figure its own segment pointing at
// that cache. Nothing is linked before the first allocation has succeeded, and a later failure
// unlinks what was made.
bool NewBone(CVeskView& view, Figure& figure, const String& name, RGBColor colour) {
    auto* model = dynamic_cast<FigureCache*>(figure.definition);
    if (!model)
        return false;
    SegmentCache* cache = SegmentCache::SegmentCacheWithName(name);
    if (!cache)
        return false;
    cache->owner = model;
    cache->SetColor(colour);
    BoneCacheManipulator* current = BoneCacheManipulatorOf(view);
    // Without an edited bone the new one goes directly under the model.
    BoneCache* parent = current && current->Cache() ? current->Cache() : model;
    constexpr std::uint32_t kDisplayBits = 0x4 | 0x8;
    // The two display bits are cleared first so that the parent's values replace them. Under a
    // segment with only 0x4 set, the new bone gets 0x4 and not 0x8; under the model it gets both.
    cache->boneFlags &= ~kDisplayBits;
    cache->boneFlags |=
        parent->AsSegmentCache() ? (parent->boneFlags & kDisplayBits) : kDisplayBits;
    parent->InsertChildByType(cache);
    std::vector<Segment*> made;
    for (Figure* instance : model->FigureInstances()) {
        // A figure that has no bone for the parent cache is skipped and gets no segment.
        Bone* parentBone = instance->FindByCache(parent);
        if (!parentBone)
            continue;
        Segment* segment = Segment::SegmentWithName(name);
        if (!segment) {
            // A failed add leaves every figure as it was: no bone points at the dropped cache.
            for (Segment* each : made) {
                // Each segment is detached before it is deleted, so no parent keeps a pointer to
                // it. The shared cache goes last, because the segments refer to it.
                each->DetachSubtree();
                delete each;
            }
            cache->DetachSubtree();
            delete cache;
            return false;
        }
        segment->owner = instance;
        segment->definition = cache;
        // Overwritten on each pass, so the cache ends up bound to the segment of the last figure
        // handled.
        cache->boundInstance = segment;
        parentBone->AppendChild(segment);
        // The new segment starts with its parent's matrices, so it has usable ones at once.
        segment->matrix3 = parentBone->matrix3;
        segment->matrix4 = parentBone->matrix4;
        segment->matrix5 = parentBone->matrix5;
        made.push_back(segment);
    }
    // Left until every figure has its segment, so the failure path above has no project tree entry
    // to take back.
    cache->AddToProjectTree(true);
    model->AssignDepths();
    // What the model view does when a stored bone becomes current in bones mode.
    if (!BoneCacheManipulatorOf(view) || BoneCacheManipulatorOf(view)->Cache() != cache)
        MakeBoneCacheManipulator(view, figure, cache);
    return true;
}

void OnAddBoneLButtonDown(CVeskView& view, Figure& figure) {
    RenderInfo* context = view.renderInfo;
    if (!context)
        return;
    const String prefix = LoadStringCopy(kStringBone);
    int number = 1;
    String name;
    // Tries 1, 2, 3 and so on until the figure has no object of that name. If the names with 1 and
    // 2 are taken, the loop stops at 3, which also selects the bone's default colour.
    for (;; ++number) {
        char digits[16];
        std::snprintf(digits, sizeof digits, "%d", number);
        name = prefix;
        name.Append(String(digits));
        if (!FindScriptObjectByName(&figure, name))
            break;
    }
    if (!NewBone(view, figure, name, DefaultBoneColor(number))) {
        view.ReturnToEditMode();
        return;
    }
    // MakeBoneCacheManipulator does nothing when the figure has no bone for the cache, so a
    // successful NewBone doesn't by itself promise a manipulator.
    BoneCacheManipulator* m = BoneCacheManipulatorOf(view);
    if (!m || !m->Cache()) {
        view.ReturnToEditMode();
        return;
    }
    BoneCache& cache = *m->Cache();
    // The mouse gives only two coordinates. The third is the view depth of the last bone point, so
    // the new bone starts level with it. Snapping happens in the view plane, before the point goes
    // to world space.
    const float depth = context->worldToView.TransformPoint(LastBonePoint()).z;
    float x = 0, y = 0;
    view.MouseToViewPlane(x, y, depth);
    view.SnapPointToGrid(x, y);
    const Vec3 placed = context->viewToWorld.TransformPoint(Vec3(x, y, depth));
    // The bone starts with no length; the drag begun below pulls its end away from the pivot.
    cache.pivot = placed;
    cache.end = placed;
    auto* parentCache = dynamic_cast<BoneCache*>(cache.GetParent());
    Bone* parentBone = dynamic_cast<Bone*>(m->bone->GetParent());
    // The pixel limit is divided by the view scale to compare it with a distance in space: at 2
    // pixels per unit, 5 pixels become 2.5 units. The figure itself is ruled out as a parent.
    if (parentCache && parentBone && parentBone != &figure && !parentBone->HasChainedChild() &&
        (parentCache->end - placed).Length() <= kAttachPixels / context->horizontalScale)
        OnAttachBone(view);
    // The handle is grabbed as if the user had pressed on it, so the mouse moves that follow drag
    // the bone's end.
    m->state |= kBoneCacheNewBone;
    m->currentHandle = &m->handles[1];
    view.GrabHandle(m->currentHandle, 0, view.lastMouseX, view.lastMouseY);
    view.ReturnToEditMode();
}

void AssignCPToCurrentBone(CVeskView& view, Figure& figure, ControlPoint* picked) {
    auto* model = dynamic_cast<FigureCache*>(figure.definition);
    if (!picked || !model)
        return;
    // The walk starts at the stack's head, so the whole stack is assigned whichever member was
    // picked. Without a current segment nothing is assigned, but the model is still recomputed.
    if (SegmentCache* segment = model->currentSegment)
        for (ControlPoint* member = picked->StackHead(); member; member = member->stackNext)
            segment->AssignCP(member);
    // The borders depend on which points each segment owns, so they are updated after the whole
    // stack has been assigned.
    model->UpdateSegmentBorders();
    model->Recompute();
    model->SetModified();
    if (CVeskDoc* document = view.GetVeskDocument())
        document->RedrawViews();
}
