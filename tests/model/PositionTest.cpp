// Control-point positions, tangents and screen positions under a posed bone and a view, their
// caches and stamps, and the previous positions kept for the renderer.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "foundation/Angles.h"
#include "render/interactive/InterfaceRenderInfo.h"

namespace {

// A straight spline bound through a placed model whose segment is turned a quarter about z and
// scaled by 2, seen from 10 units away.
class PosedSpline : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        scene.reset(new Chor);
        figure = fixture.Place(*scene);
        bone = figure->FindByCache(fixture.segment);
        Pose(MultiplyMatrix(RotationZ(kPi / 2), ScaleMatrix(2, 2, 2)));
        view.SetScale(100);
        view.windowCenterX = 320;
        view.windowCenterY = 240;
    }

    void Pose(const Matrix34& posedFromSegment) {
        bone->matrix3 = posedFromSegment;
        bone->matrix4 = MultiplyMatrix(ScaleMatrix(0.5f, 0.5f, 0.5f),
                                       RotationZ(-kPi / 2)); // its inverse, for this pose
        bone->matrix5 = MultiplyMatrix(TranslationMatrix(0, 0, -10), posedFromSegment);
        fixture.Model().BindFigure(figure);
    }

    TestModel fixture;
    std::vector<ControlPoint*> points;
    Owned<Chor> scene;
    Figure* figure = nullptr;
    Bone* bone = nullptr;
    ModelRenderInfo view;
};

TEST_F(PosedSpline, PositionsStayInTheSegmentFrame) {
    ExpectNear(*points[1]->GetWorldPosition(), {1, 0, 0});
    ExpectNear(points[1]->PosedPosition(), {0, 2, 0});
    // Tangents are computed in the posed frame and turned back into the segment's.
    ExpectNear(*points[1]->GetInTangent(), {-1, 0, 0});
    ExpectNear(*points[1]->GetOutTangent(), {-1, 0, 0});
}

TEST_F(PosedSpline, ScreenPositionsAndHandles) {
    // Orthographic: (x, y) in view space is (0, 2) for the middle point.
    ExpectNear(*points[1]->GetScreenPosition(view), {320, 40, -10});
    // The handle toward the next point sits a third of a tangent along: (1.333, 0, 0).
    ExpectNear(*points[1]->GetInHandleScreenPosition(view), {320, 240 - 266.66666f, -10}, 1e-2f);
    ExpectNear(*points[1]->GetOutHandleScreenPosition(view), {320, 240 - 133.33333f, -10}, 1e-2f);

    // Perspective: divided by the depth over the focal factor.
    view.focalFactor = -2;
    fixture.segment->screenGeneration += 1;
    ExpectNear(*points[1]->GetScreenPosition(view), {320, 240 - 40, -10});
}

TEST_F(PosedSpline, APointTooCloseToTheEyeStaysInViewSpace) {
    bone->matrix5 = MultiplyMatrix(TranslationMatrix(0, 0, -0.5f), bone->matrix3);
    view.focalFactor = -1;
    ExpectNear(*points[1]->GetScreenPosition(view), {0, 2, -0.5f});
    EXPECT_TRUE(points[1]->flags & CP_SCREEN_VALID);
}

TEST_F(PosedSpline, CachesFollowTheStamps) {
    const Vec3 first = *points[1]->GetScreenPosition(view);
    // A new view without a new stamp is not seen.
    bone->matrix5 = MultiplyMatrix(TranslationMatrix(1, 0, -10), bone->matrix3);
    ExpectNear(*points[1]->GetScreenPosition(view), first);
    fixture.segment->screenGeneration += 1;
    ExpectNear(*points[1]->GetScreenPosition(view), {420, 40, -10});

    // A new pose keeps the base tangents: they are only recomputed after an invalidation.
    points[1]->GetInTangent();
    points[1]->SetInTangent({5, 5, 5});
    fixture.segment->worldGeneration += 1;
    ExpectNear(*points[1]->GetInTangent(), {5, 5, 5});
    points[1]->Invalidate(0);
    ExpectNear(*points[1]->GetInTangent(), {-1, 0, 0});
}

TEST_F(PosedSpline, PreviousPositionsAreKeptInViewSpace) {
    Vec3 previous[8] = {};
    figure->previousPositions = previous;
    figure->previousPositionCount = 8;
    fixture.Model().BindFigure(figure);
    view.SetFlags(kRenderStorePreviousPositions);
    ExpectNear(*points[1]->GetScreenPosition(view), {320, 40, -10});

    // The next frame moves the view; last frame's position goes to the array, back in view
    // space, before the new one is computed.
    bone->matrix5 = MultiplyMatrix(TranslationMatrix(1, 0, -10), bone->matrix3);
    fixture.segment->screenGeneration += 1;
    ExpectNear(*points[1]->GetScreenPosition(view), {420, 40, -10});
    ExpectNear(*points[1]->GetPreviousViewPosition(), {0, 2, -10});
    ExpectNear(previous[points[1]->serial], {0, 2, -10});

    // Without the request nothing is stored.
    view.ClearFlags(kRenderStorePreviousPositions);
    fixture.segment->screenGeneration += 1;
    points[1]->GetScreenPosition(view);
    ExpectNear(previous[points[1]->serial], {0, 2, -10});
}

TEST_F(PosedSpline, AStackedPointUsesItsHead) {
    auto crossing = fixture.AddSpline({{5, 5, 5}, {1, 3, 0}});
    Stack({points[1], crossing[0]});
    ExpectNear(*crossing[0]->GetWorldPosition(), {1, 0, 0});
    ExpectNear(*crossing[0]->GetScreenPosition(view), {320, 40, -10});
    EXPECT_EQ(crossing[0]->GetScreenPosition(view), points[1]->GetScreenPosition(view));
}

} // namespace
