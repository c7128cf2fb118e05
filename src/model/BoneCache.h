// The stored definition of a bone: where it starts and ends, which way it rolls, how it is
// drawn, its colour and its box in model space. The base of every segment definition and of
// every definition that a scene places (models, cameras, lights, null objects).
#pragma once

#include "foundation/Matrix.h"
#include "foundation/VeskObject.h"
#include "model/TypeCodes.h"

#include <cstdint>

class Bone;
class ObjectCache;
class SegmentCache;

// A colour word in the system's colour-reference layout: red in the low byte, then green,
// then blue; the high byte 0.
using RGBColor = std::uint32_t;

constexpr RGBColor MakeRGBColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return red | (green << 8) | (static_cast<std::uint32_t>(blue) << 16);
}

// Bits of BoneCache::boneFlags.
constexpr std::uint32_t kBoneChained = 0x1;
constexpr std::uint32_t kBoneHidden = 0x2;
constexpr std::uint32_t kBoneDrawModeMask = 0xC;
constexpr int kBoneDrawModeShift = 2;
constexpr std::uint32_t kBoneWireframe = 0x10;
constexpr std::uint32_t kBoneShaded = 0x20;
// The bits a duplicate takes over.
constexpr std::uint32_t kBoneCopiedFlags =
    kBoneChained | kBoneHidden | kBoneDrawModeMask | kBoneWireframe | kBoneShaded;

// Draw modes of the two-bit field; 0 is drawn and saved as Curved.
constexpr int kDrawModeVector = 1;
constexpr int kDrawModeBound = 2;
constexpr int kDrawModeCurved = 3;

class BoneCache : public VeskObject {
public:
    // An unnamed definition with the defaults.
    BoneCache();
    // Motion-capture sensors make their plain definitions this way: the name, then the
    // defaults.
    static BoneCache* BoneCacheWithName(const String& name);
    // Deletes the bone made from this definition in every placed instance of its owner (path
    // figures excepted).
    ~BoneCache() override;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* address) noexcept;

    int GetTypeId() const override { return kTypeBoneCache; }

    // 1: renaming the definition renames the bone made from it in every instance of its
    // owner, since bones meet their channels by name.
    virtual int RenamesInstances() const { return 1; }
    // Recomputes the bounds from pivot and end.
    virtual void Recompute();
    // The bone labels, then the VeskObject part (ModelFileSkeleton.cpp).
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // Every definition below this one gets its depth: its first-level children 0, theirs 1.
    void AssignDepths();

    // End (0,0,0), roll handle (1,0,0), identity base matrix, Wireframe and DrawMode Curved.
    void SetDefaults();
    void SetColor(RGBColor newColor) { color = newColor; }
    int GetDrawMode() const { return static_cast<int>((boneFlags & kBoneDrawModeMask) >> 2); }
    void SetDrawMode(int mode);

    // ---- walks over the definition tree, in tree order, passing over the children of other
    // kinds (groups, paths) that stand between definitions
    BoneCache* GetFirstChildCache() const;
    BoneCache* GetNextSiblingCache() const;
    SegmentCache* AsSegmentCache();

    // ---- geometry
    // Unit vector from pivot to end; the zero difference itself when pivot and end meet.
    Vec3 GetDirection() const;
    // Unit vector from pivot to roll handle; the zero difference itself when they meet.
    Vec3 GetRollDirection() const;
    // The rotation of the base matrix times the transpose of the parent definition's; the
    // identity when the parent is no definition.
    Mat3 GetRestRotationToParent() const;
    // Puts the roll handle at 0.4 of the bone's length from the pivot, at right angles to the
    // bone; a zero-length bone first gets its end at pivot + (0,10,0).
    BoneCache* ResetRollHandle();
    // After pivot or end moved: the roll handle keeps its angle about the bone as the bone
    // turned from `oldDirection` to its new direction, at 0.4 of the new length.
    // `rollDirection` is the unit roll direction taken before the move.
    void PlaceRollHandle(const Vec3& oldDirection, const Vec3& rollDirection);
    // The bone's box in model space: 0.06 of its length to each side, from pivot to end.
    void ComputeBoneBox(Vec3 corners[8]) const;
    // Grows min/max by the eight bounds corners transformed by `matrix`.
    void ExtendBoundsTransformed(const Matrix34& matrix, Vec3& min, Vec3& max) const;

    // ---- the property panel's Bone and Position pages (BoneCachePanel.cpp)
    // The Bone page (188) shows the draw-mode icons.
    void InitPropertyPage(int dialogId) override;
    // The Bone page's switches and colour, or the Position page's six coordinates and a roll
    // of 0; nothing for other pages.
    void FillPropertyPanel(int dialogId) override;
    // The Bone and Position pages' controls; 1 when the id was one of them.
    int HandleCommand(int id, int notificationCode) override;
    // The coordinate edits: the value typed becomes the pivot's or end's component, the roll
    // handle turns with the bone and attached neighbours follow. Text that is no number is 0.
    void SetPivotX();
    void SetPivotY();
    void SetPivotZ();
    void SetEndX();
    void SetEndY();
    void SetEndZ();
    // Turns the roll handle about the bone by the degrees typed in the Roll edit, once: the
    // edit then shows 0 again.
    void ApplyRoll();
    // Writes `degrees` into the Roll edit when the panel shows the Position page.
    void ShowRoll(int degrees);
    // Checked: the pivot becomes the parent definition's end (a parent that is no bone
    // definition leaves it) and the bone is Chained; unchecked: no longer Chained.
    void SetAttached(bool attached);
    // The colour of the well that sent the change becomes the bone's.
    void TakeWellColor();
    // The bound instance keeps its attached neighbours joined (Bone::UpdateChainedJoints);
    // without one, the definitions themselves.
    void UpdateJointsInDocuments(int mode);
    // After an edit moved the pivot or end (and with them the joints of attached neighbours):
    // the frames and boxes of the definition, its parent definition and its child definitions
    // are made again from their joints, and the model's placed figures take their rest
    // placements from them at their next update.
    void AfterJointsMoved();
    // Draw modes for `cache` and, with `siblings`, each following sibling definition, and all
    // their descendants: 1 Vector, 2 Bound, 3 Curved, 4 Invisible, 5 toggles Shaded and 6
    // Wireframe on each bone by itself. Segments' patches follow. Answers the last definition
    // of the chain given.
    static BoneCache* SetDisplayFlagsRecursive(BoneCache* cache, int code, bool siblings);

    // ---- selection and names in the workspace (BoneCacheSelection.cpp)
    // The views of the documents holding the definition show it selected; nothing without a
    // bound instance.
    void Select() override;
    void Deselect() override;
    // The tree's label edit: a name used by another object under the owner (for a model: by
    // another model of its folder) is refused with a message and the label edited again.
    void Rename(const String& name) override;
    // Whether any object below the owner, this one included, has the name (ignoring case).
    bool IsNameUsedInModel(const String& name) const;

    // ---- moving and copying definitions between bones and models (drops)
    // Bone, camera, light and null-object definitions dropped on this definition (ModelDrops.cpp):
    // 2 copies, 1 moves, 0 refuses (a definition into its own subtree, any other object). Ctrl
    // asks for a copy, Shift for a move.
    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override;
    void Drop(VeskObject* dragged, VeskObject* after, int kind) override;
    // Moves `dropped` with its subtree under `newParent` after `sibling` (null: first).
    static void MoveUnder(BoneCache* dropped, BoneCache* newParent, VeskObject* sibling);
    // Inserts a copy of `dropped` and its subtree under `newParent` after `sibling`; nothing
    // when the copy cannot be made. Answers the copy or null.
    static BoneCache* CopyUnder(BoneCache* dropped, BoneCache* newParent, VeskObject* sibling);
    // Copies `definition` and its subtree for `targetOwner`; null (with nothing left behind)
    // when a definition cannot be duplicated.
    static BoneCache* DuplicateTree(BoneCache* definition, ObjectCache* targetOwner);

    // The instance in the placed model most recently bound to the model; for a model, the
    // bound placed model itself. Not owned.
    Bone* boundInstance = nullptr;
    // The definition at the root of this skeleton; a root points to itself.
    ObjectCache* owner = nullptr;
    Vec3 pivot{0, 0, 0};
    Vec3 end{0, 0, 0};
    RGBColor color = 0;
    Vec3 bounds[8] = {};
    Vec3 rollHandle{1, 0, 0};
    // 0 for the top bones of a model, 1 for their children, and so on.
    std::int32_t depth = 0;
    std::uint32_t boneFlags = kBoneWireframe | (kDrawModeCurved << kBoneDrawModeShift);
    // Model space to the bone's frame: pivot at the origin, the bone along +z, the roll handle
    // in the y-z plane on the positive y side.
    Matrix34 baseMatrix = IdentityMatrix();

protected:
    // Deletes the bone made from this definition in every instance of `placer`.
    void DeleteInstanceBones(ObjectCache& placer);
};

// The definition whose bone a rename's news is of (a bone of a model, a camera ...), or null;
// null for the news of a definition itself.
const ObjectCache* OwnerOfRenamedBone(const RenameNews& news);

// Whether another model of the model's folder has an object (a bone, a path, a pose ...) named
// `name`, ignoring case.
bool IsNameInAnotherModel(const VeskObject& model, const String& name);

// Recompute of the definition, its following sibling definitions and all their descendants,
// children before parents.
void RecomputeBoneCacheTree(BoneCache* first);

// Grows a min/max box componentwise by one point.
void ExtendBounds(const Vec3& point, Vec3& min, Vec3& max);
// Grows a min/max box by the eight corners transformed by `matrix`.
void ExtendBoundsByTransformedCorners(const Matrix34& matrix, Vec3& min, Vec3& max,
                                      const Vec3 corners[8]);
// The eight corners of a box, in the order the bounds are stored.
void MakeBoxCorners(const Vec3& min, const Vec3& max, Vec3 corners[8]);
// A colour for a new bone, avoiding the colour scheme's Background and Manipulators.
RGBColor DefaultBoneColor(int index);
// A new definition of the same kind with the same values, or null ("Error: Bogus Bone Cache"
// for a kind that cannot be copied).
BoneCache* DuplicateBoneCache(BoneCache* definition);

// Calls `visit` for the definition, its following sibling definitions and all their
// descendants, each definition before its children.
template <class Visit> void ForEachBoneCache(BoneCache* first, Visit visit) {
    for (BoneCache* cache = first; cache; cache = cache->GetNextSiblingCache()) {
        visit(cache);
        ForEachBoneCache(cache->GetFirstChildCache(), visit);
    }
}
