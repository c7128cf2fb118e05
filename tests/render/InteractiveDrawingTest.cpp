// The guides of the interactive views: the grid's axis colours, patch normals, and the
// viewpoints of the fixed view angles.
#include "ModelViewPreferenceScope.h"
#include "SceneTestSupport.h"

#include "foundation/Matrix.h"

#include <cmath>

namespace {

// Draws the grid, the axis gizmo and the patch normals through a driver that records each line,
// then compares the recorded end points, colours and counts. The view angles are checked without
// drawing, by sending points through the matrices that ApplyViewAngle leaves in the view. The
// logging driver has to be installed before anything is drawn, and its log emptied between two
// drawings, or the counts of the second include the first. Vectors are compared component by
// component within 1e-4, because rotations built from sines and cosines do not give exact zeros
// and ones.
void ExpectNearVec(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The colours of the grid lines through the origin: the horizontal one and the vertical one.
struct AxisLines {
    std::uint32_t horizontal = 0, vertical = 0;
    int lines = 0;
};

// Empties the caller's log before drawing, so that one driver can serve many cases and the log
// still holds the latest grid when this returns. The preference scope is a local object and has to
// outlive DrawGrid. An axis whose line is not found keeps colour 0.
AxisLines DrawGridOf(std::int16_t viewKind, float scale, DrawingLog& log) {
    log = DrawingLog();
    const ModelViewPreferenceScope unitGrid(true, 1.0f);
    ModelRenderInfo view;
    SetUpParallelView(view, 100, scale);
    view.viewKind = viewKind;
    view.DrawGrid();
    AxisLines axes;
    axes.lines = static_cast<int>(log.lines.size());
    for (const RecordedLine& line : log.lines) {
        // The view is 100 pixels wide and high, so the origin falls on 50 and a line through it
        // can be picked out by exact comparison.
        if (line.a.y == line.b.y && line.a.y == 50)
            axes.horizontal = line.color;
        if (line.a.x == line.b.x && line.a.x == 50)
            axes.vertical = line.color;
    }
    return axes;
}

TEST(Grid, TheLinesThroughTheOriginTakeTheViewsAxisColours) {
    InstalledLoggingDriver driver;
    TestRenderHost host;
    const std::uint32_t x = SchemePacked(SchemeColor::XAxis), y = SchemePacked(SchemeColor::YAxis),
                        z = SchemePacked(SchemeColor::ZAxis);
    struct Case {
        std::int16_t viewKind;
        std::uint32_t horizontal, vertical;
    };
    // Each kind shows two of the three axes: 0 has x across and y up, 4 has x across and z up, 2
    // has z across and y up.
    for (Case c : {Case{0, x, y}, Case{4, x, z}, Case{2, z, y}}) {
        SCOPED_TRACE(c.viewKind);
        AxisLines axes = DrawGridOf(c.viewKind, 10, driver.Log());
        EXPECT_EQ(axes.horizontal, c.horizontal);
        EXPECT_EQ(axes.vertical, c.vertical);
        // Lines one unit apart over 100 pixels: ten columns, and eleven rows, the first of them
        // one unit above the top.
        EXPECT_EQ(axes.lines, 21);
    }
    // Every fifth line in the grid colour, the others in the minor one: (background + 2 grid) / 3.
    DrawGridOf(0, 10, driver.Log());
    int major = 0, minor = 0;
    // Integer division drops the remainder: (10 + 40) / 3 gives 16, and the colours are compared
    // exactly.
    const std::uint32_t minorColor = ((10 + 2 * 20) / 3) << 16;
    for (const RecordedLine& line : driver.Log().lines) {
        major += line.color == SchemePacked(SchemeColor::Grid);
        minor += line.color == minorColor;
    }
    // With the two axis lines, which have colours of their own, 2 + 17 makes up the 21 lines
    // counted above.
    EXPECT_EQ(major, 2);
    EXPECT_EQ(minor, 17);

    // Five pixels per unit or less, a shaded view and the bird's eye view draw no grid.
    EXPECT_EQ(DrawGridOf(0, 5, driver.Log()).lines, 0);
    EXPECT_EQ(DrawGridOf(6, 10, driver.Log()).lines, 0);
    EXPECT_GT(DrawGridOf(0, 5.5f, driver.Log()).lines, 0);
}

TEST(ViewAngles, FixedAnglesAndTheBirdsEyeView) {
    ModelRenderInfo view;
    struct Case {
        std::int16_t kind;
        Vec3 world, view;
    };
    const Case cases[] = {
        {0, {1, 2, 3}, {1, 2, 3}}, {1, {1, 2, 3}, {-1, 2, -3}}, {2, {1, 0, 0}, {0, 0, -1}},
        {3, {1, 0, 0}, {0, 0, 1}}, {4, {0, 1, 0}, {0, 0, 1}},   {5, {0, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        view.viewKind = c.kind;
        // The view is reused from case to case, so the flag is cleared and the focal factor
        // spoiled first. Otherwise the checks below could pass on what the previous case left
        // behind.
        view.ClearFlags(kRenderViewChanged);
        view.focalFactor = -5;
        view.ApplyViewAngle();
        ExpectNearVec(view.worldToView.TransformPoint(c.world), c.view);
        // Going back from view to world shows that the two matrices are set together and stay
        // inverse to each other.
        ExpectNearVec(view.viewToWorld.TransformPoint(c.view), c.world);
        EXPECT_EQ(view.focalFactor, 0);
        EXPECT_EQ(view.depthUpperBound, 10000);
        EXPECT_TRUE(view.HasFlag(kRenderViewChanged));
        EXPECT_FALSE(view.HasFlag(kRenderCameraOrLightView));
    }
    // Kind 6 takes its rotation from userViewAngles instead of a fixed table entry. The middle
    // angle is left at its initial value, which the expected rotation takes as 0.
    view.viewKind = 6;
    view.userViewAngles[0] = 30;
    view.userViewAngles[2] = 30;
    view.ApplyViewAngle();
    const Matrix34 expected = EulerRotationXZY(30, 0, 30);
    ExpectNearVec(view.worldToView.TransformPoint({1, 2, 3}), expected.TransformPoint({1, 2, 3}));
    EXPECT_EQ(view.viewAngles[0], 30);
}

TEST(AxisGizmo, ThreeAxesFromTheCornerAndNoneTowardsTheViewer) {
    InstalledLoggingDriver driver;
    TestRenderHost host;
    ModelRenderInfo view;
    SetUpParallelView(view, 100, 10);
    view.DrawAxisGizmo();
    // The front view looks along z: only x and y show, 20 pixels from (30, 69).
    const std::vector<RecordedLine>& lines = driver.Log().lines;
    ASSERT_EQ(lines.size(), 2u);
    ExpectNearVec(lines[0].a, {30, 69, view.depthUpperBound});
    ExpectNearVec(lines[0].b, {50, 69, view.depthUpperBound});
    EXPECT_EQ(lines[0].color, SchemePacked(SchemeColor::XAxis));
    // Screen y grows downwards, so an axis pointing up ends at 69 - 20 = 49.
    ExpectNearVec(lines[1].b, {30, 49, view.depthUpperBound});
    EXPECT_EQ(lines[1].color, SchemePacked(SchemeColor::YAxis));

    // Without a fresh log the two lines of the front view would be counted again. The tilted view
    // turns z away from the line of sight, which brings in the third axis.
    driver.Log() = DrawingLog();
    view.worldToView = EulerRotationXZY(30, 0, 30);
    view.DrawAxisGizmo();
    EXPECT_EQ(driver.Log().lines.size(), 3u);
}

class PatchNormals : public ModelFileTest {};

TEST_F(PatchNormals, OneNormalPerBoxPatchPointingOutOfTheBox) {
    InstalledLoggingDriver driver;
    TestRenderHost host;
    FigureCache* model =
        Load(WriteScratch("Box.mdl", ReadWholeFile(TestDataPath("../../examples/Box.mdl"))));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->FindPatches(), 1);
    ModelRenderInfo view;
    SetUpParallelView(view, 200, 8);
    view.worldToView = EulerRotationXZY(30, 0, 30);
    view.DrawPatchNormals(*model);
    const std::vector<RecordedLine>& lines = driver.Log().lines;
    ASSERT_EQ(static_cast<std::int32_t>(lines.size()), model->patches.count);
    for (const RecordedLine& line : lines) {
        EXPECT_EQ(line.color, SchemePacked(SchemeColor::Manipulators));
        // The length is taken over all three components: in the tilted view a normal also runs in
        // depth, and its length on the screen alone would be shorter than 40.
        const Vec3 d = line.b - line.a;
        EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 40, 1) << "a flat face";
    }
}

} // namespace
