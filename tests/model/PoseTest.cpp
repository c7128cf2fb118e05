// Poses in model files: the pose container's section and link, looking poses up by name, new
// poses, and saving a pose through its model's file.
#include "ModelFileTestSupport.h"

#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "model/FigureCache.h"

namespace {

class PoseTest : public ModelFileTest {
protected:
    // Reads the container's children without checking that there is a container, so a test must
    // have one before it calls this. The names come in child order, and the tests compare that
    // order exactly.
    std::vector<std::string> PoseNames(FigureCache& model) {
        std::vector<std::string> names;
        for (VeskObject* pose = model.poseContainer->GetFirstChild(); pose;
             pose = pose->GetNextSibling())
            names.push_back(pose->GetName().CStr());
        return names;
    }
};

} // namespace

TEST_F(PoseTest, AModelWithTwoPosesRoundTripsAndLinksItsContainer) {
    String path = CopyFixture("Poses.mdl");
    const std::string original = FixtureText("Poses.mdl");
    FigureCache* model = Load(path);
    ASSERT_TRUE(model);
    EXPECT_TRUE(host_->Messages().empty());
    ASSERT_TRUE(model->poseContainer);
    EXPECT_STREQ(model->poseContainer->GetName().CStr(), "Poses");
    EXPECT_EQ(model->poseContainer->GetParent(), model);
    EXPECT_EQ(PoseNames(*model), (std::vector<std::string>{"Rest pose", "C:/Poses/Arms Up"}));

    // Lookup ignores case but compares the whole name: "REST POSE" finds "Rest pose", while "Arms
    // Up" alone does not find "C:/Poses/Arms Up".
    PoseCache* rest = model->FindPoseByName("REST POSE");
    ASSERT_TRUE(rest);
    EXPECT_TRUE(rest->IsEmbedded());
    EXPECT_EQ(model->FindPoseToClearWith(), rest);
    EXPECT_FLOAT_EQ(rest->FindSkeletalChannel("Bone1")->GetItemValue(kItemZOrient, 1), 90);
    EXPECT_EQ(model->FindPoseByName("c:/poses/arms up"), rest->GetNextSibling());
    EXPECT_EQ(model->FindPoseByName("Arms Up"), nullptr);

    // Saving comes after the lookups, so the exact match also shows that looking poses up leaves
    // no trace in the file.
    EXPECT_EQ(Resave(*model), original);
}

TEST_F(PoseTest, TheContainerIsLinkedOnlyByAModelThatReadItWhole) {
    FigureCache model;
    EXPECT_EQ(model.FindPoseByName(""), nullptr);
    const std::string container = "[POSECONTAINER]\r\n[POSE]\r\nName=Rest\r\n[ENDPOSE]\r\n";
    MemoryStream cut;
    // The text stops after the pose's own end line. The pose is complete, but the container's end
    // line is not there, so the model must neither link the container nor find the pose in it.
    ReadFrom(cut, "[FIGURE]\r\nName=M\r\nEmbedded=TRUE\r\n" + container);
    model.Load(cut);
    EXPECT_EQ(model.poseContainer, nullptr);
    EXPECT_EQ(model.FindPoseByName("Rest"), nullptr);

    // Under any other object the section is read and links nothing.
    FigureCache outer;
    // The pose hangs under `outer`, so a link made to the nearest model above would show up there.
    // The stream's last line, [ENDPOSE], closes this outer pose, whose opening line is not part of
    // the text Load gets.
    auto* segmentLike = new PoseCache;
    outer.AppendChild(segmentLike);
    MemoryStream stream;
    ReadFrom(stream, container + "[ENDPOSECONTAINER]\r\n[ENDPOSE]\r\n");
    ASSERT_TRUE(segmentLike->Load(stream));
    EXPECT_EQ(outer.poseContainer, nullptr);
    ASSERT_TRUE(segmentLike->GetFirstChild());
    EXPECT_EQ(segmentLike->GetFirstChild()->GetTypeId(), PoseContainer::kTypeId);
}

TEST_F(PoseTest, NewPosesTakeTheFirstFreeNumber) {
    FigureCache* model = FigureCache::FigureCacheInParent("Model1", folder_);
    PoseCache* first = model->NewPose(false);
    ASSERT_TRUE(first);
    ASSERT_TRUE(model->poseContainer);
    EXPECT_EQ(model->poseContainer->GetParent(), model);
    EXPECT_TRUE(first->IsModified());
    EXPECT_TRUE(first->IsEmbedded());
    PoseCache* second = model->NewPose(false);
    EXPECT_EQ(PoseNames(*model), (std::vector<std::string>{"Pose1", "Pose2"}));
    // Renaming the first pose frees "Pose1". The third pose takes that name instead of "Pose3",
    // yet is still added at the end of the list.
    first->SetName("Crouch");
    ASSERT_TRUE(model->NewPose(false));
    EXPECT_EQ(PoseNames(*model), (std::vector<std::string>{"Crouch", "Pose2", "Pose1"}));
    EXPECT_EQ(second->GetParent(), model->poseContainer);
}

TEST_F(PoseTest, SavingAPoseWritesItsModelsFile) {
    String path = CopyFixture("Poses.mdl");
    FigureCache* model = Load(path);
    ASSERT_TRUE(model);
    // With the fixture's copy gone, the text read below can only come from this save.
    std::filesystem::remove(path.CStr());
    PoseCache* pose = model->NewPose(false);
    ASSERT_TRUE(pose->SaveFile());
    const std::string written = ReadWholeFile(path.CStr());
    // The container's end line follows directly, so the new pose is written last and holds nothing
    // but its name.
    EXPECT_NE(written.find("[POSE]\r\nName=Pose1\r\n[ENDPOSE]\r\n[ENDPOSECONTAINER]"),
              std::string::npos);
    EXPECT_FALSE(pose->IsModified());

    // A model whose file cannot be written makes the pose's save fail.
    model->SetName(ScratchPath("Missing/Poses.mdl"));
    // The model's name is the path it is saved to. The pose must count as modified after the
    // failure, although the successful save above had cleared that.
    EXPECT_FALSE(pose->SaveFile());
    EXPECT_TRUE(pose->IsModified());
}
