// Image coordinates inside a patch from an entry's twelve boundary coordinates, and the cut of
// three-sided outlines into three four-sided ones.
#include "ModelTestSupport.h"

#include "model/Patch.h"
#include "model/PatchMapCoordinates.h"
#include "model/PatchPiece.h"

#include <memory>

namespace {

// The boundary of the unit square scaled to `size`: point (column, row) at
// (size * column / 3, size * row / 3).
void SquareGrid(Vec3 grid[12], float size) {
    const int columns[12] = {0, 1, 2, 3, 0, 3, 0, 3, 0, 1, 2, 3};
    const int rows[12] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3};
    for (int i = 0; i < 12; ++i)
        grid[i] = Vec3(size * float(columns[i]) / 3, size * float(rows[i]) / 3, 0);
}

// The three-sided outline of the triangle (0,0) (3,0) (0,3) with straight edges.
void TriangleGrid(Vec3 grid[12]) {
    const Vec3 a(0, 0, 0), b(3, 0, 0), c(0, 3, 0);
    auto at = [](const Vec3& p, const Vec3& q, float t) { return p + (q - p) * t; };
    grid[0] = a;
    grid[1] = at(a, b, 1.0f / 3);
    grid[2] = at(a, b, 2.0f / 3);
    grid[3] = b;
    grid[5] = at(b, c, 1.0f / 3);
    grid[7] = at(b, c, 2.0f / 3);
    grid[11] = c;
    grid[10] = at(c, a, 1.0f / 3);
    grid[9] = at(c, a, 2.0f / 3);
    grid[8] = a;
    grid[4] = grid[6] = a; // not used by a three-sided outline
}

// The three pieces of a three-sided outline, as outlines.
void SplitTriangleOutline(const Vec3 triangle[12], Vec3 pieces[3][12]) {
    PatchPiece whole, a, b, c;
    whole.SetPoints(triangle);
    Vec3 centreNormal;
    PatchPiece::SplitTriangle(whole, a, b, c, centreNormal);
    a.GetPoints(pieces[0]);
    b.GetPoints(pieces[1]);
    c.GetPoints(pieces[2]);
}

} // namespace

TEST(PatchMapCoordinates, CornersAnswerTheirOwnValues) {
    Vec3 grid[12];
    SquareGrid(grid, 3);
    // Corner values that no evaluation would give back bit for bit.
    grid[0] = Vec3(0.1f, 0.7f, 0);
    grid[3] = Vec3(3.3f, -0.2f, 0);
    grid[8] = Vec3(-0.4f, 2.9f, 0);
    grid[11] = Vec3(3.05f, 3.15f, 0);
    struct Case {
        float u, v;
        int corner;
    };
    for (Case c : {Case{0, 0, 0}, Case{1, 0, 3}, Case{1, 1, 11}, Case{0, 1, 8}}) {
        Vec3 output(9, 9, 42);
        BicubicPatchPoint2D(grid, c.u, c.v, output);
        EXPECT_EQ(output.x, grid[c.corner].x);
        EXPECT_EQ(output.y, grid[c.corner].y);
        EXPECT_EQ(output.z, 42) << "z is left alone";
    }
}

TEST(PatchMapCoordinates, InsideThePatchTheBoundaryIsBlended) {
    Vec3 grid[12];
    SquareGrid(grid, 3);
    struct Case {
        float u, v;
        Vec3 expected;
    };
    // The first row runs (0,0) (1,0) (2,0) (3,0); an evenly spaced grid is the identity map.
    for (Case c : {Case{0.5f, 0, {1.5f, 0, 0}}, Case{0.25f, 0.5f, {0.75f, 1.5f, 0}},
                   Case{0.9f, 0.1f, {2.7f, 0.3f, 0}}}) {
        Vec3 output(0, 0, 0);
        BicubicPatchPoint2D(grid, c.u, c.v, output);
        ExpectNear(output, c.expected);
    }
}

TEST(PatchMapCoordinates, ThreeSidedOutlinesAreCutIntoThreePieces) {
    Vec3 triangle[12];
    TriangleGrid(triangle);
    Vec3 pieces[3][12];
    SplitTriangleOutline(triangle, pieces);
    const Vec3 corners[3] = {triangle[0], triangle[3], triangle[11]};
    const Vec3 centre = pieces[0][11];
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(testing::Message() << "piece " << k);
        // Each starts at a corner, meets the next edge's start at the edge's middle, and ends
        // at the common centre, which a flat outline keeps in its plane.
        ExpectNear(pieces[k][0], corners[k]);
        ExpectNear(pieces[k][3], (corners[k] + corners[(k + 1) % 3]) * 0.5f);
        ExpectNear(pieces[(k + 1) % 3][8], pieces[k][3]);
        ExpectNear(pieces[k][11], centre);
        EXPECT_NEAR(pieces[k][5].z, 0, 1e-6f);
        EXPECT_NEAR(pieces[k][7].z, 0, 1e-6f);
        ExpectNear(pieces[(k + 1) % 3][9], pieces[k][5]);
        ExpectNear(pieces[(k + 1) % 3][10], pieces[k][7]);
    }
    ExpectNear(centre, {1, 1, 0});
}

TEST(PatchMapCoordinates, SamplesOfAThreeSidedPatchUseThePieceOfTheirFirstU) {
    auto entry = std::unique_ptr<SurfacePatchEntry>(new SurfacePatchEntry);
    TriangleGrid(entry->mapping);
    Vec3 pieces[3][12];
    SplitTriangleOutline(entry->mapping, pieces);
    auto sample = std::unique_ptr<PatchMapSample>(new PatchMapSample);
    struct Case {
        float us[3];
        float vs[3];
        int piece;
    };
    const Case cases[] = {
        {{0.5f, 0.6f, 0.7f}, {0.1f, 0.2f, 0.3f}, 0},
        {{1.5f, 1.2f, 0.9f}, {0.5f, 0.25f, 0.75f}, 1},
        {{2, 2.5f, 3}, {0.4f, 0.5f, 0.6f}, 2},
    };
    for (const Case& c : cases) {
        SampleMapCoordinates(*entry, c.us, c.vs, *sample);
        for (int i = 0; i < 3; ++i) {
            Vec3 expected(0, 0, 0);
            BicubicPatchPoint2D(pieces[c.piece], c.us[i] - float(c.piece), c.vs[i], expected);
            EXPECT_FLOAT_EQ(sample->coordinates[i].x, expected.x) << "u " << c.us[i];
            EXPECT_FLOAT_EQ(sample->coordinates[i].y, expected.y) << "u " << c.us[i];
        }
    }
    // A four-sided entry is sampled as it is.
    SquareGrid(entry->mapping, 3);
    const float us[3] = {0.5f, 0, 1}, vs[3] = {0, 0, 1};
    SampleMapCoordinates(*entry, us, vs, *sample);
    EXPECT_FLOAT_EQ(sample->coordinates[0].x, 1.5f);
    EXPECT_FLOAT_EQ(sample->coordinates[2].y, 3);
}

TEST(PatchMapCoordinates, MapPointsPickThePieceWhoseRangeEndsAtOrAfterS) {
    auto entry = std::unique_ptr<SurfacePatchEntry>(new SurfacePatchEntry);
    TriangleGrid(entry->mapping);
    Vec3 pieces[3][12];
    SplitTriangleOutline(entry->mapping, pieces);
    struct Case {
        float s, t;
        int piece;
        float pieceS;
    };
    // A range's upper end belongs to it: s = 1 is the first piece's far edge.
    for (Case c : {Case{1.0f, 0.5f, 0, 1.0f}, Case{1.5f, 0.25f, 1, 0.5f},
                   Case{2.5f, 0.75f, 2, 0.5f}, Case{0.0f, 0.0f, 0, 0.0f}}) {
        Vec3 piece[12];
        EXPECT_EQ(SelectPatchPiece(*entry, c.s, piece), float(c.piece)) << "s " << c.s;
        for (int i = 0; i < 12; ++i)
            EXPECT_TRUE(piece[i].Equals(pieces[c.piece][i])) << "s " << c.s << " point " << i;
        Vec3 expected(0, 0, 0), point(0, 0, 0);
        BicubicPatchPoint2D(pieces[c.piece], c.pieceS, c.t, expected);
        MapPointAt(*entry, point, c.s, c.t);
        EXPECT_EQ(point.x, expected.x) << "s " << c.s;
        EXPECT_EQ(point.y, expected.y) << "s " << c.s;
    }
    // A four-sided entry is its own piece at any s.
    SquareGrid(entry->mapping, 3);
    Vec3 piece[12];
    EXPECT_EQ(SelectPatchPiece(*entry, 2.5f, piece), 0.0f);
    Vec3 point(0, 0, 0);
    MapPointAt(*entry, point, 0.5f, 0.5f);
    EXPECT_FLOAT_EQ(point.x, 1.5f);
    EXPECT_FLOAT_EQ(point.y, 1.5f);
}
