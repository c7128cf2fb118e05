// The translate, scale and rotate forms of the bone manipulator: handles that hold a drag to
// an axis or a plane of a box about the bone, and circles and a sphere about its pivot.
#pragma once

#include "manipulators/BoneManipulator.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DisplayList;
class RenderInfo;

// A display list for the view in line mode, in the Manipulators colour (Background when
// erasing); null without a graphics driver.
std::unique_ptr<DisplayList> OpenHandleList(RenderInfo& view, std::uint32_t drawFlags);

// Runs `draw` on a handle list for `view` (the manipulator's `displayList` meanwhile), then
// shows the list; `draw` may set the view's transform, which is restored after it. Nothing
// without a driver.
void DrawHandleList(Manipulator& manipulator, RenderInfo& view, std::uint32_t drawFlags,
                    const std::function<void(DisplayList&)>& draw);

// The twelve plane handles (three groups of four: X and Y, X and Z, Y and Z) and the six axis
// handles (two each: X, Y, Z) at the edge middles of a box, in handle order.
void PlaceBoxHandlePositions(const Vec3 box[8], Vec3 planes[12], Vec3 axisHandles[6]);

// Draws those twelve plane handles from `firstPlane` and six axis handles from `firstAxis` in
// their axes' colours.
void DrawBoxEdgeHandles(const std::vector<HitBox>& handles, int firstPlane, int firstAxis,
                        DisplayList& list, std::uint32_t drawFlags);

// Of the handles first..last (inclusive) hit at the window point, the one nearest the eye
// (the first at equal depth), its depth in `bestDepth`; null when none.
HitBox* HitTestHandleRange(std::vector<HitBox>& handles, int first, int last,
                           const RenderInfo& view, int x, int y, float& bestDepth);

class TranslateBoneManipulator : public BoneManipulator {
public:
    // Parts of its handles: 0 the box (free), 1-3 one axis, 4-6 two axes.
    TranslateBoneManipulator(Bone* bone, CVeskView* view, int worldSpace);

    // The axis handles, else the plane handles, else the box.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t, int, int) override {}
    Matrix34 GetAxisMatrix() const override;
    int GetMode() const override { return kManipulatorTranslate; }
    // Built again with the new "World Space" preference.
    void OnSpaceChanged() override { SetTranslateMode(); }

    // 0 the bone's own frame, 1 the world's axes.
    int space = 0;
    Vec3 box[8];
    // The drag's axes in world space.
    Mat3 dragAxes{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    DragPlane planeDrag;
};

class ScaleBoneManipulator : public BoneManipulator {
public:
    // Parts: 0 the box (no drag), 1-3 one axis, 4-6 two axes, 7 all three (the corners).
    ScaleBoneManipulator(Bone* bone, CVeskView* view);

    // The axis handles, else the plane handles and corners, else the box.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // With Shift a plane keeps its two scales equal (the larger ratio).
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t, int, int) override {}
    Matrix34 GetAxisMatrix() const override;
    int GetMode() const override { return kManipulatorScale; }

    Vec3 origin{0, 0, 0};
    DragPlane planeDrag;
};

class RotateBoneManipulator : public BoneManipulator {
public:
    // `unused` stands where the other forms take their space.
    RotateBoneManipulator(Bone* bone, CVeskView* view, int unused = 0);

    // The circle handles, else the sphere about the pivot.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // Orient and roll keys; a turn about the bone's own axis keys the roll alone.
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    // The circle handles follow the new orientation.
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    Matrix34 GetAxisMatrix() const override;
    int GetMode() const override { return kManipulatorRotate; }
    // The circles' radius reaches the farthest box corner from the pivot.
    void LayoutHandles() override;

    RotationSphere sphere;
    float radius = 0;
    float startAngle = 0;
    Vec3 frameAxes[3];
    // The grab in the bone's frame.
    Vec3 grabInFrame{0, 0, 0};
    Matrix34 startLocal = IdentityMatrix();
    Matrix34 newRotation = IdentityMatrix();
    Matrix34 worldToBone = IdentityMatrix();
    Vec3 hitCentre{0, 0, 0};
    float hitRadiusSquared = 0;
    DragProjector circleDrag;
};
