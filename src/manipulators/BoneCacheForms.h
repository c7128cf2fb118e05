// The translate, scale and rotate forms of the bone-cache manipulator: each moves the stored
// bone with every bone below it, and while Ctrl is held the control points those bones own.
// Translation goes step by step; scaling and rotation start each step again from a snapshot
// taken at button down, so the result depends only on where the mouse is.
#pragma once

#include "manipulators/BoneCacheManipulator.h"
#include "manipulators/BoneCacheTransforms.h"
#include "manipulators/BoneManipulator.h"

#include <memory>

// The corners of the bone's box in the handles' numbering: in the bone's base frame c0 is
// (max, max, max), c1 (max, max, min), c2 (max, min, min), c3 (max, min, max), c4-c7 the same
// with x at its min; taken to model space.
void BoneBoxCorners(const BoneCache& cache, Vec3 corners[8]);

// The shared parts of the three forms: the button up and the redraw of each step.
class BoneCacheFormManipulator : public BoneCacheManipulator {
public:
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;

protected:
    BoneCacheFormManipulator(Bone* bone, CVeskView* view, int handleRecords);
    // The redraw that ends each drag step.
    void RedrawStep();
    // The snapshot of the scale and rotate forms; null outside a drag.
    std::unique_ptr<BoneCacheSnapshot> snapshot;
    // Whether the button down started a drag that the moves and the button up carry on.
    bool dragging = false;
};

class TranslateBoneCacheManipulator : public BoneCacheFormManipulator {
public:
    // Parts: 0 the box (parallel to the screen), 1-3 one base axis, 4-6 a base plane.
    TranslateBoneCacheManipulator(Bone* bone, CVeskView* view);

    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    int GetMode() const override { return kManipulatorTranslate; }
    void LayoutHandles() override;

    DragPlane planeDrag;
    DragProjector axisDrag;
    Vec3 grabPoint{0, 0, 0};
};

class ScaleBoneCacheManipulator : public BoneCacheFormManipulator {
public:
    // Parts: 0 the box (no drag), 1-3 one base axis, 4-6 a base plane, 7 all three.
    ScaleBoneCacheManipulator(Bone* bone, CVeskView* view);

    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // With Shift a plane handle scales both its axes by the larger factor.
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    int GetMode() const override { return kManipulatorScale; }
    void LayoutHandles() override;

    DragPlane planeDrag;
    DragProjector axisDrag;
    // The grabbed handle in the bone's base frame.
    Vec3 grabPoint{0, 0, 0};
};

class RotateBoneCacheManipulator : public BoneCacheFormManipulator {
public:
    // Parts: 1-3 about one base axis, 4 free (the disc about the pivot).
    RotateBoneCacheManipulator(Bone* bone, CVeskView* view);

    HitBox* HitTest(int x, int y, int pass) override;
    // The three circles in the bone's current base frame.
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    int GetMode() const override { return kManipulatorRotate; }
    void LayoutHandles() override;

    RotationSphere sphere;
    float radius = 0;
    float startAngle = 0;
    // The grabbed handle in model space, or for the free rotation the direction under the
    // mouse in the base frame.
    Vec3 grabPoint{0, 0, 0};
    Matrix34 dragRotation = IdentityMatrix();
    Vec3 savedHandles[15];
};
