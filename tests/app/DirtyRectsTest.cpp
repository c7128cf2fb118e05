// A view's dirty rectangles: unions, clamping to the client area, the roll after a full draw,
// the reset of a drag step and the axis corner.
#include "app/DirtyRects.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

namespace {

bool SameRect(const GARect& a, const GARect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool IsEmptyDirty(const WindowRect& rect) {
    return rect.left == 32000 && rect.top == 32000 && rect.right == -32000 && rect.bottom == -32000;
}

constexpr int kWidth = 200, kHeight = 100;

TEST(DirtyRectsTest, ClampsInclusiveRectanglesToTheClientArea) {
    struct Case {
        WindowRect dirty;
        GARect expected;
    };
    const Case cases[] = {
        {{10, 20, 5, 15}, {10, 5, 21, 16}},             // inside: right and bottom become exclusive
        {{-30, 500, -4, 400}, {0, 0, kWidth, kHeight}}, // beyond every edge
        {{190, 199, 90, 99}, {190, 90, kWidth, kHeight}}, // the last pixel
        {kEmptyDirtyRect, {}},                            // empty presents nothing
        {{50, 40, 10, 20}, {}},                           // inverted
        {{250, 260, 10, 20}, {}},                         // wholly outside
    };
    for (const Case& c : cases)
        EXPECT_TRUE(SameRect(ClampToClient(c.dirty, kWidth, kHeight), c.expected))
            << c.dirty.left << "," << c.dirty.top;
}

TEST(DirtyRectsTest, AUnionWithTheEmptyRectangleIsTheOther) {
    const WindowRect rect{3, 9, 4, 7};
    const WindowRect joined = UnionOf(kEmptyDirtyRect, rect);
    EXPECT_EQ(joined.left, 3);
    EXPECT_EQ(joined.right, 9);
    EXPECT_EQ(joined.top, 4);
    EXPECT_EQ(joined.bottom, 7);
}

// A handle drawn at one place, erased and drawn at another: the step presents both places.
TEST(DirtyRectsTest, ADragStepPresentsTheOldAndTheNewRectangle) {
    ModelRenderInfo view;
    view.dirtyRect = {10, 20, 10, 20};
    ResetDirtyRects(view, false);
    view.dirtyRect = UnionOf(view.dirtyRect, {150, 210, 80, 120});
    EXPECT_TRUE(SameRect(DirtyStepRect(view, kWidth, kHeight), {10, 10, kWidth, kHeight}));
}

TEST(DirtyRectsTest, AResetWithTheFlagLeavesBothEmpty) {
    ModelRenderInfo view;
    view.dirtyRect = {10, 20, 10, 20};
    view.previousDirtyRect = {0, 5, 0, 5};
    ResetDirtyRects(view, true);
    EXPECT_TRUE(IsEmptyDirty(view.dirtyRect));
    EXPECT_TRUE(IsEmptyDirty(view.previousDirtyRect));
    EXPECT_TRUE(DirtyStepRect(view, kWidth, kHeight).IsEmpty());
}

TEST(DirtyRectsTest, AFullDrawPresentsDirtyAndPresentedRegionsThenRolls) {
    ModelRenderInfo view;
    DirtyWholeClient(view, kWidth, kHeight);
    view.previousDirtyRect = kEmptyDirtyRect;
    EXPECT_TRUE(SameRect(PresentAndRollDirtyRects(view, kWidth, kHeight), {0, 0, kWidth, kHeight}));
    EXPECT_TRUE(IsEmptyDirty(view.dirtyRect));
    EXPECT_EQ(view.presentedRect.right, kWidth);
    EXPECT_EQ(view.previousDirtyRect.bottom, kHeight);

    // The next draw touches a small area: the whole client rectangle presented last time goes
    // out with it once more, then only the small area stays presented.
    view.dirtyRect = {40, 50, 30, 35};
    EXPECT_TRUE(SameRect(PresentAndRollDirtyRects(view, kWidth, kHeight), {0, 0, kWidth, kHeight}));
    view.dirtyRect = {60, 70, 30, 35};
    EXPECT_TRUE(SameRect(PresentAndRollDirtyRects(view, kWidth, kHeight), {40, 30, 71, 36}));
}

TEST(DirtyRectsTest, TheAxisCornerFollowsEveryFullDraw) {
    ModelRenderInfo view;
    view.dirtyRect = kEmptyDirtyRect;
    EXPECT_TRUE(SameRect(AxisCornerToPresent(view, kWidth, kHeight),
                         {0, kHeight - kAxisCornerSize, kAxisCornerSize, kHeight}));
    // A dirty rectangle that covers the corner already presents it.
    view.dirtyRect = {0, kWidth, 0, kHeight};
    EXPECT_TRUE(AxisCornerToPresent(view, kWidth, kHeight).IsEmpty());
    // A view smaller than the corner presents what it has of it.
    view.dirtyRect = kEmptyDirtyRect;
    EXPECT_TRUE(SameRect(AxisCornerToPresent(view, 30, 20), {0, 0, 30, 20}));
}

} // namespace
