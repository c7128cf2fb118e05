// The stride of an action in an action view: a line between its start and end positions with a
// square handle at each end. Dragging an end moves it along the model's z axis; the stride's
// length and its frames per unit follow. The drag keys nothing.
#pragma once

#include "manipulators/DragGeometry.h"
#include "shell/core/Manipulator.h"

class ActionCache;
class Figure;

class StrideManipulator : public Manipulator {
public:
    enum : int { kStartHandle = 0, kEndHandle = 1 };

    StrideManipulator(ActionCache* cache, CVeskView* view);

    // The line from start to end, then both squares.
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // The grabbed end under the mouse on its line along z; a length of 0 keeps the rate. A
    // point that is no finite number moves nothing.
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    // The action is modified once, when the drag ends.
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    int Nudge(int) override { return 0; }
    // Both are the view matrix of the figure the view shows.
    Matrix34 GetHandleMatrix() const override;
    Matrix34 GetAxisMatrix() const override { return GetHandleMatrix(); }
    // The stride's start in world space.
    void GetPivot(Vec3& pivot) const override;
    void Refresh() override;
    void LayoutHandles() override;

    ActionCache* cache = nullptr;
    DragProjector axisDrag;

private:
    Figure* ShownFigure() const;
};

// The action of the view's document when it has a stride that the window point hits: within
// the "Manipulators" size of either projected end (a square, bounds included), or nearer than
// that to the line between them. Null otherwise, and when an end has no window position.
ActionCache* PickStride(CVeskView& view, int x, int y);
