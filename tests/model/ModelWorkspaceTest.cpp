// Models in the project tree: the Objects folder's new definitions and Import Model, the
// model's context menu (new cameras, lights and poses, Save greyed), and its General and File
// pages as the headless panel records them.
#include "animation/Pose.h"
#include "app/Project.h"
#include "choreography/CameraCache.h"
#include "choreography/LightCache.h"
#include "materials/MaterialCacheContainer.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"
#include "platform/PropertyDialog.h"

#include "MenuStateRecorder.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Goes along the sibling chain and takes direct children alone, in tree order, so comparing the
// result checks order and number as well as names. A parent without children gives an empty list.
std::vector<std::string> ModelChildNames(const VeskObject& parent) {
    std::vector<std::string> names;
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        names.push_back(child->GetName().CStr());
    return names;
}

// Each test starts from a fresh host and a new project, and works in that project's Objects
// folder. The property dialog recorder is reached through a global function rather than held here,
// so it is cleared on both sides of a test and no page or control state passes to the next one.
class ModelWorkspace : public ::testing::Test {
protected:
    void SetUp() override {
        host = &FreshHost();
        HeadlessPropertyDialog().Clear();
        project = CreateProject("Project1");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no test goes on
        // to use a null project or folder.
        ASSERT_NE(project, nullptr);
        folder = project->GetObjectsFolder();
    }
    void TearDown() override {
        // Deletes whichever project is current, which need not be the one SetUp made; deleting
        // null does nothing. The scratch folder is a member, so it is destroyed after this and
        // outlives the project's objects.
        delete GetCurrentProject();
        HeadlessPropertyDialog().Clear();
    }

    // Looks the object up by its tree handle and answers the headless tree's own record, through
    // which a test can check the parent and image the tree was really given.
    const HeadlessProjectTree::Item* ItemOf(const VeskObject& object) const {
        return host->ProjectTree().FindItem(object.GetTreeItem());
    }

    HeadlessHost* host = nullptr;
    Project* project = nullptr;
    ObjectCacheContainer* folder = nullptr;
    ScratchFolder scratch;
};

TEST_F(ModelWorkspace, NewModelTakesTheFirstTitleNoModelOfTheFolderHas) {
    struct Case {
        std::vector<std::string> models; // names of models already in the folder
        bool cameraNamedModel1;
        std::string expected;
    };
    // The lowest free number wins, not the one after the highest: with Model1 and Model3 present
    // the answer is Model2, not Model4.
    const Case cases[] = {
        {{}, false, "Model1"},
        {{"Model1", "Model3"}, false, "Model2"},
        {{}, true, "Model1"},              // a camera renamed Model1 is no model
        {{"Model1.mdl"}, false, "Model2"}, // a file's title is its name without the extension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // The cases share one folder, so what the previous case left must go first; otherwise its
        // models would occupy titles and shift the expected number.
        VeskObject::DeleteChain(folder->GetFirstChild());
        for (const std::string& name : c.models) {
            // A name with the extension becomes a full path in the scratch folder, so the title
            // has to be cut from both ends: the directory and ".mdl" go, and Model1 counts as
            // taken.
            const std::string path =
                name.find(".mdl") != std::string::npos ? (scratch / name).string() : name;
            FigureCache::FigureCacheInParent(path.c_str(), folder);
        }
        if (c.cameraNamedModel1)
            CameraCache::CameraCacheInParent("Model1", folder);
        // The command makes the model and answers 1 for handled; 0 would mean that the folder does
        // not know the command.
        ASSERT_EQ(folder->HandleCommand(32907, 0), 1);
        // A new model goes to the end of the folder, behind those the case put there, so the last
        // sibling is the one just made.
        VeskObject* made = folder->GetFirstChild();
        while (made->GetNextSibling())
            made = made->GetNextSibling();
        EXPECT_EQ(made->GetTypeId(), kTypeFigureCache);
        EXPECT_STREQ(made->GetName().CStr(), c.expected.c_str());
        EXPECT_EQ(ModelChildNames(*made), std::vector<std::string>{"Bone1"});
        EXPECT_TRUE(made->IsModified());
        EXPECT_EQ(host->ProjectTree().GetSelectedItem(), made->GetTreeItem());
    }
}

TEST_F(ModelWorkspace, NewCameraLightAndNullFollowTheirOwnKindsOnly) {
    CameraCache::CameraCacheInParent("Camera1", folder);
    CameraCache::CameraCacheInParent("Camera2", folder);
    // This model bears a light's name on purpose: if numbering looked at names without regard to
    // kind, the new light below would become Light2.
    folder->NewModel(false)->SetName("Light1");
    project->ClearModified();
    folder->ClearModified();
    EXPECT_EQ(folder->HandleCommand(32908, 0), 1);
    EXPECT_EQ(folder->HandleCommand(32909, 0), 1);
    EXPECT_EQ(folder->HandleCommand(32993, 0), 1);
    // Two cameras exist, so the next is Camera3. No light exists, so the light becomes Light1
    // beside the model of that name, and the null object starts at Null1. The three are appended
    // in the order of the commands.
    EXPECT_EQ(ModelChildNames(*folder), (std::vector<std::string>{"Camera1", "Camera2", "Light1",
                                                                  "Camera3", "Light1", "Null1"}));
    VeskObject* camera3 = folder->FindChild("Camera3", kTypeCameraCache);
    ASSERT_NE(camera3, nullptr);
    EXPECT_NE(host->ProjectTree().FindItem(camera3->GetTreeItem()), nullptr);
    EXPECT_TRUE(project->IsSubtreeModified());
    // Any other command, and these commands on another folder, are not the folder's.
    EXPECT_EQ(folder->HandleCommand(32904, 0), 0);
    EXPECT_EQ(project->GetMaterialsFolder()->HandleCommand(32908, 0), 0);
}

TEST_F(ModelWorkspace, ImportModelAnswersTheModelTheFolderHoldsAndRefusesAFileThatIsNoModel) {
    const std::string path = (scratch / "Box.mdl").string();
    std::filesystem::copy_file(ExamplePath("Box.mdl"), path);
    // The answer has to be scripted before the command runs, because the command asks for the file
    // while it is being handled.
    host->ScriptFileDialogAnswer(path);
    EXPECT_EQ(folder->HandleCommand(32912, 0), 1);
    ASSERT_EQ(ModelChildNames(*folder).size(), 1u);
    VeskObject* box = folder->GetFirstChild();
    EXPECT_STREQ(box->GetTitle().CStr(), "Box");

    // The same path is chosen a second time. Getting the same pointer back, with the count still
    // at one, shows that the import found the loaded model instead of making a twin.
    host->ScriptFileDialogAnswer(path);
    EXPECT_EQ(folder->ImportModel(true), box);
    EXPECT_EQ(ModelChildNames(*folder).size(), 1u);

    host->ScriptFileDialogAnswer(TestDataPath("model/NotAModel.mdl").string());
    EXPECT_EQ(folder->ImportModel(true), nullptr);
    EXPECT_EQ(ModelChildNames(*folder).size(), 1u);
    // Stops here when no message was recorded, since calling back() on an empty list is undefined.
    ASSERT_FALSE(host->Messages().empty());
    EXPECT_NE(host->Messages().back().text.find("Invalid model file"), std::string::npos);
}

TEST_F(ModelWorkspace, NewCameraAndLightUnderAModelAreFirstAndAlwaysNumberedOne) {
    FigureCache* model = folder->NewModel(false);
    EXPECT_EQ(model->HandleCommand(32908, 0), 1);
    VeskObject* first = model->GetFirstChild();
    EXPECT_EQ(model->HandleCommand(32908, 0), 1);
    EXPECT_EQ(model->HandleCommand(32909, 0), 1);
    // Each new object goes in front: Camera1 before Bone1, then a second Camera1 before that, then
    // Light1. Unlike in the Objects folder, a camera already present does not raise the number.
    EXPECT_EQ(ModelChildNames(*model),
              (std::vector<std::string>{"Light1", "Camera1", "Camera1", "Bone1"}));
    // The two cameras have the same name, so the name list cannot tell them apart. The pointer
    // shows that the older one was pushed back to third place.
    EXPECT_EQ(model->GetFirstChild()->GetNextSibling()->GetNextSibling(), first);
    EXPECT_EQ(host->ProjectTree().GetSelectedItem(), model->GetFirstChild()->GetTreeItem());
    EXPECT_EQ(ItemOf(*model->GetFirstChild())->parent, model->GetTreeItem());
}

TEST_F(ModelWorkspace, NewPoseMakesTheContainerAndSelectsThePose) {
    FigureCache* model = folder->NewModel(false);
    EXPECT_EQ(model->HandleCommand(33052, 0), 1);
    ASSERT_NE(model->poseContainer, nullptr);
    EXPECT_EQ(ModelChildNames(*model->poseContainer), std::vector<std::string>{"Pose1"});
    EXPECT_EQ(host->ProjectTree().GetSelectedItem(),
              model->poseContainer->GetFirstChild()->GetTreeItem());
    // The second pose joins the container made for the first one and is numbered after it.
    EXPECT_EQ(model->HandleCommand(33052, 0), 1);
    EXPECT_EQ(ModelChildNames(*model->poseContainer), (std::vector<std::string>{"Pose1", "Pose2"}));
}

TEST_F(ModelWorkspace, ImportModelAsksTheModelWindowAndSegmentImportCancelledChangesNothing) {
    FigureCache* model = folder->NewModel(false);
    // The model hands this import to the workspace, which records who asked; here the test looks
    // at the request and not at an imported result.
    EXPECT_EQ(model->HandleCommand(33093, 0), 1);
    EXPECT_EQ(host->Workspace().ModelImports(), std::vector<VeskObject*>{model});
    // With no answer scripted the file dialog counts as cancelled. The command is still handled,
    // so it answers 1, but the model gets no splines.
    EXPECT_EQ(model->HandleCommand(33094, 0), 1); // no file chosen
    EXPECT_EQ(model->splines, nullptr);
    EXPECT_EQ(model->HandleCommand(32946, 0), 1); // Revert is accepted
    EXPECT_EQ(model->HandleCommand(40000, 0), 0);
}

TEST_F(ModelWorkspace, SaveIsGreyedWhileEmbeddedOrUnmodifiedAndTheFilePageFollowsTheFlags) {
    FigureCache* model = folder->NewModel(false);
    MenuStateRecorder embedded;
    model->UpdateMenu(embedded);
    // A new model starts embedded, and that state greys both Save and Revert.
    EXPECT_EQ(embedded.greyed, (std::set<int>{32904, 32946}));
    EXPECT_EQ(model->GetTreeImage(), 1);
    EXPECT_TRUE(model->CanRename());

    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    // The shown page is set first because -1 names no page itself and leaves the choice to the
    // panel.
    panel.SetShownPageId(208);
    model->FillPropertyPanel(-1);
    EXPECT_EQ(panel.Find(1142)->check, 1);
    EXPECT_FALSE(panel.Find(1141)->enabled); // no file yet
    EXPECT_FALSE(panel.Find(1161)->enabled);

    // The button that ends embedding is disabled until the model has a file, so the flag is set
    // before the click is played.
    model->SetFlags(ObjectFlags::HasFile);
    EXPECT_EQ(model->HandleCommand(1141, 0), 1);
    EXPECT_FALSE(model->IsEmbedded());
    EXPECT_EQ(model->GetTreeImage(), 42);
    // GetTreeImage works from the model's state, while this reads the tree's record: the command
    // must also pass the new image on to the tree.
    EXPECT_EQ(ItemOf(*model)->image, 42);
    EXPECT_FALSE(model->CanRename());
    EXPECT_EQ(panel.Find(1141)->check, 1);
    EXPECT_TRUE(panel.Find(1141)->enabled);
    EXPECT_TRUE(panel.Find(1161)->enabled);
    MenuStateRecorder modified;
    model->UpdateMenu(modified);
    EXPECT_TRUE(modified.greyed.empty());
    model->ClearModified();
    // The bone is cleared along with the model. The model is no longer embedded by now, so the
    // greying that follows comes from the lack of changes.
    model->GetFirstChild()->ClearModified();
    MenuStateRecorder saved;
    model->UpdateMenu(saved);
    EXPECT_EQ(saved.greyed, (std::set<int>{32904, 32946}));

    // The format buttons show the flag; a click changes nothing.
    panel.CheckDlgButton(1143, 1);
    EXPECT_EQ(model->HandleCommand(1143, 0), 1);
    EXPECT_EQ(panel.Find(1143)->check, 0);
    EXPECT_EQ(panel.Find(1139)->check, 1);
}

TEST_F(ModelWorkspace, BrowseNamesTheFileWithoutWritingIt) {
    FigureCache* model = folder->NewModel(false);
    const std::string chosen = (scratch / "Browsed.mdl").string();
    host->ScriptFileDialogAnswer(chosen);
    // Choosing a file does several things at once: the full path becomes the name, the file flag
    // is set and embedding ends. Writing is left to a later save.
    EXPECT_EQ(model->HandleCommand(1276, 0), 1);
    EXPECT_STREQ(model->GetName().CStr(), chosen.c_str());
    EXPECT_TRUE(model->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(model->IsEmbedded());
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(host->FileDialogs().back().title, "Save Model As");
}

TEST_F(ModelWorkspace, GeneralPageShowsACountOnlyForFoundPatchesAndListsThePosesAfterNone) {
    FigureCache* model = folder->NewModel(false);
    PropertyDialogRecorder& panel = HeadlessPropertyDialog();
    panel.SetShownPageId(224);
    model->FillPropertyPanel(-1);
    // A single blank stands for a count not yet known, as distinct from the "0" shown once a
    // search has found nothing.
    EXPECT_EQ(panel.Find(1160)->text, " ");
    EXPECT_EQ(panel.Find(1362)->items, std::vector<std::string>{"None"});
    EXPECT_EQ(panel.Find(1362)->selection, 0);

    model->NewPose(false);
    model->NewPose(false);
    // The capitals differ from the pose's name Pose2, yet entry 2 is selected below, so the match
    // ignores case.
    model->poseToClearWith = "POSE2";
    model->FillPropertyPanel(224);
    EXPECT_EQ(panel.Find(1362)->items, (std::vector<std::string>{"None", "Pose1", "Pose2"}));
    EXPECT_EQ(panel.Find(1362)->selection, 2);
    // The handler reads the selection back from the panel, so it must be set before the command is
    // sent. Entry 1 stores Pose1; entry 0 clears the name to null rather than storing the word
    // None.
    panel.SetCurSel(1362, 1);
    model->HandleCommand(1362, 1);
    EXPECT_STREQ(model->poseToClearWith.CStr(), "Pose1");
    panel.SetCurSel(1362, 0);
    model->HandleCommand(1362, 1);
    EXPECT_TRUE(model->poseToClearWith.IsNull());

    // Calculate finds the patches (none in a model without splines) and shows the count.
    model->modelFlags |= kModelPatchesStale;
    EXPECT_EQ(model->HandleCommand(1162, 0), 1);
    EXPECT_EQ(panel.Find(1160)->text, "0");
    EXPECT_FALSE(model->modelFlags & kModelPatchesStale);
}

} // namespace
