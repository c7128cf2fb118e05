// The tangent refresh of a model and of a segment, and stepping through a placed model's bones.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "model/SplineEditing.h"

namespace {

// Caches that claim to be current, so that only an explicit refresh changes them.
void TrustCaches(ControlPoint* point) {
    point->worldStamp = point->segment->worldGeneration;
    point->flags |= CP_POSITION_VALID;
}

TEST(TangentRefresh, ThreePassesPlaceHooksBeforeThePointsBesideThem) {
    TestModel fixture;
    auto host = fixture.AddSpline({{0, 0, 0}, {4, 0, 0}});
    auto r = fixture.AddSpline({{0, -1, 0}, {0, 0, 0}, {0, 1, 0}});
    auto s = fixture.AddSpline({{4, -1.5f, 0}, {4, 0, 0}, {4, 1.5f, 0}});
    auto hooked = fixture.AddSpline({{9, 9, 9}, {2, 3, 0}});
    HookControlPoint* hook = ConvertToHook(hooked[0], 0.5f);
    Stack({r[1], host[0], hook});
    Stack({s[1], host[1]});
    // The host's and the hook's position caches are trusted, the hook's place still the old
    // one: only the hook pass moves it before the points beside the hook read it.
    TrustCaches(host[0]);
    TrustCaches(hook);

    fixture.Model().RecomputeTangents();
    ExpectNear(hook->position, {2, 0, 0});
    ExpectNear(*hooked[1]->GetInTangentRaw(), {0, -1.5f, 0});
    ExpectNear(*hooked[1]->GetOutTangentRaw(), {0, -1.5f, 0});
    ExpectNear(*hook->GetInTangentRaw(), {0, -1.25f, 0});
    ExpectNear(*r[1]->GetInTangentRaw(), {0, -1, 0});
    ExpectNear(*host[0]->GetInTangentRaw(), {-2, 0, 0});
}

TEST(TangentRefresh, ASegmentRefreshesItsOwnAndItsBorderPoints) {
    FreshHost();
    TestModel fixture;
    SegmentCache* other = fixture.AddSegment("Other");
    auto line = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    other->AssignCP(line[3]);
    other->AssignCP(line[4]);
    fixture.Model().UpdateSegmentBorders();
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    for (ControlPoint* point : line)
        point->SetInTangent(Vec3(7, 7, 7));

    static_cast<Segment*>(figure->FindByCache(fixture.segment))->RecomputeTangents();
    for (int i = 0; i < 4; ++i)
        ExpectNear(*line[i]->GetInTangentRaw(), {-1, 0, 0});
    EXPECT_TRUE(line[4]->GetInTangentRaw()->Equals({7, 7, 7}));
}

TEST(TangentRefresh, StepsThroughThePlacedModelsBones) {
    FreshHost();
    TestModel fixture;
    SegmentCache* arm = fixture.AddSegment("Arm", fixture.segment);
    SegmentCache* leg = fixture.AddSegment("Leg");
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Bone* root = figure->FindByCache(fixture.segment);
    Bone* armBone = figure->FindByCache(arm);
    Bone* legBone = figure->FindByCache(leg);
    // Depth first: root, arm, leg.
    EXPECT_EQ(root->GetNextObject(), armBone);
    EXPECT_EQ(armBone->GetNextObject(), legBone);
    EXPECT_EQ(legBone->GetNextObject(), root);
    EXPECT_EQ(root->GetPreviousObject(), root);
    EXPECT_EQ(armBone->GetPreviousObject(), root);
    EXPECT_EQ(legBone->GetPreviousObject(), armBone);
}

TEST(TangentRefresh, BoxesGrowByTransformedCorners) {
    Vec3 corners[8];
    MakeBoxCorners({-1, -1, -1}, {1, 1, 1}, corners);
    Vec3 min(0, 0, 0), max(0, 0, 0);
    ExtendBoundsByTransformedCorners(
        MultiplyMatrix(TranslationMatrix(10, 0, 0), ScaleMatrix(2, 1, 1)), min, max, corners);
    ExpectNear(min, {0, -1, -1});
    ExpectNear(max, {12, 1, 1});
}

} // namespace
