// Which pieces the tessellator culls against its clip rectangle: a pixel row or column reaches
// to the next whole number, so a piece inside the last one is kept.
#include "RayShadingTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A piece a fifth of a pixel across round window point (x, y) of a parallel view at one pixel
// per unit whose window origin is the view's.
PatchPiece PieceAt(float x, float y) {
    PatchPiece piece{};
    const Vec3 centre(x, -y, -5);
    Vec3* points[12] = {&piece.P00, &piece.P01, &piece.P02, &piece.P03, &piece.P10, &piece.P13,
                        &piece.P20, &piece.P23, &piece.P30, &piece.P31, &piece.P32, &piece.P33};
    for (int i = 0; i < 12; ++i)
        *points[i] = centre + Vec3(0.1f * float(i % 3) - 0.1f, 0.1f * float(i / 6) - 0.05f, 0);
    return piece;
}

} // namespace

TEST(ClipCulling, APieceInsideTheLastRowOrColumnIsKept) {
    ShadingView view;
    TessellationContext context(view);
    context.clipLeft = context.clipTop = 0;
    context.clipRight = 9;
    context.clipBottom = 5;
    struct Case {
        float x, y;
        bool kept;
    };
    for (Case c : {Case{3, 5.5f, true}, Case{3, 6.3f, false}, Case{9.5f, 3, true},
                   Case{10.3f, 3, false}, Case{3, -0.3f, false}, Case{-0.3f, 3, false}}) {
        EXPECT_EQ(context.PieceIsVisible(PieceAt(c.x, c.y)), c.kept) << c.x << ", " << c.y;
    }
}
