// Models and their placed instances: defaults, placing and naming, binding, destruction, the
// first-of-kind child links, lookups, and finding or loading a model file.
#include "ModelTestSupport.h"
#include "TestSupport.h"

#include "animation/Pose.h"
#include "app/Project.h"
#include "model/CPIndex.h"
#include "model/ControlPointList.h"
#include "model/ObjectCacheContainer.h"

#include <algorithm>
#include <optional>

namespace {

// A child of a chosen type code, standing in for image maps, paths, materials and poses.
class KindObject : public VeskObject {
public:
    KindObject(int typeId, const char* name = nullptr) : typeId_(typeId) {
        if (name)
            SetName(name);
    }
    int GetTypeId() const override { return typeId_; }

private:
    int typeId_;
};

TEST(Model, Defaults) {
    Owned<FigureCache> model(new FigureCache);
    EXPECT_EQ(model->GetTypeId(), 14);
    EXPECT_EQ(model->owner, model.get());
    EXPECT_EQ(model->RenamesInstances(), 0);
    EXPECT_TRUE(model->end.Equals({0, 0, 100}));
    EXPECT_TRUE(model->rollHandle.Equals({0, 30, 0}));
    const SurfaceAttributes& surface = model->surfaceAttributes;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(surface.diffuseColor[i], 1);
        EXPECT_EQ(surface.specularColor[i], 1);
    }
    EXPECT_FLOAT_EQ(surface.ambiance, 0.2f);
    EXPECT_EQ(surface.flags, 0x2FF);
    EXPECT_EQ(surface.refraction, 1);
    EXPECT_TRUE(model->poseToClearWith.IsEmpty());
    // The base matrix turns the bone onto +z with the roll handle on +y.
    ExpectNear(model->baseMatrix.TransformPoint(model->end), {0, 0, 100});
    ExpectNear(model->baseMatrix.TransformPoint(model->rollHandle), {0, 30, 0});
    EXPECT_TRUE(model->IsFileHeader(Header(200)));
    EXPECT_FALSE(model->IsFileHeader(Header(902)));
}

TEST(Model, ThreePlacementsOfDog) {
    FreshHost();
    TestModel fixture;
    fixture.Model().SetName("C:\\Models\\Dog.mdl");
    fixture.AddSegment("Tail", fixture.segment);
    Owned<Chor> scene(new Chor);
    Figure* first = Figure::FigureFromCache(&fixture.Model(), scene.get(), true);
    Figure* second = Figure::FigureFromCache(&fixture.Model(), scene.get(), true);
    Figure* third = Figure::FigureFromCache(&fixture.Model(), scene.get(), true);
    EXPECT_STREQ(first->GetName().CStr(), "Shortcut to Dog");
    EXPECT_STREQ(second->GetName().CStr(), "Shortcut to Dog (2)");
    EXPECT_STREQ(third->GetName().CStr(), "Shortcut to Dog (3)");
    // Newest first in the scene's figure list, and in the model's instance list.
    EXPECT_EQ(scene->firstFigure, third);
    EXPECT_EQ(third->nextFigure, second);
    EXPECT_EQ(second->nextFigure, first);
    EXPECT_EQ(first->nextFigure, nullptr);
    EXPECT_EQ(fixture.Model().FigureInstances(), (std::vector<Figure*>{third, second, first}));
    // Each has its own bones, one Segment per segment definition.
    Segment* root = first->GetFirstSegment();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->definition, fixture.Model().GetFirstChildCache()->GetFirstChildCache());
    EXPECT_EQ(first->FirstChildBone()->definition, fixture.segment);
    EXPECT_EQ(root->owner, first);
    EXPECT_NE(second->FindByCache(fixture.segment), first->FindByCache(fixture.segment));
    // A scene of the project shows them in the tree.
    EXPECT_NE(first->GetTreeItem(), 0u);
    EXPECT_EQ(first->GetTreeImage(), 15);
    EXPECT_EQ(first->renderFlags, 0x1Eu);
    EXPECT_EQ(first->GetType(), 25);
    EXPECT_EQ(root->GetType(), 20);
    EXPECT_EQ(root->renderKind, 1);
}

TEST(Model, APrivateSceneGivesNoTreeItems) {
    FreshHost();
    TestModel fixture;
    fixture.Model().SetName("Cat.mdl");
    Owned<Chor> scene(Chor::ChorWithFlag(false));
    Figure* figure = Figure::FigureFromCache(&fixture.Model(), scene.get(), true);
    EXPECT_STREQ(figure->GetName().CStr(), "Shortcut to Cat");
    EXPECT_EQ(figure->GetTreeItem(), 0u);
}

TEST(Model, DeletingFiguresKeepsTheListAndForgetsTheBinding) {
    FreshHost();
    TestModel fixture;
    fixture.AddSpline({{0, 0, 0}});
    Owned<Chor> scene(new Chor);
    Figure* first = fixture.Place(*scene);
    Figure* middle = fixture.Place(*scene);
    Figure* last = fixture.Place(*scene);
    Vec3 positions[4] = {};
    last->previousPositions = positions;
    last->previousPositionCount = 4;
    fixture.Model().BindFigure(last);
    ASSERT_EQ(fixture.segment->previousPositions, positions);
    ASSERT_EQ(fixture.segment->modifierTable, &last->modifierTable);
    fixture.Model().lastEvaluatedFigure = last;

    delete middle;
    EXPECT_EQ(scene->firstFigure, last);
    EXPECT_EQ(last->nextFigure, first);
    EXPECT_EQ(fixture.Model().FigureInstances(), (std::vector<Figure*>{last, first}));

    delete last;
    EXPECT_EQ(scene->firstFigure, first);
    EXPECT_EQ(fixture.Model().boundInstance, nullptr);
    EXPECT_EQ(fixture.Model().lastEvaluatedFigure, nullptr);
    EXPECT_EQ(fixture.segment->boundInstance, nullptr);
    EXPECT_EQ(fixture.segment->previousPositions, nullptr);
    EXPECT_EQ(fixture.segment->modifierTable, nullptr);
}

TEST(Model, BindingAdvancesTheGenerationsAndTakesTheFiguresData) {
    FreshHost();
    TestModel fixture;
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    SegmentCache* other = fixture.AddSegment("Other");
    other->AssignCP(ring[2]);
    fixture.Model().UpdateSegmentBorders();
    Owned<Chor> scene(new Chor);
    Figure* figure = fixture.Place(*scene);
    Segment* instance = static_cast<Segment*>(figure->FindByCache(fixture.segment));
    instance->matrix1 = TranslationMatrix(1, 2, 3);

    const std::uint32_t world = fixture.segment->worldGeneration;
    const std::uint32_t screen = fixture.segment->screenGeneration;
    const std::uint32_t stamp = ring[2]->worldStamp;
    fixture.Model().BindFigure(figure);
    EXPECT_EQ(fixture.segment->worldGeneration, world + 1);
    EXPECT_EQ(fixture.segment->screenGeneration, screen + 1);
    EXPECT_EQ(fixture.segment->boundInstance, instance);
    EXPECT_EQ(fixture.Model().boundInstance, figure);
    EXPECT_EQ(fixture.segment->boneMatrix.row[1].w, 2);
    // The Curved segments invalidated their border points and the own points next to them:
    // b is listed twice as the first segment's border and sits next to both of the other
    // segment's border points.
    EXPECT_EQ(stamp - ring[2]->worldStamp, 4u);

    // 256 binds leave the counters 256 further on, not back where they were.
    for (int i = 0; i < 256; ++i)
        fixture.Model().BindFigure(figure);
    EXPECT_EQ(fixture.segment->worldGeneration, world + 257);

    // A figure without bones touches no definition.
    Owned<Chor> empty(new Chor);
    Owned<FigureCache> bare(new FigureCache);
    Figure* lone = Figure::FigureFromCache(bare.get(), empty.get(), true);
    bare->BindFigure(lone);
    EXPECT_EQ(bare->boundInstance, lone);
}

TEST(Model, FirstOfKindChildLinks) {
    Owned<FigureCache> model(new FigureCache);
    auto* path1 = new KindObject(kTypePath, "Walk");
    auto* decal = new KindObject(kTypeSurface);
    auto* path2 = new KindObject(kTypePath, "Run");
    model->AppendChild(path1);
    model->AppendChild(decal);
    model->AppendChild(path2);
    EXPECT_EQ(model->firstPath, path1);
    EXPECT_EQ(model->firstSurface, decal);
    // A path linked in front of the first one becomes the first.
    auto* path0 = new KindObject(kTypePath, "Jog");
    model->InsertFirstChild(path0);
    EXPECT_EQ(model->firstPath, path0);
    EXPECT_EQ(model->FindPathByName("walk"), path1);
    EXPECT_EQ(model->FindPathByName("Run"), nullptr);

    // Removing the first path whose next sibling is not a path leaves none, even though a
    // later child is one.
    delete path0;
    EXPECT_EQ(model->firstPath, path1);
    delete path1;
    EXPECT_EQ(model->firstPath, nullptr);

    // The pose container is linked by its reader or by a new pose, not by being a child.
    auto* poses = new PoseContainer;
    model->AppendChild(poses);
    EXPECT_EQ(model->poseContainer, nullptr);
    model->poseContainer = poses;
    auto* rest = new PoseCache;
    rest->SetName("Rest");
    poses->AppendChild(rest);
    EXPECT_EQ(model->FindPoseToClearWith(), nullptr);
    model->poseToClearWith = "REST";
    EXPECT_EQ(model->FindPoseToClearWith(), rest);
    delete poses;
    EXPECT_EQ(model->poseContainer, nullptr);
}

TEST(Model, SegmentsInDepthFirstOrder) {
    TestModel fixture;
    SegmentCache* child = fixture.AddSegment("Child", fixture.segment);
    SegmentCache* sibling = fixture.AddSegment("Sibling");
    EXPECT_EQ(fixture.Model().FindFirstSegmentCache(nullptr), fixture.segment);
    EXPECT_EQ(fixture.Model().FindFirstSegmentCache(fixture.segment), child);
    Owned<FigureCache> empty(new FigureCache);
    EXPECT_EQ(empty->FindFirstSegmentCache(nullptr), nullptr);
    (void)sibling;
}

TEST(Model, PointsByIdentifier) {
    TestModel fixture;
    auto ring = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true);
    auto line = fixture.AddSpline({{5, 0, 0}, {6, 0, 0}});
    ListNode* splines = fixture.Model().splines;
    EXPECT_EQ(FindCPByID(splines, line[1]->cpid), line[1]);
    EXPECT_EQ(FindCPByID(splines, 999), nullptr);
    EXPECT_EQ(fixture.Model().CountCPs(), 5);

    CPIndex index;
    index.Build(fixture.Model());
    for (ControlPoint* point : {ring[0], ring[2], line[0], line[1]})
        EXPECT_EQ(index.Find(point->cpid), point);
    EXPECT_EQ(index.Find(0), nullptr);
    EXPECT_EQ(index.Find(999), nullptr);

    // A point after the loop-closing point is not part of the ring.
    ControlPoint* stray = fixture.Model().InsertCPAfter(nullptr, {9, 9, 9}, false);
    stray->prev = ring[2];
    ring[2]->next = stray;
    EXPECT_EQ(FindCPByID(splines, stray->cpid), nullptr);
    ring[2]->next = ring[0];
    stray->prev = nullptr;
    DeleteControlPoint(stray);
}

// Identifiers as files number them get a table, scattered ones the sorted list: either way a
// point is found by its identifier, and of several with one identifier the first walked.
TEST(Model, PointsByIdentifierDenseOrScatteredAndDuplicated) {
    struct Case {
        const char* name;
        std::uint32_t ids[5];
    } cases[] = {{"dense", {1, 2, 3, 2, 7}},
                 {"scattered", {5, 4000000, 9, 4000000, 123456}},
                 {"distinct", {10, 20, 30, 40, 50}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestModel fixture;
        fixture.AddSpline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        fixture.AddSpline({{5, 0, 0}, {6, 0, 0}});
        std::vector<ControlPoint*> walked;
        ForEachModelPoint(fixture.Model().splines,
                          [&](ControlPoint* point) { walked.push_back(point); });
        ASSERT_EQ(walked.size(), 5u);
        for (std::size_t i = 0; i < walked.size(); ++i)
            walked[i]->cpid = c.ids[i];

        // A reader's figures of the points it made, right, too low or past any table, give
        // the index that the walks alone give.
        struct Expected {
            std::size_t count;
            std::uint32_t greatest;
        };
        const std::optional<Expected> figures[] = {std::nullopt, Expected{5, 4000000},
                                                   Expected{5, 50}, Expected{2, 3}, Expected{0, 0}};
        for (const std::optional<Expected>& expected : figures) {
            CPIndex index;
            if (expected)
                index.Build(fixture.Model(), expected->count, expected->greatest);
            else
                index.Build(fixture.Model());
            bool duplicated = false;
            for (std::size_t i = 0; i < walked.size(); ++i) {
                const auto first = std::find_if(walked.begin(), walked.end(), [&](ControlPoint* p) {
                    return p->cpid == c.ids[i];
                });
                duplicated = duplicated || *first != walked[i];
                EXPECT_EQ(index.Find(c.ids[i]), *first) << c.ids[i];
            }
            EXPECT_EQ(index.HasDuplicates(), duplicated);
            EXPECT_EQ(index.Find(0), nullptr);
            EXPECT_EQ(index.Find(8), nullptr);
            EXPECT_EQ(index.Find(4000001), nullptr);
        }
    }
}

TEST(Model, InvalidatingEveryPoint) {
    TestModel fixture;
    auto a = fixture.AddSpline({{0, 0, 0}, {1, 0, 0}});
    auto b = fixture.AddSpline({{0, 0, 0}});
    Stack({a[0], b[0]});
    std::uint32_t stamps[3] = {a[0]->worldStamp, a[1]->worldStamp, b[0]->worldStamp};
    fixture.Model().InvalidateAllCPs();
    EXPECT_EQ(a[0]->worldStamp, stamps[0] - 1);
    EXPECT_EQ(a[1]->worldStamp, stamps[1] - 1);
    // Once along its own spline, once as a member of a stack whose head was walked.
    EXPECT_EQ(b[0]->worldStamp, stamps[2] - 2);
}

class ModelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        project_ = new Project;
        SetCurrentProject(project_);
        folder_ = project_->GetObjectsFolder();
    }
    void TearDown() override {
        SetCurrentProject(nullptr);
        delete project_;
    }
    String PathOf(const char* name) {
        std::string path = TestDataPath(std::string("model/") + name).string();
        return String(path.c_str());
    }

    HeadlessHost* host_ = nullptr;
    Project* project_ = nullptr;
    VeskObject* folder_ = nullptr;
};

TEST_F(ModelFiles, TheSamePathInAnotherCaseIsTheSameModel) {
    String path = PathOf("Dog.mdl");
    FigureCache* model = FindOrLoadModelFile(path, folder_, false);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetParent(), folder_);
    EXPECT_FALSE(model->IsEmbedded());
    EXPECT_TRUE(model->HasFlags(ObjectFlags::HasFile));
    // A model file of no children gets its default segment.
    SegmentCache* segment = model->FindFirstSegmentCache(nullptr);
    ASSERT_TRUE(segment);
    EXPECT_STREQ(segment->GetName().CStr(), "Bone1");
    EXPECT_TRUE(model->modelFlags & kModelPatchesStale);

    String shouted = path;
    shouted.MakeUpper();
    EXPECT_EQ(FindOrLoadModelFile(shouted, folder_, false), model);
}

TEST_F(ModelFiles, ADeclinedPathIsNotTriedAgain) {
    String path = PathOf("Missing.mdl");
    project_->AddListedFile(path);
    EXPECT_EQ(FindOrLoadModelFile(path, folder_, false), nullptr);
    EXPECT_TRUE(host_->Messages().empty());
    EXPECT_EQ(folder_->GetFirstChild(), nullptr);
}

TEST_F(ModelFiles, AFileOfAnotherKindIsRefused) {
    String path = PathOf("NotAModel.mdl");
    EXPECT_EQ(FindOrLoadModelFile(path, folder_, false), nullptr);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Invalid model file: " + std::string(path.CStr()));
    EXPECT_EQ(folder_->GetFirstChild(), nullptr);
}

} // namespace
