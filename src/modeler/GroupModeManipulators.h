// The group's manipulators of the translate, scale and rotate modes. Each works in the group's
// own frame and about its pivot; the pivot and the frame's turn handles come from the pivot base.
#pragma once

#include "manipulators/DragGeometry.h"
#include "modeler/PivotManipulator.h"

// Face handles move the group along one of its axes, edge handles in the plane of two, the
// inside of the box freely in the screen plane.
class TranslateGroupManipulator : public PivotManipulator {
public:
    // Handles: 0-3 the pivot's, 4 the inside of the box, 5-16 the planes (XY, XZ, YZ; part 8-10),
    // 17-22 the axes (X, Y, Z; part 5-7).
    enum : int { kPartInsideBox = 4, kPartAxisX = 5, kPartPlaneXY = 8, kPartPlaneYZ = 10 };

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
