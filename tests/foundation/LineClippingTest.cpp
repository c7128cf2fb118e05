// Clipping of window-space lines to a view's clip rectangle, with and without colours.
#include "foundation/ViewGeometry.h"

#include <gtest/gtest.h>

namespace {

// Clipping changes both ends of a line in place and returns whether any of it is left, so the
// tests compare the moved ends with values worked out by hand. Depth is cut in the same proportion
// as x and y, and so are colours in the coloured form. Window y grows downwards, so the bottom
// edge is y = 70.
void ExpectNearVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Clip rectangle (10, 20)-(110, 70).
ViewGeometry ClippedView() {
    ViewGeometry view;
    view.SetClipRect(10, 20, 110, 70);
    return view;
}

TEST(LineClipping, KeepsCutsOrRejectsLines) {
    struct Case {
        const char* name;
        Vec3 p0, p1;
        bool kept;
        Vec3 q0, q1;
    };
    // The line that misses a corner has x + y = 25 throughout, while the nearest corner (10, 20)
    // has 30, so overlapping extents alone do not keep a line. The line across is cut at 1/12 and
    // 11/12 of its length, which takes its depth from 0 and 12 to 1 and 11.
    const Case cases[] = {
        {"inside", {20, 30, 1}, {100, 60, 2}, true, {20, 30, 1}, {100, 60, 2}},
        {"left of it", {0, 30, 0}, {5, 60, 0}, false, {}, {}},
        {"below it", {20, 80, 0}, {100, 90, 0}, false, {}, {}},
        {"parallel outside", {0, 10, 0}, {200, 10, 0}, false, {}, {}},
        {"missing a corner", {0, 25, 0}, {25, 0, 0}, false, {}, {}},
        {"across, both ends cut", {0, 40, 0}, {120, 40, 12}, true, {10, 40, 1}, {110, 40, 11}},
        {"diagonal, both ends cut", {0, 10, 0}, {120, 130, 0}, true, {10, 20, 0}, {60, 70, 0}},
        {"leaving at the bottom", {60, 50, 4}, {60, 90, 8}, true, {60, 50, 4}, {60, 70, 6}},
    };
    const ViewGeometry view = ClippedView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 p0 = c.p0, p1 = c.p1;
        ASSERT_EQ(view.ClipLine(p0, p1), c.kept);
        if (c.kept) {
            ExpectNearVec(p0, c.q0);
            ExpectNearVec(p1, c.q1);
        }
    }
}

TEST(LineClipping, ColoursFollowTheNewEnds) {
    const ViewGeometry view = ClippedView();
    // From x = 0 to 120: the ends move to t = 1/12 and t = 11/12.
    Vec3 p0{0, 40, 0}, p1{120, 40, 0};
    ColorBytes c0{0, 120, 240, 12}, c1{120, 0, 0, 0};
    ASSERT_TRUE(view.ClipLineColored(p0, p1, c0, c1));
    EXPECT_EQ(c0, (ColorBytes{10, 110, 220, 11}));
    // Both ends are mixed from the original colours: the second byte is 120 / 12 = 10, where
    // starting from the already clipped 110 would give about 9.
    EXPECT_EQ(c1, (ColorBytes{110, 10, 20, 1}));
    // An end that stays keeps its colour.
    Vec3 q0{20, 30, 0}, q1{200, 30, 0};
    ColorBytes d0{1, 2, 3, 4}, d1{91, 92, 93, 94};
    ASSERT_TRUE(view.ClipLineColored(q0, q1, d0, d1));
    EXPECT_EQ(d0, (ColorBytes{1, 2, 3, 4}));
    // The line is cut at x = 110, halfway from 20 to 200, so each byte is the mean of its pair: (1
    // + 91) / 2 = 46.
    EXPECT_EQ(d1, (ColorBytes{46, 47, 48, 49}));
}

} // namespace
