// The handles of an image placed over a view (a decal, a rotoscope): its corners and edge
// middles resize the rectangle, its inside moves it, the arrow keys nudge it. It works in the
// window pixels and view units of its view and has no translate, scale or rotate form.
#pragma once

#include "shell/core/Manipulator.h"

class Bitmap;

// The page of a bitmap's placement in the property panel.
constexpr int kBitmapPlacementPage = 1547;

class BitmapManipulator : public Manipulator {
public:
    // Handle indices: the corners 0-3, the edge middles 4-7, and the inside, 8, found only by
    // the inside test and never drawn.
    enum : int { kInsideHandle = 8 };

    BitmapManipulator(Bitmap* bitmap, CVeskView* view);

    // The first handle (in index order) within the handle size, else the inside; nothing where
    // the image is not shown or its corners have no window position.
    HitBox* HitTest(int x, int y, int pass) override;
    // The rectangle and the eight handle squares in the Manipulators colour (Background when
    // erasing), after the image was brought up to date.
    void DrawHandles(std::uint32_t drawFlags) override;
    void OnLButtonDown(std::uint32_t mouseFlags, int x, int y) override;
    // Moves the rectangle by the mouse's travel, or puts the dragged corner or edge under the
    // mouse (with Shift, a corner keeps the image's proportions). A step whose corners would not
    // be finite numbers leaves them as they were.
    void OnMouseMove(std::uint32_t mouseFlags, int x, int y, int chorKeys) override;
    void OnLButtonUp(std::uint32_t mouseFlags, int x, int y) override;
    // One pixel per arrow: the whole rectangle, or with Shift its second corner only.
    int Nudge(int commandId) override;
    Matrix34 GetHandleMatrix() const override;
    Matrix34 GetAxisMatrix() const override;
    void GetPivot(Vec3& pivot) const override { pivot = Vec3(0, 0, 0); }
    void Refresh() override;
    // The rectangle and the handles from the corners.
    void LayoutHandles() override;

    Bitmap* bitmap = nullptr;
    // First corner x, y and second corner x, y in window pixels.
    float rect[4] = {0, 0, 0, 0};
    float lastX = 0;
    float lastY = 0;
    // Whether both corners have a window position (finite, in front of a perspective eye).
    bool placed = false;

private:
    // The handle the drag began on.
    int dragIndex_ = -1;
};

// The corners after one step of a drag of corner `index` (0-3) with Shift: the side too long
// for the image's aspect (width over height) is shortened from the dragged corner; the corners
// stay as dragged when the image has no width or height. x0, y0, x1, y1 in order.
void KeepImageProportions(int index, int imageWidth, int imageHeight, float corners[4]);
