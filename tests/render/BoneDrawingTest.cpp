// Bones drawn over views: the diamond, the joint squares and the roll handle, their colours
// by view mode and flags, points without a window position, and the walk over a bone tree.
#include "ModelDrawingTestSupport.h"

#include "render/interactive/BoneDrawing.h"

#include <limits>

namespace {

// Draws bones into a recording list and checks the lines and filled squares that the driver logs.
// DrawAlone draws a single bone with chosen flags, while the last test sends a whole figure
// through the view. The view puts world zero at pixel (100, 100) with ten pixels to a unit and y
// pointing up, so expected positions can be worked out by hand. This constant is the view's upper
// depth bound, and the bones are expected at exactly that depth.
constexpr float kBoneDepth = 77;

// The counts cover the whole bone, but the colour is that of the diamond's four lines only. With
// no lines expected, the colour is not looked at.
struct BoneDrawCase {
    const char* name;
    int viewMode;
    bool hidden;
    std::uint32_t flags;
    int lines, squares;
    std::uint32_t color;
};

} // namespace

class BoneDrawing : public BoxSceneTest {
protected:
    void SetUp() override {
        BoxSceneTest::SetUp();
        // The size reaches out from the centre on each side, so a joint at 100 gets a square from
        // 97 to 103.
        host_.manipulatorSize = 3;
        view_.depthUpperBound = kBoneDepth;
        // A bone along x from the view's centre, 100 pixels long, its roll handle above.
        BoneCache& definition = *base_->definition;
        definition.pivot = Vec3(0, 0, 0);
        definition.end = Vec3(10, 0, 0);
        definition.rollHandle = Vec3(0, 5, 0);
        // With the identity here the definition's points serve as world positions unchanged.
        base_->matrix5 = IdentityMatrix();
    }
    // The bone drawn alone into a list of the view.
    const DrawnLog& DrawAlone(Bone& bone, std::uint32_t flags) {
        // The driver keeps one log, and the returned reference points to it. Each draw therefore
        // replaces what earlier references show, so read a result before drawing again.
        driver_.Log() = DrawnLog();
        PrimitiveRecordingList list(&view_, driver_.Log());
        DrawBone(bone, list, flags);
        return driver_.Log();
    }

    InstalledPrimitiveDriver driver_;
    TestRenderHost host_;
};

TEST_F(BoneDrawing, TheDiamondAndSquaresHaveTheirPlacesAndSizes) {
    const DrawnLog& log = DrawAlone(*base_, kBoneDrawPlain);
    const std::vector<DrawnPrimitive> lines = log.Of(DrawnKind::Line);
    ASSERT_EQ(lines.size(), 4u);
    // The half-width is 0.06 of 100 pixels, at 0.2 of the way from the pivot.
    const Vec3 pivot(100, 100, kBoneDepth), end(200, 100, kBoneDepth);
    // Along the bone 100 + 0.2 * 100 = 120; across it 100 - 0.06 * 100 = 94 and 100 + 6 = 106.
    const Vec3 q1(120, 94, kBoneDepth), q2(120, 106, kBoneDepth);
    const Vec3 expected[4][2] = {{pivot, q1}, {q1, end}, {end, q2}, {q2, pivot}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ExpectDrawnPointNear(lines[i].a, expected[i][0], 1e-4f);
        ExpectDrawnPointNear(lines[i].b, expected[i][1], 1e-4f);
    }
    const std::vector<DrawnPrimitive> squares = log.Of(DrawnKind::FilledRect);
    ASSERT_EQ(squares.size(), 2u);
    const int around[2][4] = {{97, 97, 103, 103}, {197, 97, 203, 103}};
    for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(squares[i].rect[k], around[i][k]);
        EXPECT_EQ(squares[i].a.z, kBoneDepth);
    }
}

TEST_F(BoneDrawing, ColoursFollowTheViewModeTheHiddenFlagAndTheDrawFlags) {
    const std::uint32_t objects = SchemePacked(SchemeColor::Objects);
    const std::uint32_t manipulators = SchemePacked(SchemeColor::Manipulators);
    const std::uint32_t background = SchemePacked(SchemeColor::Background);
    const std::uint32_t own = 0x00FF0000u; // Base is red
    // Hiding removes the bone even when it is selected, except in bones mode. Selection wins over
    // erasing and adds the roll handle's line and square. Bones mode keeps the bone's own colour
    // for the diamond, selected or not, and a selected ancestor alone changes nothing.
    const BoneDrawCase cases[] = {
        {"plain", kViewModeSkeletal, false, kBoneDrawPlain, 4, 2, objects},
        {"hidden", kViewModeSkeletal, true, kBoneDrawPlain, 0, 0, 0},
        {"hidden and selected", kViewModeModeling, true, kBoneDrawSelected, 0, 0, 0},
        {"hidden in bones mode", kViewModeBones, true, kBoneDrawPlain, 4, 2, own},
        {"erased", kViewModeSkeletal, false, kBoneDrawErase, 4, 2, background},
        {"erased and selected", kViewModeSkeletal, false, kBoneDrawErase | kBoneDrawSelected, 5, 3,
         manipulators},
        {"selected in bones mode", kViewModeBones, false, kBoneDrawSelected, 5, 3, own},
        {"below a selected bone", kViewModeSkeletal, false, kBoneDrawAncestorSelected, 4, 2,
         objects},
    };
    for (const BoneDrawCase& c : cases) {
        SCOPED_TRACE(c.name);
        view_.viewMode.SetMode(c.viewMode);
        // The definition is shared by all cases, so the flag has to be cleared as well as set.
        if (c.hidden)
            base_->definition->boneFlags |= kBoneHidden;
        else
            base_->definition->boneFlags &= ~kBoneHidden;
        const DrawnLog& log = DrawAlone(*base_, c.flags);
        const std::vector<DrawnPrimitive> lines = log.Of(DrawnKind::Line);
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        ASSERT_EQ(log.Count(DrawnKind::FilledRect), c.squares);
        for (int i = 0; i < 4 && i < c.lines; ++i)
            EXPECT_EQ(lines[i].color, c.color);
        // The handle's line is the fifth, after the diamond, but its square is the first. Five
        // units up is 100 - 50 = 50, and the square's top edge is 50 - 3 = 47. The squares use the
        // manipulator colour even in bones mode, where the diamond does not.
        if ((c.flags & kBoneDrawSelected) && c.lines == 5) {
            // The roll handle's line and its square come first, all in "Manipulators".
            ExpectDrawnPointNear(lines[4].b, Vec3(100, 50, kBoneDepth), 1e-4f);
            EXPECT_EQ(lines[4].color, manipulators);
            const DrawnPrimitive first = log.Of(DrawnKind::FilledRect)[0];
            EXPECT_EQ(first.rect[1], 47);
            for (const DrawnPrimitive& square : log.Of(DrawnKind::FilledRect))
                EXPECT_EQ(square.color, manipulators);
        }
    }
}

TEST_F(BoneDrawing, DegenerateBonesAndPointsWithoutAPlace) {
    BoneCache& definition = *base_->definition;
    host_.manipulatorSize = -4; // counts as 0: one-pixel squares

    // A bone without length still yields its four lines, each shrunk to a point, so the width
    // calculation must cope with a zero direction.
    definition.end = definition.pivot; // zero length
    const DrawnLog& zero = DrawAlone(*base_, kBoneDrawPlain);
    ASSERT_EQ(zero.Count(DrawnKind::Line), 4);
    for (const DrawnPrimitive& line : zero.Of(DrawnKind::Line))
        ExpectDrawnPointNear(line.a, line.b, 0);
    const std::vector<DrawnPrimitive> squares = zero.Of(DrawnKind::FilledRect);
    ASSERT_EQ(squares.size(), 2u);
    for (const DrawnPrimitive& square : squares) {
        // Left and right edges are both 100 because a rectangle includes its edge pixels.
        EXPECT_EQ(square.rect[0], 100);
        EXPECT_EQ(square.rect[2], 100);
    }

    definition.end = Vec3(0, 0, 10); // end-on in the front view: no width
    const DrawnLog& endOn = DrawAlone(*base_, kBoneDrawPlain);
    for (const DrawnPrimitive& line : endOn.Of(DrawnKind::Line))
        ExpectDrawnPointNear(line.a, line.b, 0);

    // A pivot that is not a number has no window position. Each line that needs it is left out,
    // the roll handle's included, while the other two points keep their squares.
    definition.pivot = Vec3(std::numeric_limits<float>::quiet_NaN(), 0, 0);
    const DrawnLog& broken = DrawAlone(*base_, kBoneDrawSelected);
    EXPECT_EQ(broken.Count(DrawnKind::Line), 0);
    EXPECT_EQ(broken.Count(DrawnKind::FilledRect), 2) << "the end and the roll handle";

    // A perspective view: the end lies behind the eye.
    definition.pivot = Vec3(0, 0, -10);
    definition.end = Vec3(0, 0, 5);
    // A nonzero focal factor turns on perspective, where visible points have negative z. The pivot
    // at -10 keeps its square; the end at 5 loses its square, and the diamond goes with it.
    view_.focalFactor = -100;
    const DrawnLog& behind = DrawAlone(*base_, kBoneDrawPlain);
    EXPECT_EQ(behind.Count(DrawnKind::Line), 0);
    EXPECT_EQ(behind.Count(DrawnKind::FilledRect), 1);
}

TEST_F(BoneDrawing, TheTreeDrawsChildrenFirstAndMarksSelection) {
    view_.viewMode.SetMode(kViewModeBones);
    Prepare();
    // The figure's bones as the box file places them again.
    base_->definition->pivot = Vec3(5, 5, 0);
    base_->definition->end = Vec3(5, 5, 5);
    base_->definition->rollHandle = Vec3(5, 7, 0);
    base_->SetFlags(ObjectFlags::Selected);
    driver_.Log() = DrawnLog();
    view_.DrawFigureBones(*figure_);
    const DrawnLog& log = driver_.Log();
    // The whole tree shares one list, executed once, rather than one list for each bone.
    EXPECT_EQ(log.lists, 1);
    EXPECT_EQ(log.executed, 1);
    const std::vector<DrawnPrimitive> lines = log.Of(DrawnKind::Line);
    ASSERT_EQ(lines.size(), 9u) << "the lid's diamond, then the base's and its roll line";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(lines[i].color, 0x00FFFF00u) << "the lid is yellow";
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(lines[i].color, 0x00FF0000u) << "the base is red";
    // The roll handle's line keeps the manipulator colour although bones mode gives the diamonds
    // their own.
    EXPECT_EQ(lines[8].color, SchemePacked(SchemeColor::Manipulators));

    lid_->SetFlags(ObjectFlags::Selected);
    driver_.Log() = DrawnLog();
    view_.DrawFigureBones(*figure_);
    // The lid now adds its own roll line: 5 for the lid and 5 for the base.
    EXPECT_EQ(driver_.Log().Count(DrawnKind::Line), 10);
}
