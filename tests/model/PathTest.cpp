// Paths: their length and the point and direction at a fraction of it on hand-made splines, in
// the rest frame and posed; whether their points are placed or moving; the "PATH" section in a
// model file; paths without a spline; path figures in a choreography.
#include "ModelFileTestSupport.h"

#include "foundation/Angles.h"
#include "model/Path.h"
#include "model/PathFigure.h"
#include "model/SplineEditing.h"

namespace {

// Straight segments between the points, their handles at the thirds: each point's in tangent
// points back from its next point, its out tangent toward its previous point. The ends of an
// open spline carry the direction of their one segment.
void StraightTangents(const std::vector<ControlPoint*>& points) {
    for (ControlPoint* point : points) {
        const Vec3 p = point->position;
        const Vec3 in = point->next ? p - point->next->position : point->prev->position - p;
        const Vec3 out = point->prev ? point->prev->position - p : in;
        PrimeTangents(point, in, out);
    }
}

struct PointCase {
    float fraction;
    Vec3 position;
    Vec3 direction;
};

void ExpectPointsAt(Path& path, std::initializer_list<PointCase> cases) {
    for (const PointCase& test : cases) {
        SCOPED_TRACE(test.fraction);
        Vec3 position, direction;
        ExpectNear(path.GetPointAt(test.fraction, position, direction), test.position);
        ExpectNear(position, test.position);
        ExpectNear(direction, test.direction);
    }
}

// A path of the fixture's model along the spline that starts at `first`.
Path* AddPath(TestModel& fixture, ControlPoint* first) {
    Path* path = new Path;
    path->SetName("Path1");
    fixture.Model().AppendChild(path);
    path->spline = first;
    return path;
}

TEST(Path, AnOpenSplineFromItsFirstPointToItsLast) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
    StraightTangents(points);
    Path* path = AddPath(fixture, points[0]);
    EXPECT_NEAR(path->GetLength(), 7, 1e-4f);
    // The direction runs from the start toward the end, as long as the segment it is on.
    ExpectPointsAt(*path, {
                              {0, {0, 0, 0}, {3, 0, 0}},
                              {0.2f, {1.4f, 0, 0}, {3, 0, 0}},
                              {0.5f, {3, 0.5f, 0}, {0, 4, 0}},
                              {0.9f, {3, 3.3f, 0}, {0, 4, 0}},
                              // The whole length reaches past every segment: the last point.
                              {1, {3, 4, 0}, {0, 4, 0}},
                          });
}

TEST(Path, AClosedSplineGoesRoundToItsFirstPoint) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    StraightTangents(points);
    Path* path = AddPath(fixture, points[0]);
    EXPECT_NEAR(path->GetLength(), 4, 1e-4f);
    ExpectPointsAt(*path, {
                              {0, {0, 0, 0}, {1, 0, 0}},
                              {0.375f, {1, 0.5f, 0}, {0, 1, 0}},
                              {0.875f, {0, 0.5f, 0}, {0, -1, 0}},
                              {1, {0, 0, 0}, {0, -1, 0}},
                          });
}

TEST(Path, ASplineOfOnePointIsOneLongAndAlwaysThatPoint) {
    TestModel fixture;
    auto points = fixture.AddSpline({{2, 3, 4}});
    Path* path = AddPath(fixture, points[0]);
    EXPECT_EQ(path->GetLength(), 1);
    for (float fraction : {0.0f, 0.5f, 1.0f}) {
        Vec3 position, direction(9, 9, 9);
        path->GetPointAt(fraction, position, direction);
        ExpectNear(position, {2, 3, 4});
        // No curve gives a direction: the one given only turns round.
        ExpectNear(direction, {-9, -9, -9});
    }
}

TEST(Path, TheNaturalTangentsOfAStraightSplineKeepItStraight) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Path* path = AddPath(fixture, points[0]);
    EXPECT_NEAR(path->GetLength(), 2, 1e-3f);
    Vec3 position, direction;
    path->GetPointAt(0.25f, position, direction);
    ExpectNear(position, {0.5f, 0, 0}, 1e-3f);
    EXPECT_GT(direction.x, 0);
}

TEST(Path, APosedSplineIsMeasuredInThePosedFrame) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {3, 0, 0}});
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    figure->FindByCache(fixture.segment)->matrix3 =
        MultiplyMatrix(TranslationMatrix(0, 0, 5), RotationZ(kPi / 2));
    StraightTangents(points);
    Path* path = AddPath(fixture, points[0]);
    EXPECT_NEAR(path->GetLength(), 3, 1e-4f);
    ExpectPointsAt(*path, {
                              {0, {0, 0, 5}, {0, 3, 0}},
                              {0.5f, {0, 1.5f, 5}, {0, 3, 0}},
                              {1, {0, 3, 5}, {0, 3, 0}},
                          });
}

TEST(Path, UsableWhenEveryPointsBoneIsSettledMarkedWhenOneMoves) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    SegmentCache* second = fixture.AddSegment("Second");
    second->AssignCP(points[2]);
    Path* path = AddPath(fixture, points[0]);
    // Without a placed model no bone settles anything.
    EXPECT_FALSE(path->IsUsable());
    EXPECT_FALSE(path->HasMarkedPoint());

    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Bone* first = figure->FindByCache(fixture.segment);
    Bone* last = figure->FindByCache(second);
    first->state = kBoneStateSettled;
    EXPECT_FALSE(path->IsUsable());
    last->state = kBoneStateSettled;
    EXPECT_TRUE(path->IsUsable());
    EXPECT_FALSE(path->HasMarkedPoint());
    last->state |= kBoneStateMoving;
    EXPECT_TRUE(path->HasMarkedPoint());
}

TEST(Path, APathWithoutASplineIsNothingToWalk) {
    TestModel fixture;
    auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    Owned<Chor> scene(new Chor);
    fixture.Place(*scene);
    Path* path = AddPath(fixture, nullptr);
    EXPECT_EQ(path->GetLength(), 0);
    EXPECT_FALSE(path->IsUsable());
    EXPECT_FALSE(path->HasMarkedPoint());
    Vec3 position(7, 7, 7), direction(9, 9, 9);
    path->GetPointAt(0.5f, position, direction);
    ExpectNear(position, {0, 0, 0});
    ExpectNear(direction, {9, 9, 9});
    MemoryStream stream;
    path->Save(stream);
    EXPECT_EQ(TextOf(stream), "[PATH]\r\nName=Path1\r\nSliceCPID=0\r\n[ENDPATH]\r\n");

    // A path whose first point goes is left without a spline.
    path->spline = points[0];
    UnlinkCPFromSpline(fixture.NodeOf(points[0]), points[0]);
    EXPECT_EQ(path->spline, nullptr);
    EXPECT_EQ(path->GetLength(), 0);
}

TEST(Path, APointTurnedIntoAHookStaysWhereThePathStarts) {
    // The spline's first point, or its last point picked as the path's start.
    for (int end : {0, 1}) {
        SCOPED_TRACE(end);
        TestModel fixture;
        auto points = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
        Path* path = AddPath(fixture, points[end]);
        HookControlPoint* hook = ConvertToHook(points[end], 0.5f);
        ASSERT_TRUE(hook);
        EXPECT_EQ(path->spline, hook);
        EXPECT_EQ(fixture.Model().splines->item, end == 0 ? hook : points[0]);
    }
}

TEST_F(ModelFileTest, PathsOfAModelFileNameTheFirstPointsOfTheirSplines) {
    FigureCache* model = Load(CopyFixture("Paths.mdl"));
    ASSERT_TRUE(model);
    auto* along = dynamic_cast<Path*>(model->FindPathByName("along"));
    auto* middle = dynamic_cast<Path*>(model->FindPathByName("Middle"));
    auto* single = dynamic_cast<Path*>(model->FindPathByName("Single"));
    ASSERT_TRUE(along && middle && single);
    EXPECT_EQ(model->firstPath, along);
    ASSERT_TRUE(along->spline);
    EXPECT_EQ(along->spline->cpid, 1u);
    // A point in the middle of a spline starts none.
    EXPECT_EQ(middle->spline, nullptr);
    EXPECT_EQ(middle->GetLength(), 0);
    EXPECT_EQ(single->GetLength(), 1);

    EXPECT_NEAR(along->GetLength(), 6, 1e-2f);
    Vec3 position, direction;
    along->GetPointAt(0.5f, position, direction);
    ExpectNear(position, {3, 0, 0}, 1e-2f);
    along->GetPointAt(1, position, direction);
    ExpectNear(position, {6, 0, 0});

    const std::string saved = Resave(*model);
    EXPECT_NE(saved.find("[PATH]\r\nName=Along\r\nSliceCPID=1\r\n[ENDPATH]\r\n"
                         "[PATH]\r\nName=Middle\r\nSliceCPID=0\r\n[ENDPATH]\r\n"
                         "[PATH]\r\nName=Single\r\nSliceCPID=4\r\n[ENDPATH]\r\n"),
              std::string::npos)
        << saved;
}

TEST(PathFigure, EachNewPathOfAChoreographyTakesTheFirstFreeNumber) {
    FreshHost();
    Owned<Chor> scene(new Chor);
    PathFigure* first = PathFigure::CreateInChoreography(scene.get());
    PathFigure* second = PathFigure::CreateInChoreography(scene.get());
    ASSERT_TRUE(first && second);
    EXPECT_STREQ(first->GetName().CStr(), "Path1");
    EXPECT_STREQ(second->GetName().CStr(), "Path2");
    EXPECT_EQ(second->GetTypeId(), kTypePathFigure);

    // Its own owner, placing its own model of one segment and one path of its name.
    FigureCache& model = second->EmbeddedModel();
    EXPECT_EQ(second->owner, second);
    EXPECT_EQ(second->GetModel(), &model);
    EXPECT_STREQ(model.GetName().CStr(), "Path2");
    SegmentCache* segment = model.FindFirstSegmentCache(nullptr);
    ASSERT_TRUE(segment);
    EXPECT_EQ(model.GetFirstChild(), segment);
    EXPECT_STREQ(segment->GetName().CStr(), "Path2");
    ASSERT_TRUE(model.firstPath);
    EXPECT_STREQ(model.firstPath->GetName().CStr(), "Path2");
    EXPECT_EQ(model.instances->instance, second);
    Bone* bone = second->FirstChildBone();
    ASSERT_TRUE(bone);
    EXPECT_EQ(bone->definition, segment);
    EXPECT_EQ(segment->boundInstance, bone);
    EXPECT_TRUE(second->GetTreeItem());

    delete first;
    PathFigure* third = PathFigure::CreateInChoreography(scene.get());
    ASSERT_TRUE(third);
    EXPECT_STREQ(third->GetName().CStr(), "Path1");
}

} // namespace
