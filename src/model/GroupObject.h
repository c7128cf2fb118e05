// A named set of a model's control points, kept as a child of the model: the user's named
// selections, the temporary group of the current selection, and the sets whose patches get
// their own surface attributes.
#pragma once

#include "foundation/Matrix.h"
#include "foundation/VeskObject.h"
#include "model/TypeCodes.h"

#include <cstdint>

class Action;
struct ListNode;
struct SurfaceAttributes;

// Bits of GroupObject::options.
constexpr std::uint32_t kGroupTemporary = 0x1;
constexpr std::uint32_t kGroupHasMatrix = 0x2;
// The pivot was put at the box centre by a view (never saved).
constexpr std::uint32_t kGroupPivotPlaced = 0x4;

class GroupObject : public VeskObject {
public:
    // The property pages: the current point's place, the group's transforms and bias, its
    // own surface.
    static constexpr int kSelectedCPPage = 197;
    static constexpr int kGroupPage = 196;
    static constexpr int kAttributesPage = 238;

    // A material dropped on the group makes a shortcut to it under the group (ModelDrops.cpp).
    int AcceptsDrop(VeskObject* dragged, VeskObject* after) override;
    void Drop(VeskObject* dragged, VeskObject* after, int kind) override;
    GroupObject() = default;
    // Frees the list's nodes (not the points) and the surface attributes.
    ~GroupObject() override;

    int GetTypeId() const override { return kTypeGroupObject; }
    // The tree's Delete key deletes a group without deselecting it first.
    bool DeselectBeforeDelete() const override { return false; }

    // ---- the project tree (GroupObjectTree.cpp)
    // The colour swatch of a group with attributes, else the plain group picture.
    int GetTreeImage() const override;
    int GetContextMenuId() const override;
    // Create Path is greyed without a current point, which only a click on a point sets: a
    // group chosen with the band has none.
    void UpdateMenu(ContextMenu& menu) override;
    // "Untitled" stays the selection's own name; a temporary group renamed leaves a named copy
    // of itself and stays the selection. A name a group of the model has (this one's too, in
    // any case) is refused with a message and the label edit starts again.
    void Rename(const String& name) override;

    // The points become the selection and the views showing the group make its manipulator.
    void Select() override;
    // The points are no longer selected, the current point is forgotten, the views let go of
    // the group; a temporary group deletes itself.
    void Deselect() override;
    // A named group is deleted after its deselection. Answers 0: the group has deleted itself.
    int Delete() override;

    // Invalidates the group's points with their stacks, neighbours and hook chains.
    void InvalidateCPs(int request);
    // The swatch of the group's diffuse colour made or replaced in the tree's image list; the
    // item shows the swatch, or the plain picture without attributes.
    void UpdateTreeIcon();
    // Mirrored across the group frame's plane through the pivot, bias angles turned the other
    // way; the views of the group draw again.
    void FlipX();
    void FlipY();
    void FlipZ();
    // A path "PathN" (the first N free) along the spline of the current point; nothing without
    // a current point.
    void CreatePath();

    // ---- the property panel (GroupPanel.cpp)
    int GetPropertyTitleId() const override;
    const PropertyPageEntry* GetPropertyPages() const override;
    int GetPropertyPageCount() const override { return 3; }
    void InitPropertyPage(int dialogId) override;
    void FillPropertyPanel(int dialogId) override;
    // The pages' edits, the Color check box, Flip and Create Path; the surface page's controls
    // while the group has attributes. An Offset, Scale, Rotate or position edit acts once when
    // it loses the focus; one whose text is no number beeps and changes nothing.
    int HandleCommand(int id, int notificationCode) override;
    // The page's transforms: through the active view's manipulator of the group when it has
    // one (which also redraws), else on the points alone. Angles in degrees, turned about X,
    // then Z, then Y.
    void MoveByPanel(const Vec3& offset);
    void ScaleByPanel(const Vec3& factors);
    void RotateByPanel(const Vec3& degrees);
    // A drag's running values, shown while the Group page (the offset also while the Selected
    // CP page) is the one shown. The magnitude shows as a percentage.
    static void ShowOffset(const Vec3& offset);
    static void ShowScale(const Vec3& factors);
    static void ShowRotate(const Vec3& degrees);
    static void ShowAlpha(float alpha);
    static void ShowGamma(float gamma);
    static void ShowMagnitude(float magnitude);

    // ---- the points' bias (GroupBias.cpp). In muscle mode the active view keys it; otherwise
    // the side the add direction picks takes the value, and a smooth point's other side too.
    // The model is marked modified.
    void SetBiasAlpha(float alpha);
    void SetBiasGamma(float gamma);
    void SetBiasMagnitude(float magnitude);

    // ---- the group's frame (GroupGeometry.cpp). The matrix maps the group frame into world
    // space; its translation is the pivot. A point's world position is its posed position, so
    // the caller prepares the model's bones and evaluation for the view first.
    Matrix34 GetInverseMatrix() const;
    // The extent of the points in the group frame; (0,0,0) twice for an empty group.
    void GetLocalBounds(Vec3& min, Vec3& max);
    // The box of the points widened by 4 pixels of a view with `pixelsPerUnit` window units per
    // world unit, its corners taken into world space: 0 the maximum, 6 the minimum.
    void GetBoxCorners(float pixelsPerUnit, Vec3 corners[8]);
    // Scale or turn the stored positions about the pivot along the group's axes, every point
    // through the first point's bone; a stack moves once and all its members follow.
    void ScaleCPs(const Vec3& factors);
    void RotateCPs(const Matrix34& rotation);
    // The same scaling and turning in muscle mode, keyed into `action` at `frame` as offsets of
    // each stack's head from its posed place (GroupMuscleKeys.cpp). An unturned frame or equal
    // factors scale each axis about the pivot; otherwise along the group's own axes.
    void ScaleMuscleKeys(const Vec3& factors, Action* action, int frame);
    void RotateMuscleKeys(const Matrix34& rotation, Action* action, int frame);
    // Mirrors the points by `mirror` (-1 on one axis) and turns their bias angles the other way;
    // the model is marked modified.
    void FlipCPs(const Vec3& mirror);
    // Every point's stack goes to the nearest grid point in its segment's frame (halfway goes
    // toward zero). No undo, no modified mark. False, and nothing moves, for a spacing that is
    // not positive.
    bool SnapCPsToGrid(float spacing);

    // ---- the "GROUP" section (ModelFileGroup.cpp)
    bool Save(VeskStream& stream) override;
    int ParseArg(VeskStream& stream, MemoryStream& line, std::int32_t id) override;
    // A material child gives the group attributes and becomes their material when they have
    // none; removing it passes that role to the next material sibling.
    void ChildLinked(VeskObject* child) override;
    void ChildRemoved(VeskObject* child) override;

    // The members in the order they were added; the list does not own them.
    ListNode* controlPoints = nullptr;
    Matrix34 transform = IdentityMatrix();
    // Owned; null until the group gets attributes of its own.
    SurfaceAttributes* surfaceAttributes = nullptr;
    // The group's colour swatch in the project tree's image list.
    std::int32_t swatchImage = 0;
    std::uint32_t options = 0;

private:
    // Applies a change given in the group frame to the stored positions.
    void TransformCPs(const Matrix34& groupSpaceChange);
    // Component 0 alpha, 1 gamma, 2 magnitude.
    void SetBias(int component, float value);
    // The Color check box: attributes made with every value set, or removed after a question.
    void ToggleAttributes();
    static void ShowBiasValue(int controlId, float value);
};
