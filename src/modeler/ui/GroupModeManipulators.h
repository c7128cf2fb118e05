// The group's manipulators of the translate, scale and rotate modes. Each works in the group's
// own frame and about its pivot; the pivot and the frame's turn handles come from the pivot base.
#pragma once

#include "manipulators/DragGeometry.h"
#include "modeler/ui/PivotManipulator.h"

// Face handles move the group along one of its axes, edge handles in the plane of two, the
// inside of the box freely in the screen plane.
class TranslateGroupManipulator : public PivotManipulator {
public:
    // Handles: 0-3 the pivot's, 4 the inside of the box, 5-16 the planes (XY, XZ, YZ; part 8-10),
    // 17-22 the axes (X, Y, Z; part 5-7).
    TranslateGroupManipulator(GroupObject* group, CFigureView* view);

    // The pivot's handles, else the nearest axis handle, else the nearest plane handle, else the
    // inside of the box.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // Grid snapping applies to the point under the mouse, not to the motion.
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    int GetMode() const override { return kManipulatorTranslate; }
    void LayoutHandles() override { PlaceHandles(); }
    void PlaceHandles() override;
    int GetHandleCount() const override { return 23; }
    int GetBoxHandleCount() const override { return 0; }

    DragPlane planeDrag;
};

// Every scaling is about the pivot: a face handle along one axis, an edge handle along two, a
// corner along all three.
class ScaleGroupManipulator : public PivotManipulator {
public:
    // Handles: 0-7 the corners (part 11, all three axes), 8-11 the pivot's, 12 the inside of the
    // box, 13-24 the planes (part 8-10), 25-30 the axes (part 5-7).
    enum : int { kPartAllAxes = 11 };

    ScaleGroupManipulator(GroupObject* group, CFigureView* view);

    // The pivot's handles, else the nearest axis handle, else the nearest plane or corner
    // handle, else the inside of the box.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    // A press inside the box does nothing.
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // The factors are the ratios of the point under the mouse to the grabbed handle along each
    // group axis, from the pivot; Shift keeps a plane's two factors at the larger.
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    int GetMode() const override { return kManipulatorScale; }
    void LayoutHandles() override { PlaceHandles(); }
    void PlaceHandles() override;
    int GetHandleCount() const override { return 31; }
    int GetBoxHandleCount() const override { return 8; }

    DragPlane planeDrag;
};

// Three circles about the pivot, one in each plane of the group's frame, with four handles each
// that turn the group about the circle's axis; inside their radius it turns freely. Every step
// starts again from the positions saved at the press.
class RotateGroupManipulator : public PivotManipulator {
public:
    // Handles: 0-3 the pivot's, 4 none, 5-8, 9-12, 13-16 the rings about X, Y, Z (part 5-7),
    // 17 the free turn (part 8).
    enum : int { kPartRingX = 5, kPartRingZ = 7, kPartFree = 8, kFreeHandle = 17 };

    RotateGroupManipulator(GroupObject* group, CFigureView* view);

    // The pivot's handles, else the nearest ring handle, else the disc of the radius about the
    // pivot, measured in the view plane without perspective.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    // Records the undo step in every view mode.
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    int GetMode() const override { return kManipulatorRotate; }
    // The handles placed again; the running turn ends.
    void LayoutHandles() override;
    // The radius reaches the box corner farthest from the pivot.
    void PlaceHandles() override;
    int GetHandleCount() const override { return 18; }
    int GetBoxHandleCount() const override { return 0; }

    // The handles first..last of every view's rotate form of this group become `change`
    // applied to this one's saved positions, and take this one's running turn.
    void RotateHandlesInAllViews(const Matrix34& change, int first, int last);

    RotationSphere freeSphere;
    float radius = 0;
    float startAngle = 0;
    Vec3 radiusAxes[3];
    // The turn of the running drag in the group's frame.
    Matrix34 currentRotation = IdentityMatrix();
};
