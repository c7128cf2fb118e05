// NameChange what channels, constraints and shortcuts find by name when a file is read: the
// placed objects of a choreography, a bone, an action and a material of tests/data/app/rename/
// cast (a lathed body on a three-bone chain bent by an action, a camera aimed at one of its
// bones, a light aimed along the line from a null to that bone, the chain's last bone aimed at
// the null). Renamed as the project tree renames, saved and rendered again, the project gives
// the frames it gave before.
#include "BuildOutputs.h"
#include "TestSupport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/Pose.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "choreography/ScriptObject.h"
#include "materials/MaterialCache.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/TypeCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kTypeCamera = 19, kTypeLight = 20, kTypeNullObject = 21;

struct NameChange {
    const char* oldName;
    int typeId;
    const char* newName;
};

const NameChange kCamera{"Shortcut to Camera1", kTypeCamera, "Cam"};
const NameChange kLight{"Shortcut to Light1", kTypeLight, "Lamp"};
const NameChange kFigure{"Shortcut to Body", kTypeFigure, "Hero"};
const NameChange kNull{"Shortcut to Null1", kTypeNullObject, "Goal"};
const NameChange kBone{"Bone2", kTypeSegmentCache, "Elbow"};
const NameChange kAction{"Bend", ActionCache::kTypeId, "Curl"};
const NameChange kMaterial{"Paint", MaterialCache::kTypeId, "Coat"};

// One kind of binding by name: the renames that reach it.
struct BindingCase {
    const char* binding;
    std::vector<NameChange> nameChanges;
};

const std::vector<BindingCase> kCases = {
    {"the camera's choreography channel", {kCamera}},
    {"the light's choreography channel", {kLight}},
    {"the figure's channel, the camera's target and the light's first target", {kFigure}},
    {"the null's channel, the last bone's target and the light's second target", {kNull}},
    {"the action's channel of the bone and the targets on the bone", {kBone}},
    {"the action's shortcut", {kAction}},
    {"the material's shortcut", {kMaterial}},
    {"all of them at once", {kCamera, kLight, kFigure, kNull, kBone, kAction, kMaterial}},
};

fs::path CopyOfCast(const fs::path& folder) {
    fs::create_directories(folder);
    for (const char* name : {"Cast.prj", "Body.mdl", "Stage.cho"})
        fs::copy_file(TestDataPath(std::string("app/rename/cast/") + name), folder / name);
    return folder / "Cast.prj";
}

// Frames 1, 8, 15, 22 and 29 rendered by vesk-render, the files' bytes in frame order.
std::vector<std::string> RenderedFrames(const fs::path& project, const fs::path& folder) {
    fs::create_directories(folder);
    bool ok = false;
    RunProgram({VeskRenderProgramFile(), "--output", (folder / "f.tga").string(), "--start", "1",
                "--end", "29", "--step", "7", "--width", "160", "--height", "120", "--quality",
                "final", "--threads", "2", project.string()},
               ok);
    EXPECT_TRUE(ok) << project;
    std::vector<std::string> frames;
    for (const char* frame : {"f1.tga", "f8.tga", "f15.tga", "f22.tga", "f29.tga"})
        frames.push_back(fs::exists(folder / frame) ? ReadWholeFile(folder / frame) : "");
    return frames;
}

void ReplaceInFile(const fs::path& path, const std::string& text, const std::string& by) {
    std::string bytes = ReadWholeFile(path);
    const std::size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos) << path;
    WriteWholeFile(path, bytes.replace(at, text.size(), by));
}

Project* OpenProject(const fs::path& path) {
    EXPECT_TRUE(OpenProjectFile(path.c_str()));
    return GetCurrentProject();
}

TEST(RenameBindingsTest, RenamedObjectsKeepEveryBindingThroughASave) {
    ScratchFolder scratch;
    const std::vector<std::string> before =
        RenderedFrames(CopyOfCast(scratch / "original"), scratch / "before");
    for (const std::string& frame : before)
        ASSERT_FALSE(frame.empty());

    for (const BindingCase& bindingCase : kCases) {
        SCOPED_TRACE(bindingCase.binding);
        HeadlessHost& host = FreshHost();
        const fs::path folder = scratch / bindingCase.binding;
        Project* project = OpenProject(CopyOfCast(folder));
        ASSERT_NE(project, nullptr);
        for (const NameChange& change : bindingCase.nameChanges) {
            VeskObject* object = project->FindInTreeByTitle(change.oldName, change.typeId);
            ASSERT_NE(object, nullptr) << change.oldName;
            ASSERT_TRUE(object->CanRename());
            object->Rename(change.newName);
            EXPECT_STREQ(object->GetName().CStr(), change.newName);
        }
        EXPECT_TRUE(host.Messages().empty());
        ASSERT_TRUE(project->SaveFile());
        delete project;

        const std::vector<std::string> after =
            RenderedFrames(folder / "Cast.prj", folder / "frames");
        for (std::size_t frame = 0; frame < before.size(); ++frame)
            EXPECT_TRUE(after[frame] == before[frame]) << "frame " << frame * 7 + 1;
    }
}

const std::string kWinkOnWinker =
    "[DOPESHEETSHORTCUT]\r\nName=Shortcut to Wink\r\nShortcutTo=Wink.dps\r\n"
    "ActionSequence=1 20 1 20\r\nOverlapping=FALSE\r\nDOPEOFFSET=0\r\nDOPESCALE=1\r\n"
    "DOPETYPE=1\r\n[ENDDOPESHEETSHORTCUT]\r\n";
const std::string kStageEnd = "[ENDFIGURESHORTCUT]\r\n[ENDCHORFILE]";

// A pose renamed in the tree: the entries of a dope sheet in a file of its own that name it follow
// it, and the sheet moves the model's points as it did: placed on the model, and placed nowhere
// (taken out of the scene before the rename, put back after the reopen).
TEST(RenameBindingsTest, ARenamedPoseKeepsTheDopeSheetEntriesThatNameIt) {
    ScratchFolder scratch;
    const fs::path original = scratch / "original";
    fs::copy(TestDataPath("app/reopen/DopeSheet"), original, fs::copy_options::recursive);
    const std::vector<std::string> before =
        RenderedFrames(original / "Studio.prj", scratch / "before");

    for (const bool unplaced : {false, true}) {
        SCOPED_TRACE(unplaced ? "placed nowhere" : "placed");
        const fs::path renamed = scratch / (unplaced ? "unplaced" : "placed");
        fs::copy(TestDataPath("app/reopen/DopeSheet"), renamed, fs::copy_options::recursive);
        if (unplaced)
            ReplaceInFile(renamed / "Stage.cho", kWinkOnWinker, "");
        HeadlessHost& host = FreshHost();
        Project* project = OpenProject(renamed / "Studio.prj");
        ASSERT_NE(project, nullptr);
        VeskObject* pose = project->FindInTreeByTitle("Up", PoseCache::kTypeId);
        ASSERT_NE(pose, nullptr);
        pose->Rename("Raised");
        EXPECT_TRUE(host.Messages().empty());
        ASSERT_TRUE(project->SaveFile());
        delete project;
        if (unplaced)
            ReplaceInFile(renamed / "Stage.cho", kStageEnd, kWinkOnWinker + kStageEnd);

        const std::vector<std::string> after =
            RenderedFrames(renamed / "Studio.prj", renamed / "frames");
        for (std::size_t frame = 0; frame < before.size(); ++frame) {
            EXPECT_FALSE(before[frame].empty());
            EXPECT_TRUE(after[frame] == before[frame]) << "frame " << frame * 7 + 1;
        }
    }
}

// The cast opened, with its placed figure.
class OpenedCastTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        project_ = OpenProject(CopyOfCast(scratch_.Path()));
        ASSERT_NE(project_, nullptr);
        figure_ = dynamic_cast<ScriptObject*>(
            project_->FindInTreeByTitle("Shortcut to Body", kTypeFigure));
        ASSERT_NE(figure_, nullptr);
        ASSERT_NE(figure_->firstAction, nullptr);
        cache_ =
            dynamic_cast<ActionCache*>(project_->FindInTreeByTitle("Bend", ActionCache::kTypeId));
        ASSERT_NE(cache_, nullptr);
    }
    void TearDown() override { delete project_; }

    ScratchFolder scratch_;
    Project* project_ = nullptr;
    ScriptObject* figure_ = nullptr;
    ActionCache* cache_ = nullptr;
};

// What the tree shows follows a rename at once, as a read of the saved file would show it.
TEST_F(OpenedCastTest, ARenamedActionRelabelsItsShortcutAtOnce) {
    EXPECT_STREQ(figure_->firstAction->GetTitle().CStr(), "Shortcut to Bend [1-30]");
    cache_->Rename("Curl");
    EXPECT_STREQ(figure_->firstAction->GetTitle().CStr(), "Shortcut to Curl [1-30]");
    EXPECT_TRUE(figure_->firstAction->IsModified());
}

TEST_F(OpenedCastTest, ARenamedChannelBindsByItsNewNameAtOnce) {
    SkeletalChannel* channel = cache_->FindSkeletalChannel("Bone2");
    ASSERT_NE(channel, nullptr);
    ASSERT_NE(figure_->GetChor(), nullptr);
    figure_->GetChor()->SetTime(15);
    Bone* bone = FindScriptObjectByName(figure_, "Bone2");
    ASSERT_NE(bone, nullptr);
    ASSERT_EQ(bone->channel, channel);

    channel->Rename("Knee");
    EXPECT_EQ(bone->channel, nullptr);
    channel->Rename("Bone2");
    EXPECT_EQ(bone->channel, channel);
}

// ---- an action that no scene places: which model's bone names it keeps

const std::string kBendOnBody = "[ACTIONSHORTCUT]\r\nName=Shortcut to Bend\r\nShortcutTo=Bend\r\n"
                                "ActionSequence=1 30 1 30\r\nUseStride=FALSE\r\n"
                                "Overlapping=FALSE\r\n[ENDACTIONSHORTCUT]\r\n";
const std::string kBodyPlaced = "Name=Shortcut to Body\r\nShortcutTo=Body.mdl\r\n";
const std::string kBodyInProject = "[FIGURE]\r\nName=Body.mdl\r\n[ENDFIGURE]\r\n";

// What an action window holds while it is open on a model: a scene of its own with the
// model's figure, which the action plays.
class ActionWindowScene {
public:
    ActionWindowScene(ActionCache& cache, FigureCache& model)
        : scene_(Chor::ChorWithFlag(false)), action_(Action::ActionWithOwner(nullptr, &cache)) {
        action_->SetParent(Figure::FigureFromCache(&model, scene_, true));
    }
    ~ActionWindowScene() {
        delete action_;
        delete scene_;
    }

private:
    Chor* scene_;
    Action* action_;
};

struct UnplacedCase {
    const char* action;
    // The cast's Bend taken out of the scene before the rename, and put back after the reopen.
    bool unplaced;
    // A copy of Body, with the same bones, in the project.
    bool twin;
    bool openOnBody;
    // The model whose Bone2 is renamed.
    const char* renamedIn;
};

const std::vector<UnplacedCase> kUnplacedCases = {
    {"open on the model, another model with the bone too", true, true, true, "Body"},
    {"closed and unplaced", true, false, false, "Body"},
    {"placed with another model that has the bone too", false, true, false, "Twin"},
};

FigureCache* ModelTitled(Project& project, const char* title) {
    return dynamic_cast<FigureCache*>(project.FindInTreeByTitle(title, kTypeFigureCache));
}

// Bend, played where the case places it, gives the frames it gave before the rename of Bone2.
TEST(RenameBindingsTest, ARenamedBoneKeepsTheKeysOfTheActionsOfItsModelOnly) {
    ScratchFolder scratch;
    const std::vector<std::string> before =
        RenderedFrames(CopyOfCast(scratch / "original"), scratch / "before");

    for (const UnplacedCase& unplacedCase : kUnplacedCases) {
        SCOPED_TRACE(unplacedCase.action);
        const fs::path folder = scratch / unplacedCase.action;
        const fs::path projectPath = CopyOfCast(folder);
        if (unplacedCase.unplaced)
            ReplaceInFile(folder / "Stage.cho", kBendOnBody, "");
        if (unplacedCase.twin) {
            fs::copy_file(folder / "Body.mdl", folder / "Twin.mdl");
            ReplaceInFile(projectPath, kBodyInProject,
                          kBodyInProject + "[FIGURE]\r\nName=Twin.mdl\r\n[ENDFIGURE]\r\n");
        }
        HeadlessHost& host = FreshHost();
        Project* project = OpenProject(projectPath);
        ASSERT_NE(project, nullptr);
        auto* bend =
            dynamic_cast<ActionCache*>(project->FindInTreeByTitle("Bend", ActionCache::kTypeId));
        FigureCache* body = ModelTitled(*project, "Body");
        FigureCache* renamedIn = ModelTitled(*project, unplacedCase.renamedIn);
        ASSERT_TRUE(bend && body && renamedIn);
        {
            std::unique_ptr<ActionWindowScene> window;
            if (unplacedCase.openOnBody)
                window = std::make_unique<ActionWindowScene>(*bend, *body);
            VeskObject* bone =
                renamedIn->GetFirstChild()->FindInTreeByTitle("Bone2", kTypeSegmentCache);
            ASSERT_NE(bone, nullptr);
            bone->Rename("Elbow");
            ASSERT_STREQ(bone->GetName().CStr(), "Elbow");
        }
        EXPECT_TRUE(host.Messages().empty());
        ASSERT_TRUE(project->SaveFile());
        delete project;
        if (unplacedCase.unplaced)
            ReplaceInFile(folder / "Stage.cho", kBodyPlaced, kBodyPlaced + kBendOnBody);

        const std::vector<std::string> after = RenderedFrames(projectPath, folder / "frames");
        for (std::size_t frame = 0; frame < before.size(); ++frame)
            EXPECT_TRUE(after[frame] == before[frame]) << "frame " << frame * 7 + 1;
    }
}

} // namespace
