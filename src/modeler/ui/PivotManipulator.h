// The base of the group's translate, scale and rotate forms: the pivot handle, which moves the
// group's pivot, and three handles at the tips of the group's axes, which turn its frame. Neither
// moves a control point; they change where later drags scale and turn the group and along which
// axes.
#pragma once

#include "modeler/ui/GroupManipulator.h"

#include <vector>

class PivotManipulator : public GroupManipulator {
public:
    // Parts of the four pivot handles: the pivot, and the turns about the frame's X, Y and Z
    // axes, whose handles sit at the tips of Y, Z and X.
    enum : int { kPartPivot = 0, kPartTurnX = 1, kPartTurnY = 2, kPartTurnZ = 3 };
    // The box forms' parts: the inside of the box, the axes (X, Y, Z) and the planes (XY, XZ,
    // YZ).
    enum : int { kPartInsideBox = 4, kPartAxisX = 5, kPartPlaneXY = 8, kPartPlaneYZ = 10 };

    // The pivot whatever the depths, else the nearest of the three turn handles.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override { DrawPivotHandles(drawFlags); }
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    void LayoutHandles() override { LayoutPivotHandles(); }

    // Where the pivot handles start: after the box corners of the forms that have them.
    virtual int GetBoxHandleCount() const = 0;

    void SetUpPivotHandles();
    // The pivot and the axis tips at a quarter of the box's longest edge.
    void LayoutPivotHandles();
    // Into the display list the form has open.
    void DrawPivotHandles(std::uint32_t drawFlags);
    // Every view's manipulator of this group lays its handles out from the group again.
    void PlaceHandlesInAllViews();

protected:
    PivotManipulator(GroupObject* group, CFigureView* view, int handleRecords);

    // Of handles first..last, one hit nearer the eye than the best so far becomes the current
    // handle (the earlier index wins a tie); true when one did.
    bool HitNearerHandle(int first, int last, int x, int y);
    // The inside of the box outline as the current handle `inside`, at the depth of the hit.
    bool HitInsideBox(int inside, int x, int y);
    // The twelve plane handles (four per plane, XY first) from `firstPlane` and the six axis
    // handles (two per axis) from `firstAxis`, with the form's cursor and its first prompt of each.
    void SetUpPlaneAndAxisHandles(int firstPlane, int firstAxis, int cursor, int firstPlanePrompt,
                                  int firstAxisPrompt);
    // Those handles at the middles of the box's faces and edges.
    void PlacePlaneAndAxisHandles(int firstPlane, int firstAxis);
    // The group's unit axis 0 (X), 1 (Y) or 2 (Z) in world space.
    Vec3 GroupAxis(int axis) const;
    // The redraw that ends every step of the pivot forms.
    void RedrawGroupStep();

    // The turn of the frame: its drag about the axis, and the frame it started from.
    DragProjector turnDrag;
    Matrix34 savedMatrix = IdentityMatrix();
};

// The head manipulators of the views of every open document that edit the group.
std::vector<GroupManipulator*> GroupManipulatorsOf(const GroupObject* group);
