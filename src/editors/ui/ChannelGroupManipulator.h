// The handles a channel view shows for the current key group: a rectangle round the members with
// eight scale handles and a pivot, the move area inside it, and the single key's two tangent
// handles, which set its in and out bias. Handles are placed in graph units (stored frame, value).
#pragma once

#include "shell/core/Manipulator.h"

class CChannelView;
class ChannelGroupObject;

class ChannelGroupManipulator : public Manipulator {
public:
    // Handle parts: the scale handles, the move area, the pivot, the in and the out tangent.
    static constexpr int kPartScale = 0;
    static constexpr int kPartMove = 1;
    static constexpr int kPartPivot = 3;
    static constexpr int kPartInTangent = 4;
    static constexpr int kPartOutTangent = 5;
    static constexpr int kMoveArea = 11;

    ChannelGroupManipulator(ChannelGroupObject* group, CChannelView* view);
    // The channel window forgets the group, unless the view went on to another manipulator of it.
    ~ChannelGroupManipulator() override;

    // A shown handle within the "Manipulators" size of the point, else the move area when the
    // point lies strictly inside the rectangle; kept as the current handle.
    HitBox* HitTest(int x, int y, int pass) override;
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    // The arrows move the group a pixel, a unit with Ctrl, a grid step with Snap To Grid.
    int Nudge(int commandId) override;
    Matrix34 GetHandleMatrix() const override;
    Matrix34 GetAxisMatrix() const override;
    void GetPivot(Vec3& pivot) const override;
    // Erases the group and the handles from the picture and keeps it as the clean copy.
    // Bounds and handles from the group; tangent handles are hidden, never shown again.
    void LayoutHandles() override;

    ChannelGroupObject* group;
    CChannelView* channelView;
    float bounds[4] = {0, 0, 0, 0}; // min frame, min value, max frame, max value
    float lastPoint[2] = {0, 0};
    float workingDepth = 0;

private:
    // The window point of a handle's place.
    bool WindowPoint(const Vec3& place, float& x, float& y) const;
    // The window point as a stored frame and value, snapped while Snap To Grid is on.
    void SnappedFrameAndValueAt(int x, int y, float& frame, float& value) const;
    void DragTangent(bool inSide, float frame, float value);
    // Shows the step: the views that hold the group draw whole.
    void ShowStep();
};
