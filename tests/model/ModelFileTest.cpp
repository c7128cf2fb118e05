// Model files read and written whole: the hand-written rig with stacks, hooks, a closed loop,
// segments, a group and patches; the writer's form of the first save; round trips; the
// embedded and the referring forms in a project file.
#include "KeptUnreadMessage.h"
#include "ModelFileTestSupport.h"

#include "app/CommandLineDocument.h"
#include "foundation/IconImage.h"
#include "model/GroupObject.h"
#include "model/PointCacheRecords.h"

#include <cstring>
#include <filesystem>

namespace {

std::vector<std::uint32_t> IdsOf(ListNode* list) {
    std::vector<std::uint32_t> ids;
    for (; list; list = list->next)
        ids.push_back(list->item->cpid);
    return ids;
}

SegmentCache* SegmentNamed(FigureCache& model, const char* name) {
    SegmentCache* found = nullptr;
    ForEachBoneCache(model.GetFirstChildCache(), [&](BoneCache* cache) {
        if (cache->GetName().Equals(name))
            found = cache->AsSegmentCache();
    });
    return found;
}

ControlPoint* Point(FigureCache& model, std::uint32_t cpid) {
    return FindCPByID(model.splines, cpid);
}

TEST_F(ModelFileTest, TheRigLoadsWhole) {
    FigureCache* model = Load(CopyFixture("Rig.mdl"));
    ASSERT_TRUE(model);
    EXPECT_TRUE(host_->Messages().empty());
    EXPECT_EQ(model->GetParent(), folder_);
    EXPECT_FALSE(model->IsEmbedded());
    EXPECT_TRUE(model->HasFlags(ObjectFlags::HasFile));
    EXPECT_TRUE(model->HasFlags(ObjectFlags::Expanded));
    EXPECT_EQ(model->cpIndex, nullptr);
    EXPECT_EQ(model->greatestCPID, 14u);
    EXPECT_TRUE(model->modelFlags & kModelHasBooleans);
    EXPECT_STREQ(model->poseToClearWith.CStr(), "Rest pose");
    EXPECT_FLOAT_EQ(model->surfaceAttributes.specularIntensity, 0.875f);
    ExpectNear(model->bounds[7], {1, 2, -3});

    // Splines come back in the reverse of the file's order.
    ASSERT_EQ(ModelPoints(*model).size(), 14u);
    EXPECT_EQ(model->splines->item->cpid, 13u);
    ControlPoint* d = Point(*model, 4);
    ControlPoint* f = Point(*model, 6);
    EXPECT_EQ(f->next, d);
    EXPECT_EQ(d->prev, f);
    // Flags come back as written, bits that only a running program means included, until
    // the next save drops them.
    EXPECT_EQ(Point(*model, 2)->flags & (CP_IN_LIST | 0x800 | CP_SMOOTH), CP_IN_LIST | 0x801u);
    ExpectNear(Point(*model, 3)->bias1, {0.5f, 0, 1});
    ExpectNear(Point(*model, 3)->bias2, {2, 0, 1});

    // The three-point stack shares its head's position and owner.
    ControlPoint* b = Point(*model, 2);
    for (std::uint32_t cpid : {7u, 9u}) {
        ControlPoint* member = Point(*model, cpid);
        ExpectNear(member->position, {5, 0, 0});
        EXPECT_EQ(member->positionOwner, b);
        EXPECT_EQ(member->StackHead(), b);
    }
    // The hook's host follows the stack head and owns its own position.
    ControlPoint* a = Point(*model, 1);
    ControlPoint* host = Point(*model, 13);
    HookControlPoint* hook = AsHook(Point(*model, 12));
    ASSERT_TRUE(hook);
    EXPECT_EQ(a->stackNext, host);
    EXPECT_EQ(host->stackNext, hook);
    EXPECT_TRUE(host->flags & CP_HOSTS_HOOKS);
    EXPECT_EQ(host->positionOwner, host);
    EXPECT_EQ(hook->positionOwner, hook);
    // Placed once for the bone boxes, the hook sits on a quarter of its host segment.
    EXPECT_FLOAT_EQ(hook->hookParameter, 0.25f);
    EXPECT_EQ(hook->serial, 0u);

    // Patches: a three-sided one and one with a hook and a hook host among its corners.
    ASSERT_EQ(model->patches.count, 2);
    EXPECT_FALSE(model->modelFlags & kModelPatchesStale);
    Patch* triangle = model->GetPatch(0);
    EXPECT_EQ(triangle->flags, 536870938u);
    EXPECT_EQ(triangle->corners[3], triangle->corners[0]);
    EXPECT_EQ(triangle->corners[1]->cpid, 5u);
    EXPECT_EQ(std::vector<std::uint32_t>(triangle->keys, triangle->keys + 4),
              (std::vector<std::uint32_t>{4, 5, 6, 4}));
    Patch* hooked = model->GetPatch(1);
    EXPECT_EQ(std::vector<std::uint32_t>(hooked->keys, hooked->keys + 4),
              (std::vector<std::uint32_t>{1, 2, 11, 12}));

    // Segments: Body first with Arm nested in it, then Tail; the lists come back reversed and
    // every point no segment listed goes to the first segment.
    SegmentCache* body = SegmentNamed(*model, "Body");
    SegmentCache* arm = SegmentNamed(*model, "Arm");
    SegmentCache* tail = SegmentNamed(*model, "Tail");
    ASSERT_TRUE(body && arm && tail);
    EXPECT_EQ(model->FindFirstSegmentCache(nullptr), body);
    EXPECT_EQ(arm->GetParent(), body);
    EXPECT_EQ(arm->owner, model);
    EXPECT_EQ(arm->depth, 1);
    EXPECT_EQ(tail->depth, 0);
    EXPECT_EQ(IdsOf(arm->controlPoints), (std::vector<std::uint32_t>{6, 5, 4}));
    EXPECT_EQ(IdsOf(tail->controlPoints), (std::vector<std::uint32_t>{9, 10}));
    EXPECT_EQ(body->CountCPs(), 9);
    EXPECT_EQ(hook->segment, body);
    EXPECT_EQ(body->GetDrawMode(), kDrawModeVector);
    EXPECT_EQ(arm->GetDrawMode(), kDrawModeCurved);
    EXPECT_EQ(tail->GetDrawMode(), kDrawModeBound);
    EXPECT_EQ(body->color, MakeRGBColor(255, 0, 0));
    EXPECT_EQ(tail->color, 0x07FF0000u);
    EXPECT_EQ(tail->boneFlags & (kBoneHidden | kBoneWireframe), kBoneHidden);
    EXPECT_EQ(arm->boneFlags & (kBoneShaded | kBoneChained), kBoneShaded | kBoneChained);
    EXPECT_TRUE(tail->IsBooleanCutter());
    EXPECT_TRUE(body->HasFlags(ObjectFlags::Expanded));

    // The group: duplicates and unknown identifiers passed over, the list reversed.
    auto* group = dynamic_cast<GroupObject*>(tail->GetNextSibling());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetNextSibling(), nullptr);
    EXPECT_EQ(IdsOf(group->controlPoints), (std::vector<std::uint32_t>{6, 5, 4}));
    EXPECT_EQ(group->options, kGroupTemporary | kGroupHasMatrix);
    EXPECT_EQ(group->transform.row[1].w, 3);
    ASSERT_TRUE(group->surfaceAttributes);
    EXPECT_EQ(group->surfaceAttributes->flags, kAttributeAllValues);
    EXPECT_EQ(group->surfaceAttributes->diffuseColor[2], 1);
    EXPECT_FLOAT_EQ(group->surfaceAttributes->ambiance, 0.5f);
    // The tree shows the swatch of its red.
    ASSERT_NE(group->swatchImage, 0);
    EXPECT_EQ(group->GetTreeImage(), group->swatchImage);
    const TreeImagePicture* swatch = host_->ProjectTree().FindImage(group->swatchImage);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->pixels[7 * TreeImagePicture::kSize + 7], 0xff0000u);
    // Its points hold the triangle's keys.
    EXPECT_EQ(triangle->groupAttributes, group->surfaceAttributes);
    EXPECT_EQ(hooked->groupAttributes, nullptr);
}

TEST_F(ModelFileTest, LoadingShowsItsProgressWhileTheMainFrameExists) {
    host_->SetHasMainFrame(true);
    FigureCache* model = Load(CopyFixture("Rig.mdl"));
    host_->SetHasMainFrame(false);
    ASSERT_TRUE(model);
    std::vector<std::string> texts = host_->StatusTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Loading [Rig.mdl]");
    EXPECT_FALSE(host_->IsProgressActive());
    EXPECT_GT(host_->ProgressSteps(), 0);
}

TEST_F(ModelFileTest, TheFirstSaveIsTheWritersFormAndTwoRoundTripsGiveItBack) {
    FigureCache* model = Load(CopyFixture("Rig.mdl"));
    ASSERT_TRUE(model);
    const std::string first = Resave(*model);
    EXPECT_EQ(first, FixtureText("Rig.saved.mdl"));
    EXPECT_FLOAT_EQ(AsHook(Point(*model, 12))->hookParameter, 0.25f);
    EXPECT_FALSE(model->IsSubtreeModified());

    // Each load reverses the splines and the segment and group lists, so the second round
    // trip gives back the first save byte for byte.
    FigureCache* again = Load(WriteScratch("Again.mdl", first));
    ASSERT_TRUE(again);
    const std::string second = Resave(*again);
    EXPECT_NE(second, first);
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(again->splines->item->cpid, 1u);
    FigureCache* third = Load(WriteScratch("Third.mdl", second));
    ASSERT_TRUE(third);
    EXPECT_EQ(Resave(*third), first);
    EXPECT_TRUE(host_->Messages().empty());
}

TEST_F(ModelFileTest, AModelWithoutChildrenGetsBone1OwningEveryPoint) {
    std::string text = FixtureText("Rig.mdl");
    text = text.substr(0, text.find("[WAVE]")) + "[ENDFIGUREFILE]\r\n";
    FigureCache* model = Load(WriteScratch("Bare.mdl", text));
    ASSERT_TRUE(model);
    SegmentCache* segment = model->FindFirstSegmentCache(nullptr);
    ASSERT_TRUE(segment);
    EXPECT_STREQ(segment->GetName().CStr(), "Bone1");
    EXPECT_EQ(segment->CountCPs(), 14);
    EXPECT_EQ(segment->color, DefaultBoneColor(0));
}

TEST_F(ModelFileTest, ModelsNestedFortyDeepLoadWithEveryLevelAndItsBone) {
    // Each level's after-load step walks the bones below it once. Walking a nested model's
    // tree again for its parent doubled the time at every level: forty would take days.
    constexpr int kDepth = 40;
    std::string text = "[FIGUREFILE]\r\n";
    for (int level = 1; level <= kDepth; ++level)
        text += "[FIGURE]\r\nName=Level" + std::to_string(level) +
                "\r\nEmbedded=TRUE\r\n[SEGMENT]\r\nName=Bone\r\nEnd=0 0 10\r\n[ENDSEGMENT]\r\n";
    for (int level = 0; level < kDepth; ++level)
        text += "[ENDFIGURE]\r\n";
    FigureCache* model = Load(WriteScratch("Nested.mdl", text + "[ENDFIGUREFILE]\r\n"));
    ASSERT_TRUE(model);
    FigureCache* level = model;
    for (int depth = 1; depth <= kDepth; ++depth) {
        FigureCache* inner = nullptr;
        for (VeskObject* child = level->GetFirstChild(); child; child = child->GetNextSibling())
            if (child->GetTypeId() == kTypeFigureCache)
                inner = static_cast<FigureCache*>(child);
        ASSERT_TRUE(inner) << depth;
        EXPECT_EQ(inner->GetName().CStr(), "Level" + std::to_string(depth));
        BoneCache* bone = inner->GetFirstChildCache();
        ASSERT_TRUE(bone && bone->AsSegmentCache()) << depth;
        EXPECT_STREQ(bone->GetName().CStr(), "Bone");
        level = inner;
    }
    EXPECT_TRUE(host_->Messages().empty());
}

TEST_F(ModelFileTest, TheModelsOwnLabels) {
    // Stale patches are written as an empty block; an empty pose name writes no line;
    // "HasBooleans" written FALSE does not clear a flag that is set.
    FigureCache* model = Load(CopyFixture("Rig.mdl"));
    ASSERT_TRUE(model);
    model->modelFlags |= kModelPatchesStale;
    model->poseToClearWith = "";
    std::string saved = Resave(*model);
    EXPECT_NE(saved.find("[PATCHES]\r\nVersion=1\r\nCount=0\r\n[ENDPATCHES]\r\n"),
              std::string::npos);
    EXPECT_EQ(model->patches.count, 0);
    EXPECT_EQ(model->patches.head, nullptr);
    EXPECT_EQ(saved.find("PoseToClearWith"), std::string::npos);

    FigureCache* reread = Load(WriteScratch("Stale.mdl", saved));
    ASSERT_TRUE(reread);
    EXPECT_TRUE(reread->modelFlags & kModelPatchesStale);

    MemoryStream unused;
    MemoryStream line;
    reread->modelFlags &= ~kModelHasBooleans;
    for (const char* value : {"TRUE", "FALSE"}) {
        ReadFrom(line, value);
        EXPECT_EQ(reread->ParseArg(unused, line, 215), kParseTaken);
        EXPECT_TRUE(reread->modelFlags & kModelHasBooleans) << value;
    }
}

TEST_F(ModelFileTest, TheIconIsWrittenAfterTheChildrenAndReadBack) {
    FigureCache* model = Load(CopyFixture("Rig.mdl"));
    ASSERT_TRUE(model);
    model->icon = std::make_unique<IconImage>();
    model->icon->colors[0] = 0xAB;
    model->icon->colors[IconImage::kSize * IconImage::kColorRowBytes - 1] = 0x01;
    std::string saved = Resave(*model);
    std::size_t icon = saved.find("[ICON]\r\n");
    ASSERT_NE(icon, std::string::npos);
    EXPECT_GT(icon, saved.find("[ENDGROUP]"));
    EXPECT_EQ(saved.substr(saved.size() - 28), "[ENDICON]\r\n[ENDFIGUREFILE]\r\n");
    FigureCache* reread = Load(WriteScratch("Icon.mdl", saved));
    ASSERT_TRUE(reread && reread->icon);
    EXPECT_EQ(std::memcmp(reread->icon->colors, model->icon->colors, sizeof model->icon->colors),
              0);
}

TEST(ModelFileOpening, AModelFileOpenedWithNoProjectGoesIntoANewProject1) {
    HeadlessHost& host = FreshHost();
    delete GetCurrentProject();
    String path(TestDataPath("model/Rig.mdl").string().c_str());
    ASSERT_TRUE(OpenCommandLineDocument(path));
    Project* project = GetCurrentProject();
    ASSERT_TRUE(project);
    EXPECT_STREQ(project->GetName().CStr(), "Project1");
    VeskObject* model = project->GetObjectsFolder()->GetFirstChild();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->GetName().Equals(path));
    EXPECT_NE(model->GetTreeItem(), 0u);
    EXPECT_EQ(host.ProjectTree().GetSelectedItem(), model->GetTreeItem());
    delete project;
}

class ProjectModelsTest : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        CopyFixture("Rig.mdl");
        CopyFixture("Scene.prj");
    }
    // Opens the scratch copy of the project; the project it makes is the test's.
    bool OpenScene() {
        delete project_;
        project_ = nullptr;
        bool opened = OpenProjectFile(ScratchPath("Scene.prj"));
        project_ = GetCurrentProject();
        return opened;
    }
    FigureCache* ModelTitled(const char* title) {
        for (VeskObject* child = project_->GetObjectsFolder()->GetFirstChild(); child;
             child = child->GetNextSibling()) {
            if (child->GetTitle().Equals(title))
                return dynamic_cast<FigureCache*>(child);
        }
        return nullptr;
    }
};

TEST_F(ProjectModelsTest, BothFormsLoadAndSaveAgainAsTheyWere) {
    std::string rigBefore = ReadWholeFile(scratch_ / "Rig.mdl");
    ASSERT_TRUE(OpenScene());
    FigureCache* rig = ModelTitled("Rig");
    FigureCache* cube = ModelTitled("Cube");
    ASSERT_TRUE(rig && cube);
    EXPECT_FALSE(rig->IsEmbedded());
    EXPECT_TRUE(rig->HasFlags(ObjectFlags::HasFile));
    EXPECT_TRUE(rig->GetName().Equals(ScratchPath("Rig.mdl")));
    EXPECT_EQ(rig->patches.count, 2);
    EXPECT_TRUE(cube->IsEmbedded());
    // An embedded model keeps the name it was written with, not a path of this machine.
    EXPECT_STREQ(cube->GetName().CStr(), "Cube");
    EXPECT_EQ(cube->CountCPs(), 4);
    EXPECT_EQ(cube->patches.count, 1);
    EXPECT_EQ(cube->GetPatch(0)->corners[0], cube->splines->item);
    // The embedded model had no segment: the default one owns its points.
    ASSERT_TRUE(cube->FindFirstSegmentCache(nullptr));
    EXPECT_EQ(cube->FindFirstSegmentCache(nullptr)->CountCPs(), 4);
    EXPECT_TRUE(host_->Messages().empty());

    // Saved with nothing changed, the model with a file of its own writes three lines and
    // leaves its file alone; the embedded model writes its whole body and no bounds.
    cube->SetModified();
    ASSERT_TRUE(project_->SaveFile());
    std::string saved = ReadWholeFile(scratch_ / "Scene.prj");
    EXPECT_NE(saved.find("[OBJECTS]\r\n[FIGURE]\r\nName=Rig.mdl\r\n[ENDFIGURE]\r\n[FIGURE]\r\n"),
              std::string::npos);
    EXPECT_EQ(ReadWholeFile(scratch_ / "Rig.mdl"), rigBefore);
    std::size_t embedded = saved.find("Name=Cube\r\nEmbedded=TRUE\r\nDiffuseColor=");
    ASSERT_NE(embedded, std::string::npos);
    EXPECT_EQ(saved.find("Bounds=", embedded),
              saved.find("Bounds=", saved.find("[SEGMENT]", embedded)));
    EXPECT_NE(saved.find("[SEGMENT]\r\nName=Bone1\r\nPivot="), std::string::npos);

    // Read again and saved again, the project file comes back byte for byte.
    ASSERT_TRUE(OpenScene());
    ModelTitled("Cube")->SetModified();
    ASSERT_TRUE(project_->SaveFile());
    EXPECT_EQ(ReadWholeFile(scratch_ / "Scene.prj"), saved);
}

TEST_F(ProjectModelsTest, AMissingModelFileIsDroppedOrStopsTheLoad) {
    std::filesystem::remove(scratch_ / "Rig.mdl");
    // Locate File is cancelled; the user goes on without the model.
    host_->ScriptMessageAnswer(kAnswerYes);
    ASSERT_TRUE(OpenScene());
    EXPECT_EQ(ModelTitled("Rig"), nullptr);
    EXPECT_TRUE(ModelTitled("Cube"));
    ASSERT_EQ(host_->Messages().size(), 2u);
    EXPECT_EQ(host_->Messages()[0].text, "Continue loading project?");
    EXPECT_EQ(host_->Messages()[0].kind, kMessageYesNo);
    EXPECT_EQ(host_->Messages()[1].text, kKeptUnread);

    host_->ClearRecords();
    host_->ScriptMessageAnswer(kAnswerNo);
    EXPECT_FALSE(OpenScene());
    EXPECT_EQ(project_, nullptr);
}

TEST_F(ProjectModelsTest, AModelFileFoundElsewhereTakesItsNewPathAndIsMarkedModified) {
    std::filesystem::create_directory(scratch_ / "Moved");
    std::filesystem::rename(scratch_ / "Rig.mdl", scratch_ / "Moved" / "Rig.mdl");
    String moved = ScratchPath("Moved/Rig.mdl");
    host_->ScriptFileDialogAnswer(std::string(moved.CStr()));
    ASSERT_TRUE(OpenScene());
    FigureCache* rig = ModelTitled("Rig");
    ASSERT_TRUE(rig);
    EXPECT_TRUE(rig->GetName().Equals(moved));
    EXPECT_TRUE(rig->IsModified());
    EXPECT_EQ(rig->CountCPs(), 14);
}

TEST_F(ProjectModelsTest, ADamagedModelFileIsRefusedAndTheUserChooses) {
    std::string text = FixtureText("Rig.mdl");
    WriteScratch("Rig.mdl", text.substr(0, text.size() / 2));
    host_->ScriptMessageAnswer(kAnswerYes);
    ASSERT_TRUE(OpenScene());
    EXPECT_EQ(ModelTitled("Rig"), nullptr);
    ASSERT_EQ(host_->Messages().size(), 3u);
    EXPECT_EQ(host_->Messages()[0].text,
              "Invalid model file: " + std::string(ScratchPath("Rig.mdl").CStr()));
    EXPECT_EQ(host_->Messages()[1].text, "Continue loading project?");
    EXPECT_EQ(host_->Messages()[2].text, kKeptUnread);
}

// The rig's hooks are placed from their host's tangents as it is read, and those points take
// cache records: without memory for one the model is not read, the user is told so, and no
// record stays taken. With memory the same file reads.
TEST_F(ModelFileTest, ARigWithoutMemoryForItsHooksIsNotReadAndTheUserIsTold) {
    const String path = CopyFixture("Rig.mdl");
    const std::size_t inUse = PointCacheRecordsInUse();
    FailNextPointCacheTakes(1);
    EXPECT_EQ(Load(path), nullptr);
    FailNextPointCacheTakes(0);
    EXPECT_EQ(folder_->GetFirstChild(), nullptr);
    EXPECT_EQ(PointCacheRecordsInUse(), inUse);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Not enough memory availble to complete task.");

    EXPECT_NE(Load(path), nullptr);
}

TEST_F(ProjectModelsTest, ARigWithoutMemoryForItsHooksIsDroppedAndTheUserChooses) {
    const std::size_t inUse = PointCacheRecordsInUse();
    host_->ScriptMessageAnswer(kAnswerYes);
    FailNextPointCacheTakes(1);
    ASSERT_TRUE(OpenScene());
    FailNextPointCacheTakes(0);
    EXPECT_EQ(ModelTitled("Rig"), nullptr);
    EXPECT_TRUE(ModelTitled("Cube"));
    ASSERT_EQ(host_->Messages().size(), 2u);
    EXPECT_EQ(host_->Messages()[0].text, "Not enough memory availble to complete task.");
    EXPECT_EQ(host_->Messages()[1].text, "Continue loading project?");
    delete project_;
    project_ = nullptr;
    EXPECT_EQ(PointCacheRecordsInUse(), inUse);
}

// Reading a model without hooks derives nothing from its positions: its points take cache
// records only as their tangents are asked for.
TEST_F(ModelFileTest, APointTakesItsCacheRecordWhenATangentIsFirstAsked) {
    FigureCache* model = Load(CopyFixture("Forty.mdl"));
    ASSERT_TRUE(model);
    const std::vector<ControlPoint*> points = ModelPoints(*model);
    ASSERT_FALSE(points.empty());
    for (ControlPoint* point : points)
        EXPECT_EQ(point->cacheRecord, kNoCacheRecord);

    for (ControlPoint* point : points)
        point->GetInTangent();
    for (ControlPoint* point : points)
        EXPECT_NE(point->cacheRecord, kNoCacheRecord);
}

} // namespace
