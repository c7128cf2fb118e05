// The standard handles of a bone in the animation views: its pivot (translate), end (orient),
// roll handle and line. Each mouse move of a drag keys the bone's channel at the frame bar's
// frame; a bone of a kinematic chain is dragged through the chain solver instead. The translate,
// scale and rotate kinds derive from it and share its nudge, matrices and mode switches.
#pragma once

#include "foundation/Matrix.h"
#include "manipulators/DragGeometry.h"
#include "shell/core/Manipulator.h"

class Bone;
class SkeletalChannel;
struct ChainParticle;

// Parts of the bone handles, which the drag switches on.
enum BoneHandlePart : int {
    kBonePartScale = 0,
    kBonePartRotate = 1,
    kBonePartTranslate = 2,
    kBonePartRoll = 3,
    kBonePartChainPivot = 4,
    kBonePartChainEnd = 5,
};

// Property-panel pages of a bone's channel.
constexpr int kBoneTranslatePage = 230;
constexpr int kBoneScalePage = 231;
constexpr int kBoneRotatePage = 232;

// Handle cursors and prompts of the bone handles.
constexpr int kCursorRotate = 173;
constexpr int kCursorScale = 175;
constexpr int kCursorTranslate = 177;
constexpr int kCursorFreeRotate = 255;
constexpr int kCursorRoll = 256;
constexpr int kCursorSystemArrow = 32512;

class BoneManipulator : public Manipulator {
public:
    // Handle indices.
    enum : int {
        kRollHandle = 0,
        kChainEndHandle = 1,
        kTranslateHandle = 2,
        kChainPivotHandle = 3,
        kRotateHandle = 4
    };

    // The object is the bone's channel (null when it has none); a bone of a chain has its
    // owner's chains prepared.
    BoneManipulator(Bone* bone, CVeskView* view);

    // In order: the end (the chain end in an unconstrained chain), a chain bone's pivot below
    // its chain's top, then, on pass 0, the translate handle, the roll handle and the line.
    HitBox* HitTest(int x, int y, int pass) override;
    // The bone itself, marked selected.
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // One step of the held handle's drag: keys at the frame bar's frame, then the views. A step
    // whose values would not be finite numbers keys and redraws nothing.
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    // Ends a chain drag: the chain's marks and top as they were.
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    // One pixel (one unit with Ctrl, one grid spacing with "Snap To Grid") along the view.
    int Nudge(int commandId) override;
    Matrix34 GetHandleMatrix() const override;
    Matrix34 GetAxisMatrix() const override;
    void GetPivot(Vec3& pivot) const override;
    // The bone (or its chain from the top) drawn into the view, and the whole view shown.
    void Refresh() override;
    bool CanTranslate() const override { return true; }
    bool CanScale() const override { return true; }
    bool CanRotate() const override { return true; }
    void SetStandardMode() override;
    void SetTranslateMode() override;
    void SetScaleMode() override;
    void SetRotateMode() override;

    // The top a chain drag of `target` solves from: up from the bone whose link holds the
    // target through bone parents, to the first locked bone or `top`, whichever comes first.
    static Bone* FindAncestorBone(const ChainParticle& target, Bone* top);
    // From the dragged target's top along its chain: each link remembers whether its bone had
    // no channel; a locked bone other than the first stops the chain.
    void MarkChainLinks();
    // Undoes MarkChainLinks; a locked bone that the drag gave a channel keeps its lock there.
    void ClearChainLinks();

    Bone* bone = nullptr;
    float time = 0;
    SkeletalChannel* channel = nullptr;
    // The scale drag: along the grabbed axis, its origin, and the grab's offset measured in
    // the bone's axes; `axes` takes world offsets into them (scaled).
    DragProjector scaleDrag;
    Vec3 pivot{0, 0, 0};
    Vec3 grabVector{0, 0, 0};
    Mat3 axes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ScreenDepthDrag depthDrag;
    Vec3 startTranslation{0, 0, 0};
    Vec3 grabPoint{0, 0, 0};
    DragPlane groundPlane;
    bool groundPlaneUsed = false;
    DragProjector rollDrag;
    Vec3 solverOffset{0, 0, 0};
    Bone* savedChainTop = nullptr;
    ChainParticle* dragTarget = nullptr;
    bool inChain = false;
    bool chainConstrained = false;
    Vec3 rotateOffset{0, 0, 0};

protected:
    // The kinds of the other modes use the base's drag state; `handleRecords` of them exist.
    BoneManipulator(Bone* bone, CVeskView* view, int handleRecords);
    // The time and channel of a step; the channel is null when none can be had.
    void BeginStep(int chorKeys);
    // Keys `count` items from `first` at the step's time when every value is a finite number;
    // false, nothing keyed, otherwise or without a channel.
    bool KeyItems(int first, const float* values, int count);
    // The redraw that ends every step of a bone drag.
    void RedrawAfterStep();
    // The action's translation scale, 1 where it would divide by 0 or by no number.
    float TranslationScale() const;
    // World offsets into the bone's rest frame (through the parent's inverse and the rest
    // matrix): a direction, and a point less the bone's translation.
    Vec3 WorldVectorToRestFrame(Vec3 v) const;
    Vec3 WorldPointToRestFrame(const Vec3& point) const;
    // Updates the bone's view matrix for the view; false without a view context.
    bool UpdateViewMatrix() const;

private:
    void BeginChainDrag(const HitBox& handle, int x, int y);
    bool targetWasPinned_ = false;
    // The view depth of the chain handle.
    float chainDepth_ = 0;
};
