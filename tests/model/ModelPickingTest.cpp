// Picking in a 640x480 front view: control points and spline segments of an open spline, a
// closed one and a three-point stack; bones by their handles and lines.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "app/SchemeItems.h"
#include "model/Bone.h"
#include "model/BoneCache.h"
#include "render/interactive/BonePick.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/interactive/SplinePick.h"

namespace {

constexpr float kPickScale = 10; // pixels per model unit

// Window position of a model point seen from 10 units in front, 10 pixels a unit.
Vec3 PickScreen(float x, float y) {
    return Vec3(320 + kPickScale * x, 240 - kPickScale * y, 0);
}

class ModelPicking : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        open = fixture.AddSpline({{-10, 5, 0}, {-5, 5, 0}, {0, 5, 0}});
        closed = fixture.AddSpline({{10, -5, 0}, {15, -5, 0}, {12.5f, 0, 0}}, true);
        across = fixture.AddSpline({{-15, -10, 0}, {-10, -10, 0}, {-5, -10, 0}});
        upward = fixture.AddSpline({{-10, -15, 0}, {-10, -10, 0}, {-10, -5, 0}});
        diagonal = fixture.AddSpline({{-14, -14, 0}, {-10, -10, 0}, {-6, -6, 0}});
        Stack({across[1], upward[1], diagonal[1]});
        scene.reset(new Chor);
        figure = fixture.Place(*scene);
        Bone* bone = figure->FindByCache(fixture.segment);
        bone->matrix3 = IdentityMatrix();
        bone->matrix4 = IdentityMatrix();
        bone->matrix5 = TranslationMatrix(0, 0, -10);
        fixture.Model().BindFigure(figure);
        view.SetScale(kPickScale);
        view.windowCenterX = 320;
        view.windowCenterY = 240;
    }

    float Pick(Vec3 at, ControlPoint*& picked, float* parameter = nullptr,
               ControlPoint* excluded = nullptr, bool addMode = false) {
        fixture.segment->screenGeneration += 1;
        return PickSplineSegment(view, fixture.Model(), at.x, at.y, picked, parameter, excluded,
                                 addMode);
    }
    bool AddsAfter() { return fixture.Model().modelFlags & kModelSplinePicking; }
    void SetAddsAfter(bool after) {
        if (after)
            fixture.Model().modelFlags |= kModelSplinePicking;
        else
            fixture.Model().modelFlags &= ~kModelSplinePicking;
    }

    TestModel fixture;
    std::vector<ControlPoint*> open, closed, across, upward, diagonal;
    Owned<Chor> scene;
    Figure* figure = nullptr;
    ModelRenderInfo view;
};

TEST_F(ModelPicking, AClickOnAPointKeepsTheAddDirection) {
    for (bool after : {false, true}) {
        SetAddsAfter(after);
        ControlPoint* picked = nullptr;
        float parameter = -1;
        EXPECT_FLOAT_EQ(Pick(PickScreen(-5, 5), picked, &parameter), 0);
        EXPECT_EQ(picked, open[1]);
        EXPECT_FLOAT_EQ(parameter, 1.0f);
        EXPECT_EQ(AddsAfter(), after);
    }
}

TEST_F(ModelPicking, PointsReachEightPixelsAndOnlyOutsideTheAddMode) {
    const Vec3 offPoint = PickScreen(-5, 5) + Vec3(0, 7, 0);
    ControlPoint* picked = nullptr;
    EXPECT_FLOAT_EQ(Pick(offPoint, picked), 7);
    EXPECT_EQ(picked, open[1]);
    // The add mode tests segments only, within 6 pixels.
    EXPECT_EQ(Pick(offPoint, picked, nullptr, nullptr, true), kNothingPicked);
    EXPECT_EQ(picked, nullptr);
    EXPECT_NEAR(Pick(offPoint - Vec3(0, 2, 0), picked, nullptr, nullptr, true), 5, 1e-3f);
    EXPECT_NE(picked, nullptr);
}

TEST_F(ModelPicking, BeyondAnOpenEndPicksTheEnd) {
    struct Case {
        Vec3 at;
        int end;
        bool after;
    };
    const Case cases[] = {
        {PickScreen(0, 5) + Vec3(6, 2, 0), 2, true},      // past the last point: add after it
        {PickScreen(-10, 5) + Vec3(-6, -2, 0), 0, false}, // before the first: add before it
    };
    for (const Case& c : cases) {
        SetAddsAfter(!c.after);
        ControlPoint* picked = nullptr;
        float parameter = -1;
        EXPECT_NEAR(Pick(c.at, picked, &parameter, nullptr, true), 2, 1e-3f);
        EXPECT_EQ(picked, open[c.end]);
        EXPECT_FLOAT_EQ(parameter, 1.0f);
        EXPECT_EQ(AddsAfter(), c.after);
    }
}

TEST_F(ModelPicking, OnASegmentTheNearerEndWithItsSide) {
    struct Case {
        float x;
        int point;
        bool after;
        float low, high;
    };
    // The parameter runs from 0 at the earlier point to 1 at the later one.
    const Case cases[] = {{-6.5f, 1, false, 0.5f, 1.0f}, {-8.5f, 0, true, 0.0f, 0.5f}};
    for (const Case& c : cases) {
        ControlPoint* picked = nullptr;
        float parameter = -1;
        EXPECT_NEAR(Pick(PickScreen(c.x, 5) + Vec3(0, 2, 0), picked, &parameter), 2, 0.1f);
        EXPECT_EQ(picked, open[c.point]) << c.x;
        EXPECT_EQ(AddsAfter(), c.after) << c.x;
        EXPECT_GE(parameter, c.low);
        EXPECT_LT(parameter, c.high);
    }
    // The closing segment of a loop counts as any other.
    ControlPoint* picked = nullptr;
    EXPECT_LT(Pick((PickScreen(10, -5) + PickScreen(12.5f, 0)) * 0.5f, picked), 6);
    EXPECT_TRUE(picked == closed[0] || picked == closed[2]);
}

TEST_F(ModelPicking, AStackGivesTheMemberRunningTowardTheMouse) {
    ControlPoint* picked = nullptr;
    EXPECT_NEAR(Pick(PickScreen(-10, -10) + Vec3(0, -3, 0), picked), 3, 1e-3f);
    EXPECT_EQ(picked, upward[1]);
    Pick(PickScreen(-10, -10) + Vec3(3, 0, 0), picked);
    EXPECT_EQ(picked, across[1]);
    Pick(PickScreen(-10, -10) + Vec3(-2, 2, 0), picked);
    EXPECT_EQ(picked, diagonal[1]);
}

TEST_F(ModelPicking, SkippedPointsAreNeverPicked) {
    ControlPoint* picked = nullptr;
    // The excluded point's own place: its stack is skipped and a segment ending there is not
    // taken for it.
    EXPECT_EQ(Pick(PickScreen(-5, 5), picked, nullptr, open[1]), kNothingPicked);

    open[1]->flags |= CP_HIDDEN;
    EXPECT_EQ(Pick(PickScreen(-5, 5), picked), kNothingPicked);
    EXPECT_EQ(Pick(PickScreen(-7.5f, 5), picked), kNothingPicked);
    open[1]->flags &= ~CP_HIDDEN;

    // Behind a perspective eye a point keeps its view coordinates; it is not picked there.
    std::vector<ControlPoint*> nearEye = fixture.AddSpline({{0, 0, 9.5f}, {1, 0, 9.5f}});
    view.focalFactor = -2;
    EXPECT_EQ(Pick(Vec3(0, 0, 0), picked), kNothingPicked);
    view.focalFactor = 0;
    EXPECT_FLOAT_EQ(Pick(PickScreen(0, 0), picked), 0);
    EXPECT_EQ(picked, nearEye[0]);
}

// Bones seen from 10 units away: an upright one of 5 units from the origin, a level one
// crossing its end nearer the eye and a level one crossing its middle.
class BonePicking : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        savedTolerance = SchemeItemTable()[kSchemeManipulators].size;
        SchemeItemTable()[kSchemeManipulators].size = 4;
        SegmentCache* levelAtEnd = fixture.AddSegment("Level");
        SegmentCache* levelAtMiddle = fixture.AddSegment("Middle");
        scene.reset(new Chor);
        figure = fixture.Place(*scene);
        upright = Place(fixture.segment, {0, 0, 0}, {0, 5, 0}, -10);
        atEnd = Place(levelAtEnd, {-5, 5, 0}, {5, 5, 0}, -5);
        atMiddle = Place(levelAtMiddle, {-5, 2.5f, 0}, {5, 2.5f, 0}, -5);
        view.SetScale(kPickScale);
        view.windowCenterX = 320;
        view.windowCenterY = 240;
    }
    void TearDown() override { SchemeItemTable()[kSchemeManipulators].size = savedTolerance; }

    Bone* Place(SegmentCache* segment, Vec3 pivot, Vec3 end, float z) {
        segment->pivot = pivot;
        segment->end = end;
        Bone* bone = figure->FindByCache(segment);
        bone->matrix3 = TranslationMatrix(0, 0, z);
        return bone;
    }
    Bone* PickAt(Vec3 at, const float* limit, float& depth) {
        return PickBoneInTree(view, dynamic_cast<Bone*>(figure->GetFirstChild()), int(at.x),
                              int(at.y), limit, depth);
    }

    TestModel fixture;
    Owned<Chor> scene;
    Figure* figure = nullptr;
    Bone *upright = nullptr, *atEnd = nullptr, *atMiddle = nullptr;
    ModelRenderInfo view;
    int savedTolerance = 0;
};

TEST_F(BonePicking, HandlesComeBeforeNearerLines) {
    float depth = 0;
    EXPECT_EQ(PickAt(PickScreen(0, 5), nullptr, depth), upright);
    EXPECT_FLOAT_EQ(depth, -10); // an unchained end competes with its own depth
    EXPECT_EQ(upright->HitTestHandles(view, 320, 240, depth), kBoneHandlePivot);
    EXPECT_EQ(upright->HitTestHandles(view, 324, 186, depth), kBoneHandleEnd);
    EXPECT_EQ(upright->HitTestHandles(view, 325, 190, depth), 0);
}

TEST_F(BonePicking, LinesNearestFirstThenBehindTheStoredPick) {
    float depth = 0;
    const Vec3 crossing = PickScreen(0, 2.5f);
    EXPECT_EQ(PickAt(crossing, nullptr, depth), atMiddle);
    EXPECT_FLOAT_EQ(depth, -5);
    const float stored = depth;
    EXPECT_EQ(PickAt(crossing, &stored, depth), upright);
    EXPECT_FLOAT_EQ(depth, -10);
    const float behind = depth;
    EXPECT_EQ(PickAt(crossing, &behind, depth), nullptr);

    // Hidden bones are never hit.
    atMiddle->definition->boneFlags |= kBoneHidden;
    EXPECT_EQ(PickAt(crossing, nullptr, depth), upright);
}

TEST_F(BonePicking, LineWidthIsTheLargerOfItsShareAndTheTolerance) {
    float depth = 0;
    // 100 pixels long: 6 pixels either side.
    EXPECT_TRUE(atMiddle->HitTestScreenLine(view, 350, 215 + 5, depth));
    EXPECT_FALSE(atMiddle->HitTestScreenLine(view, 350, 215 + 6, depth));
    // 50 pixels long: 3 pixels would be its share, the tolerance of 4 holds.
    EXPECT_TRUE(upright->HitTestScreenLine(view, 320 + 3, 220, depth));
    EXPECT_FALSE(upright->HitTestScreenLine(view, 320 + 4, 220, depth));
}

} // namespace
