// Bone definitions: defaults, geometry, walks over the definition tree, default colours,
// duplication, and moving and copying definitions between bones and models.
#include "model/BoneCache.h"

#include "choreography/CameraCache.h"
#include "choreography/LightCache.h"
#include "choreography/NullObject.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "foundation/ApplicationSeam.h"
#include "foundation/MemoryPool.h"
#include "foundation/ProjectTree.h"
#include "foundation/StringMessages.h"
#include "model/ControlPointList.h"
#include "model/FigureCache.h"
#include "model/SegmentCache.h"
#include "platform/HostServices.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

// Creates, measures, duplicates and re-parents bone definitions, whose shape is a pivot, an end
// and a roll handle, with a base matrix that relates model space to the bone's own frame. Every
// definition carries a pointer to its owner, which the destructor uses to remove the bones made
// from it in placed instances. Moving and copying end alike: names are made unique, the subtree is
// linked under its new parent, and the owner is rebuilt and its views redrawn. A move must also
// detach the subtree first and, when the owner changes, settle control points and leftover links
// with the old owner before linking.
BoneCache::BoneCache() {
    SetDefaults();
}

// The caller owns the result, which is null when the allocation fails.
BoneCache* BoneCache::BoneCacheWithName(const String& name) {
    BoneCache* cache = new BoneCache;
    if (cache)
        cache->SetName(name);
    return cache;
}

BoneCache::~BoneCache() {
    // A placed definition deletes its instances itself, while it is still whole.
    if (owner && owner != this)
        DeleteInstanceBones(*owner);
}

// Because this is noexcept, a new-expression yields null without running the constructor when the
// allocator returns null. That is why the creators here test the result of new instead of catching
// an exception.
void* BoneCache::operator new(std::size_t size) noexcept {
    return SceneObjectAlloc(size);
}

void BoneCache::operator delete(void* address) noexcept {
    SceneObjectFree(address);
}

// Touches only the draw mode, shaded and wireframe bits of the flags; the other bits keep their
// values, so this can also run on a definition already in use.
void BoneCache::SetDefaults() {
    end = Vec3(0, 0, 0);
    rollHandle = Vec3(1, 0, 0);
    baseMatrix = IdentityMatrix();
    boneFlags = (boneFlags & ~(kBoneDrawModeMask | kBoneShaded)) | kBoneWireframe |
                (kDrawModeCurved << kBoneDrawModeShift);
}

// Bits of the mode that do not fit the mask are cut off, so a value out of range cannot spill into
// neighbouring flags.
void BoneCache::SetDrawMode(int mode) {
    boneFlags = (boneFlags & ~kBoneDrawModeMask) |
                ((static_cast<std::uint32_t>(mode) << kBoneDrawModeShift) & kBoneDrawModeMask);
}

// Removes, from the placed instances of the placer, the bone that was made from this definition,
// so that it does not outlive the definition it points to.
void BoneCache::DeleteInstanceBones(ObjectCache& placer) {
    for (InstanceLink* link = placer.instances; link;) {
        ScriptObject* instance = link->instance;
        // Deleting the instance itself frees its record.
        link = link->next;
        if (instance->GetTypeId() == kTypePathFigure)
            continue;
        // FindByCache covers the instance itself and its descendants, so the bone found may be the
        // instance, which takes its link record with it.
        if (Bone* bone = instance->FindByCache(this))
            delete bone;
    }
}

// Refreshes only the box. The base matrix is read as it stands, so it must already match the
// pivot, end and roll handle.
void BoneCache::Recompute() {
    ComputeBoneBox(bounds);
}

namespace {

// The first definition of the chain starting at `object`: groups and paths may stand between
// the definitions of one parent.
BoneCache* FirstDefinitionFrom(VeskObject* object) {
    for (; object; object = object->GetNextSibling())
        if (BoneCache* definition = dynamic_cast<BoneCache*>(object))
            return definition;
    return nullptr;
}

} // namespace

BoneCache* BoneCache::GetFirstChildCache() const {
    return FirstDefinitionFrom(GetFirstChild());
}

BoneCache* BoneCache::GetNextSiblingCache() const {
    return FirstDefinitionFrom(GetNextSibling());
}

// Null for a definition that is not a segment, which lets tree walks use it as a type test.
SegmentCache* BoneCache::AsSegmentCache() {
    return dynamic_cast<SegmentCache*>(this);
}

namespace {

// The unit vector from `from` to `to`; the zero difference itself when they meet.
Vec3 UnitOrZero(const Vec3& from, const Vec3& to) {
    Vec3 d = to - from;
    float length = d.Length();
    // The test against exactly 0 avoids a division by zero; callers must expect a zero vector when
    // the two points coincide.
    return length != 0 ? d * (1 / length) : d;
}

} // namespace

Vec3 BoneCache::GetDirection() const {
    return UnitOrZero(pivot, end);
}

Vec3 BoneCache::GetRollDirection() const {
    return UnitOrZero(pivot, rollHandle);
}

BoneCache* BoneCache::ResetRollHandle() {
    Vec3 d = end - pivot;
    if (d.Length() == 0)
        end = pivot + Vec3(0, 10, 0);
    // Either form is perpendicular to the bone, since its dot product with d cancels out. Taking
    // the larger of y and z keeps the axis from vanishing: for d = (0,0,10) the second form would
    // be (0,0,0), while the first gives (-10,0,0).
    Vec3 axis = std::fabs(d.z) > std::fabs(d.y) ? Vec3(-d.z, 0, d.x) : Vec3(-d.y, d.x, 0);
    Vec3 r = d;
    RotationMatrix(90, axis).RotateVector(r);
    // The turned vector is as long as the bone, so a bone of length 10 gets its handle 4 units
    // from the pivot, at a right angle to the bone.
    rollHandle = pivot + r * 0.4f;
    return this;
}

// The box is built in the bone's frame, where the bone runs from the origin along +z, and then
// carried to model space. A bone of length 10 gives w = 0.6, so the box spans (-0.6,-0.6,0) to
// (0.6,0.6,10) before the transform.
void BoneCache::ComputeBoneBox(Vec3 corners[8]) const {
    float length = (end - pivot).Length();
    float w = 0.06f * length;
    MakeBoxCorners(Vec3(-w, -w, 0), Vec3(w, w, length), corners);
    // The base matrix maps model space to the bone's frame, so its inverse is needed here. The
    // rigid inverse suffices because that matrix only rotates and translates.
    Matrix34 modelFromBone = baseMatrix.InverseRigid();
    for (int i = 0; i < 8; ++i)
        corners[i] = modelFromBone.TransformPoint(corners[i]);
}

void BoneCache::ExtendBoundsTransformed(const Matrix34& matrix, Vec3& min, Vec3& max) const {
    ExtendBoundsByTransformedCorners(matrix, min, max, bounds);
}

// All eight corners are transformed because after a rotation any of them may be the extreme one.
// The range is only widened, so the caller must give min and max their starting values.
void ExtendBoundsByTransformedCorners(const Matrix34& matrix, Vec3& min, Vec3& max,
                                      const Vec3 corners[8]) {
    for (int i = 0; i < 8; ++i)
        ExtendBounds(matrix.TransformPoint(corners[i]), min, max);
}

// Covers the given definition, its following siblings and their descendants, with children
// recomputed before their parent. Passing a definition from the middle of a sibling list leaves
// out the ones before it.
void RecomputeBoneCacheTree(BoneCache* first) {
    for (BoneCache* cache = first; cache; cache = cache->GetNextSiblingCache()) {
        // A model's own recompute is that of its tree: walking its children here as well would
        // walk them twice, and each model nested in it twice more.
        if (cache->GetTypeId() != kTypeFigureCache)
            RecomputeBoneCacheTree(cache->GetFirstChildCache());
        cache->Recompute();
    }
}

// The two tests on each axis are independent, so a range that starts inverted closes on its first
// point: with min.x = 1000 and max.x = -1000, a point at x = 5 sets both to 5.
void ExtendBounds(const Vec3& point, Vec3& min, Vec3& max) {
    if (point.x < min.x)
        min.x = point.x;
    if (point.x > max.x)
        max.x = point.x;
    if (point.y < min.y)
        min.y = point.y;
    if (point.y > max.y)
        max.y = point.y;
    if (point.z < min.z)
        min.z = point.z;
    if (point.z > max.z)
        max.z = point.z;
}

// Corners 0 to 3 go round the face at min.x and 4 to 7 go round the face at max.x in the same
// order, so corner i + 4 lies across from corner i. Code that indexes the corners depends on this
// order.
void MakeBoxCorners(const Vec3& min, const Vec3& max, Vec3 corners[8]) {
    corners[0] = Vec3(min.x, min.y, min.z);
    corners[1] = Vec3(min.x, min.y, max.z);
    corners[2] = Vec3(min.x, max.y, max.z);
    corners[3] = Vec3(min.x, max.y, min.z);
    corners[4] = Vec3(max.x, min.y, min.z);
    corners[5] = Vec3(max.x, min.y, max.z);
    corners[6] = Vec3(max.x, max.y, max.z);
    corners[7] = Vec3(max.x, max.y, min.z);
}

RGBColor DefaultBoneColor(int index) {
    static constexpr RGBColor kColors[] = {
        MakeRGBColor(255, 0, 0),     MakeRGBColor(255, 255, 0),   MakeRGBColor(0, 255, 255),
        MakeRGBColor(0, 128, 255),   MakeRGBColor(0, 255, 0),     MakeRGBColor(255, 0, 255),
        MakeRGBColor(128, 0, 0),     MakeRGBColor(255, 128, 0),   MakeRGBColor(0, 0, 255),
        MakeRGBColor(128, 0, 128),   MakeRGBColor(128, 64, 0),    MakeRGBColor(0, 128, 0),
        MakeRGBColor(128, 128, 0),   MakeRGBColor(64, 64, 128),   MakeRGBColor(255, 0, 128),
        MakeRGBColor(255, 128, 128), MakeRGBColor(255, 128, 255), MakeRGBColor(255, 255, 128),
        MakeRGBColor(0, 128, 255),   MakeRGBColor(255, 128, 192), MakeRGBColor(128, 0, 64),
        MakeRGBColor(128, 64, 64),   MakeRGBColor(255, 128, 64),
    };
    constexpr unsigned kCount = std::size(kColors);
    // The unsigned cast keeps a negative index inside the table of 23 entries: 23 wraps to 0, and
    // -1 gives 11 with a 32-bit unsigned.
    unsigned n = static_cast<unsigned>(index) % kCount;
    const ApplicationSeam& app = GetApplicationSeam();
    // A colour equal to the view background or to the manipulators would be hard to tell apart on
    // screen, so the next entry is taken; entry 22 goes on to entry 0.
    if (kColors[n] == app.SchemeBackgroundColour() || kColors[n] == app.SchemeManipulatorsColour())
        n = (n + 1) % kCount;
    return kColors[n];
}

// Copies one definition without its children, links or owner, which the caller sets. A segment's
// control points are not copied either. Null comes back for an unsupported type, after a message,
// or when memory runs out.
BoneCache* DuplicateBoneCache(BoneCache* definition) {
    BoneCache* copy = nullptr;
    switch (definition->GetTypeId()) {
    case kTypeSegmentCache: {
        SegmentCache* segment = new SegmentCache;
        if (segment) {
            constexpr std::uint8_t kCopiedOptions =
                kSegmentBooleanCutter | kSegmentOption2 | kSegmentOption4;
            // Only these three options carry over; the segment's other option bits are left
            // cleared.
            segment->options = definition->AsSegmentCache()->options & kCopiedOptions;
        }
        copy = segment;
        break;
    }
    // A copy of a placed definition gets its kind's own settings afresh; only the bone is
    // copied.
    case kTypeCameraCache:
        copy = new CameraCache;
        break;
    case kTypeLightCache:
        copy = new LightCache;
        break;
    case kTypeNullObjectCache:
        copy = new NullObjectCache;
        break;
    default:
        ShowMessage("Error: Bogus Bone Cache", kMessageInformation);
        return nullptr;
    }
    if (!copy)
        return nullptr;
    copy->SetName(definition->GetName());
    // Clearing first makes the copy follow the source in both directions, even if its constructor
    // had set the flag.
    copy->ClearFlags(ObjectFlags::Expanded);
    copy->SetFlags(definition->GetFlags() & ObjectFlags::Expanded);
    copy->pivot = definition->pivot;
    copy->end = definition->end;
    copy->color = definition->color;
    copy->rollHandle = definition->rollHandle;
    // Bits outside the copied set keep the values that the new definition's constructor gave them.
    copy->boneFlags =
        (copy->boneFlags & ~kBoneCopiedFlags) | (definition->boneFlags & kBoneCopiedFlags);
    copy->baseMatrix = definition->baseMatrix;
    return copy;
}

// Copies depth first and gives each copy the target owner. The result is a whole tree or null,
// with no partial copy left behind, and its root is not yet linked to a parent. Only definitions
// are copied; groups and paths between them are passed over.
BoneCache* BoneCache::DuplicateTree(BoneCache* definition, ObjectCache* targetOwner) {
    BoneCache* copy = DuplicateBoneCache(definition);
    if (!copy)
        return nullptr;
    copy->owner = targetOwner;
    copy->SetModified();
    BoneCache* lastChild = nullptr;
    for (BoneCache* child = definition->GetFirstChildCache(); child;
         child = child->GetNextSiblingCache()) {
        BoneCache* childCopy = DuplicateTree(child, targetOwner);
        if (!childCopy) {
            // The failed child has already disposed of its own part, so deleting this copy with
            // the children linked so far releases the rest.
            VeskObject::DeleteChain(copy);
            return nullptr;
        }
        childCopy->SetParent(copy);
        // Appending after the last copy keeps the children in their source order.
        if (lastChild)
            lastChild->SetNextSibling(childCopy);
        else
            copy->SetFirstChild(childCopy);
        lastChild = childCopy;
    }
    return copy;
}

namespace {

// Links `definition` under `parent` after `sibling`, or as the first child.
void LinkUnder(BoneCache* definition, BoneCache* parent, VeskObject* sibling) {
    definition->SetParent(parent);
    if (sibling) {
        definition->SetNextSibling(sibling->GetNextSibling());
        sibling->SetNextSibling(definition);
    } else {
        definition->SetNextSibling(parent->GetFirstChild());
        parent->SetFirstChild(definition);
    }
}

// The bone tree, border lists and placed instances of `owner` are rebuilt.
void RebuildOwner(ObjectCache* owner) {
    owner->Recompute();
    if (FigureCache* model = dynamic_cast<FigureCache*>(owner)) {
        model->UpdateSegmentBorders();
        model->RebuildInstances();
    }
}

void RedrawViewsOf(VeskObject* object) {
    WorkspaceHost& workspace = Host().Workspace();
    workspace.RedrawViews(workspace.DocumentsShowing(*object));
}

// The points of the moved segments stay in the model whose splines they belong to.
void ReturnPointsToModel(BoneCache* moved, ObjectCache* oldOwner) {
    FigureCache* model = dynamic_cast<FigureCache*>(oldOwner);
    // The subtree is already detached from the old model at this point, so the keeper is sought
    // among the segments that stay.
    SegmentCache* keeper = model ? model->FindFirstSegmentCache(nullptr) : nullptr;
    ForEachBoneCache(moved, [&](BoneCache* cache) {
        SegmentCache* segment = cache->AsSegmentCache();
        if (!segment)
            return;
        // The list head is read afresh on each pass, so the loop ends only because both branches
        // take the point off this segment's list.
        while (ListNode* node = segment->controlPoints) {
            ControlPoint* point = node->item;
            if (keeper) {
                keeper->AssignCP(point);
            } else {
                RemoveCPFromList(segment->controlPoints, point);
                point->segment = nullptr;
            }
        }
    });
}

// The links between the old model and the moved segments go: the old model's would outlive a
// segment that its new model deletes, and the segments' ties to the old model's bound placed
// model would outlive that placed model. Binding in the new model ties them again.
void ForgetMovedSegments(BoneCache* moved, ObjectCache* oldOwner) {
    FigureCache* model = dynamic_cast<FigureCache*>(oldOwner);
    ForEachBoneCache(moved, [&](BoneCache* cache) {
        if (model && model->currentSegment == cache)
            model->currentSegment = nullptr;
        if (model && model->importTarget == cache)
            model->importTarget = nullptr;
        if (SegmentCache* segment = cache->AsSegmentCache()) {
            segment->modifierTable = nullptr;
            segment->previousPositions = nullptr;
            segment->previousPositionCount = 0;
        }
    });
}

} // namespace

// The new parent must not lie inside the dropped subtree, or linking would close a loop in the
// tree. Both owners are read at the start because the walk below overwrites the owner of every
// moved definition.
void BoneCache::MoveUnder(BoneCache* dropped, BoneCache* newParent, VeskObject* sibling) {
    ObjectCache* newOwner = newParent->owner;
    ObjectCache* oldOwner = dropped->owner;
    RemoveObjectItem(*dropped);
    dropped->DetachSubtree();
    MakeUniqueNamesInTree(newOwner->GetFirstChild(), dropped, dropped);
    if (newOwner != oldOwner) {
        ForEachBoneCache(dropped, [&](BoneCache* cache) { cache->owner = newOwner; });
        ReturnPointsToModel(dropped, oldOwner);
        ForgetMovedSegments(dropped, oldOwner);
        // The old model's delete records may name a moved segment, which now serves another
        // model's points.
        if (auto* oldModel = dynamic_cast<FigureCache*>(oldOwner))
            oldModel->FreeUndoList();
    }
    LinkUnder(dropped, newParent, sibling);
    newParent->SetModified();
    ReinsertObjectItem(*newParent);
    newParent->ExpandTreeItem();
    RebuildOwner(newOwner);
    // A move within one model needs a single rebuild; between models, the old one has lost bones
    // and must be rebuilt too.
    if (oldOwner != newOwner)
        RebuildOwner(oldOwner);
    if (FigureCache* oldModel = dynamic_cast<FigureCache*>(oldOwner))
        oldModel->InvalidateAllCPs();
    // The chained flag ties a bone to its parent's end, which no longer applies under a new
    // parent. Only the moved root loses it here; its descendants keep their parents.
    dropped->boneFlags &= ~kBoneChained;
    RedrawViewsOf(newOwner);
    if (oldOwner != newOwner)
        RedrawViewsOf(oldOwner);
}

// The copy is complete before it is linked, so unlike a move it may go under the source itself or
// one of its descendants. On failure nothing in the target has been changed.
BoneCache* BoneCache::CopyUnder(BoneCache* dropped, BoneCache* newParent, VeskObject* sibling) {
    ObjectCache* newOwner = newParent->owner;
    BoneCache* copy = DuplicateTree(dropped, newOwner);
    if (!copy)
        return nullptr;
    MakeUniqueNamesInTree(newOwner->GetFirstChild(), copy, copy);
    LinkUnder(copy, newParent, sibling);
    newParent->SetModified();
    ReinsertObjectItem(*newParent);
    newParent->ExpandTreeItem();
    RebuildOwner(newOwner);
    copy->boneFlags &= ~kBoneChained;
    RedrawViewsOf(newOwner);
    return copy;
}
