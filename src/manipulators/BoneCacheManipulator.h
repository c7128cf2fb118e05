// The handles of a stored bone in a model view's bones mode: its pivot, end and roll handle,
// and its line, which drags the whole bone. A drag edits the bone's definition (not animation
// keys), keeps attached bones joined and tells every placed figure of the model. The translate,
// scale and rotate forms derive from it.
#pragma once

#include "foundation/Matrix.h"
#include "manipulators/DragGeometry.h"
#include "model/CacheInstances.h"
#include "shell/core/Manipulator.h"

#include <cstdint>

class Bone;
class BoneCache;
class FigureCache;

// Parts of the handles.
enum BoneCacheHandlePart : int {
    kBoneCachePartPivot = 0,
    kBoneCachePartEnd = 1,
    kBoneCachePartRoll = 2,
    kBoneCachePartWhole = 3,
};

// Bits of BoneCacheManipulator::state.
constexpr std::uint32_t kBoneCacheNewBone = 0x1;
constexpr std::uint32_t kBoneCachePointsMoved = 0x2;

// The property page of a bone's pivot and end.
constexpr int kBonePositionPage = 191;

class BoneCacheManipulator : public Manipulator {
public:
    BoneCacheManipulator(Bone* bone, CVeskView* view);

    // Pivot and end (the nearer wins), else the roll handle, else on pass 0 the bone's line.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    // One pixel (one unit with Ctrl, one grid spacing with "Snap To Grid") along the view.
    int Nudge(int commandId) override;
    Matrix34 GetHandleMatrix() const override;
    Matrix34 GetAxisMatrix() const override { return GetHandleMatrix(); }
    void GetPivot(Vec3& pivot) const override;
    bool CanTranslate() const override { return true; }
    bool CanScale() const override { return true; }
    bool CanRotate() const override { return true; }
    void SetStandardMode() override;
    void SetTranslateMode() override;
    void SetScaleMode() override;
    void SetRotateMode() override;
    void LayoutHandles() override;

    void BeginBoneDrag(int x, int y);
    void DragBone(int x, int y);
    void EndBoneDrag();

    BoneCache* Cache() const;
    // The model the cache belongs to; null when it has none.
    FigureCache* Model() const;

    Vec3 grabFromPivot{0, 0, 0};
    Vec3 grabFromEnd{0, 0, 0};
    std::uint32_t state = 0;
    ScreenDepthDrag depthDrag;
    DragProjector rollDrag;
    Matrix34 baseCopy = IdentityMatrix();
    Bone* bone = nullptr;

protected:
    // The forms build their own handle tables.
    BoneCacheManipulator(Bone* bone, CVeskView* view, int handleRecords);
    // The bone's view matrix for the view; false without a view context.
    bool UpdateHandleMatrix() const;
    // Replaces the manipulator of every view that edits this cache by `make` (view) for the
    // same bone; this one goes after the call returns.
    template <class Make> void SwitchEveryView(Make make);
};

// Where the last bone drag ended; a new bone is placed at its view depth.
Vec3& LastBonePoint();
