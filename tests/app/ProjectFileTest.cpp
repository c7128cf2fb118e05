// The project object and its file: the folders, opening a project file, saving it, and the
// broken files a project must survive.
#include "TestSupport.h"

#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "foundation/MemoryStream.h"
#include "materials/MaterialCacheContainer.h"
#include "model/Figure.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Runs each test on a fresh headless host and a scratch folder: project text is written or copied
// there, opened, and judged by the object tree, the host's recorded messages and dialogs, and the
// bytes a save leaves. OpenProjectFile puts its result in the global current project, which the
// tests fetch again after every open and the fixture deletes at the end. Other tests build a
// Project directly and call its loading and header lookup without a file. The helpers turn sibling
// links into vectors, so one comparison checks both membership and order.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override { host = &FreshHost(); }
    // Deleting null does nothing, so a test that opened no project, or has already deleted it,
    // needs no special case.
    void TearDown() override { delete GetCurrentProject(); }

    // Writes `text` into the scratch folder and opens it as the project file.
    bool OpenText(const std::string& name, const std::string& text) {
        // Using the same name twice in a test overwrites the earlier file and opens it while the
        // earlier project is still current.
        std::filesystem::path path = scratch / name;
        WriteWholeFile(path, text);
        return OpenProjectFile(path.c_str());
    }

    // Borrowed from FreshHost, so the fixture never deletes it.
    HeadlessHost* host = nullptr;
    ScratchFolder scratch;
};

// The project's children, at most `limit` of them so that a circular list cannot hang the test.
std::vector<VeskObject*> Children(const VeskObject& parent, int limit = 10) {
    std::vector<VeskObject*> children;
    // The cap turns a loop into a plain mismatch: three folders linked in a circle give ten
    // entries, which cannot equal a list of three. A longer list is cut without notice, so counts
    // are exact only below the limit.
    for (VeskObject* child = parent.GetFirstChild(); child && limit-- > 0;
         child = child->GetNextSibling())
        children.push_back(child);
    return children;
}

std::vector<int> ChildTypes(const VeskObject& parent) {
    std::vector<int> types;
    for (VeskObject* child : Children(parent))
        types.push_back(child->GetTypeId());
    return types;
}

// Both the order a new project links its folders in and the order of their sections in a saved
// file.
const std::vector<int> kFileOrder = {MaterialCacheContainer::kTypeId, ObjectCacheContainer::kTypeId,
                                     ActionCacheContainer::kTypeId};

// The closing header is appended directly, so every line in `body` must bring its own line end,
// the last one included.
std::string SectionText(const std::string& body) {
    return "[PROJECT]\r\n" + body + "[ENDPROJECT]\r\n";
}

} // namespace

TEST_F(ProjectFileTest, ANewProjectHoldsItsThreeFoldersInOrder) {
    Project project;
    EXPECT_EQ(ChildTypes(project), kFileOrder);
    EXPECT_FALSE(project.IsEmbedded());
    EXPECT_EQ(project.GetMaterialsFolder(), project.GetFirstChild());
    std::vector<std::string> names;
    for (VeskObject* folder : Children(project)) {
        // Copied into std::string so that the comparison below is of text, not of pointers.
        names.push_back(folder->GetName().CStr());
        EXPECT_TRUE(folder->IsEmbedded());
        EXPECT_FALSE(folder->CanRename());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Materials", "Objects", "Actions"}));
    EXPECT_FALSE(project.CanRename());
    EXPECT_TRUE(project.IsFileHeader(Header(kHeaderProject)));
    EXPECT_FALSE(project.IsFileHeader(Header(200)));
}

TEST_F(ProjectFileTest, AWrappedProjectLoadsAndSavesAsTheWriterDefinesThenRoundTripsExactly) {
    std::filesystem::path path = scratch / "Wrapped.prj";
    // The test saves over the file it opens, so it works on a copy and leaves the test data as it
    // was.
    std::filesystem::copy_file(TestDataPath("app/Wrapped.prj"), path);
    ASSERT_TRUE(OpenProjectFile(path.c_str()));
    Project* project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    // The project's name is the full path, while its tree item below shows only "Wrapped", without
    // folder or extension.
    EXPECT_STREQ(project->GetName().CStr(), path.c_str());
    EXPECT_TRUE(project->HasFlags(ObjectFlags::HasFile));
    EXPECT_EQ(ChildTypes(*project), kFileOrder);
    EXPECT_TRUE(project->HasFlags(ObjectFlags::Expanded));
    EXPECT_TRUE(project->GetMaterialsFolder()->HasFlags(ObjectFlags::Expanded));
    EXPECT_TRUE(project->GetObjectsFolder()->HasFlags(ObjectFlags::Selected));
    EXPECT_TRUE(project->GetObjectsFolder()->HasFlags(ObjectFlags::Expanded));
    EXPECT_EQ(project->GetObjectsFolder()->GetFirstChild(), nullptr);
    // Setting flags and linking folders during a load must not count as a change by the user.
    EXPECT_FALSE(project->IsSubtreeModified());
    EXPECT_TRUE(host->Messages().empty());

    // The tree shows the project and its folders, the selected folder selected.
    HeadlessProjectTree& tree = host->ProjectTree();
    // One item for the project and one for each of its three folders.
    EXPECT_EQ(tree.ItemCount(), 4u);
    EXPECT_EQ(tree.GetSelectedItem(), project->GetObjectsFolder()->GetTreeItem());
    EXPECT_TRUE(tree.FindItem(project->GetMaterialsFolder()->GetTreeItem())->expanded);
    EXPECT_EQ(tree.FindItem(project->GetTreeItem())->text, "Wrapped");

    ASSERT_TRUE(project->SaveFile());
    std::string saved = ReadWholeFile(path);
    // The saved bytes have an expected file of their own, because the writer need not repeat the
    // layout it read.
    EXPECT_EQ(saved, ReadWholeFile(TestDataPath("app/Wrapped.saved.prj")));

    // Opening again replaces the current project, so the earlier pointer is not used from here on.
    // Equal bytes after the second save show that the writer's own output is read back without
    // loss.
    ASSERT_TRUE(OpenProjectFile(path.c_str()));
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(ReadWholeFile(path), saved);
}

TEST_F(ProjectFileTest, AFileThatIsNoProjectLeavesNoProjectOpen) {
    EXPECT_FALSE(OpenText("Robot.mdl", "[FIGUREFILE]\r\n[ENDFIGUREFILE]\r\n"));
    EXPECT_EQ(GetCurrentProject(), nullptr);
    // Stops the test before the index below could reach into an empty list.
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "Invalid project file: " + (scratch / "Robot.mdl").string());

    // A file that is gone, and that Locate File is not told where to find, cannot be found.
    std::string missing = (scratch / "Missing.prj").string();
    // An empty answer stands for the user cancelling the dialog.
    host->ScriptFileDialogAnswer(std::nullopt);
    EXPECT_FALSE(OpenProjectFile(missing.c_str()));
    EXPECT_EQ(GetCurrentProject(), nullptr);
    // One dialog across both attempts: the file with the wrong header was refused without asking
    // for another location.
    EXPECT_EQ(host->FileDialogs().size(), 1u);
    // The record still holds the first attempt's message, so the newest one is read from the end.
    EXPECT_EQ(host->Messages().back().text, "The project " + missing + " cannot be found.");
}

// Some editors begin a text file with UTF-8's byte-order mark: the project and the model file it
// names read as without it.
TEST_F(ProjectFileTest, FilesStartingWithAByteOrderMarkReadAsWithoutIt) {
    const std::string mark = "\xEF\xBB\xBF";
    WriteWholeFile(scratch / "Box.mdl", mark + ReadWholeFile(ExamplePath("Box.mdl")));
    ASSERT_TRUE(
        OpenText("Marked.prj", mark + SectionText("[OBJECTS]\r\n[FIGURE]\r\nName=Box.mdl\r\n"
                                                  "[ENDFIGURE]\r\n[ENDOBJECTS]\r\n")));
    VeskObject* model = GetCurrentProject()->GetObjectsFolder()->GetFirstChild();
    ASSERT_NE(model, nullptr);
    // The project file names the model by file name alone; the loaded object carries the full path
    // beside the project.
    EXPECT_EQ(model->GetName().CStr(), (scratch / "Box.mdl").string());
    // The project text gives the figure no children, so a child can only have come from reading
    // Box.mdl itself.
    EXPECT_NE(model->GetFirstChild(), nullptr);
    EXPECT_TRUE(host->Messages().empty());
}

// The first text repeats a folder that already has a successor: linking it again would lead
// Materials to Objects and back to Materials. The second repeats the last folder, which would
// become its own next sibling.
TEST_F(ProjectFileTest, AFolderListedTwiceIsReadIntoButNeverLinkedAgain) {
    for (const char* body :
         {"[MATERIALS]\r\n[ENDMATERIALS]\r\n[OBJECTS]\r\n[ENDOBJECTS]\r\n"
          "[MATERIALS]\r\nSelected=TRUE\r\n[ENDMATERIALS]\r\n[ACTIONS]\r\n[ENDACTIONS]\r\n",
          "[MATERIALS]\r\n[ENDMATERIALS]\r\n[OBJECTS]\r\n[ENDOBJECTS]\r\n[ACTIONS]\r\n"
          "[ENDACTIONS]\r\n[ACTIONS]\r\nSelected=TRUE\r\n[ENDACTIONS]\r\n"}) {
        SCOPED_TRACE(body);
        ASSERT_TRUE(OpenText("Twice.prj", SectionText(body)));
        Project* project = GetCurrentProject();
        EXPECT_EQ(ChildTypes(*project), kFileOrder);
        // The flag appears only in the repeated section, so a count of one shows that the section
        // was read into the folder already linked.
        int selected = 0;
        for (VeskObject* folder : Children(*project))
            selected += folder->HasFlags(ObjectFlags::Selected);
        EXPECT_EQ(selected, 1);
    }
}

// Objects comes first because the file lists it; Materials and Actions then follow in their usual
// order relative to each other.
TEST_F(ProjectFileTest, FoldersThatTheFileDoesNotListAreLinkedBackAfterTheListedOnes) {
    ASSERT_TRUE(OpenText("Partial.prj", SectionText("[OBJECTS]\r\n[ENDOBJECTS]\r\n")));
    EXPECT_EQ(ChildTypes(*GetCurrentProject()),
              (std::vector<int>{ObjectCacheContainer::kTypeId, MaterialCacheContainer::kTypeId,
                                ActionCacheContainer::kTypeId}));
}

TEST_F(ProjectFileTest, ATruncatedFileKeepsWhatWasReadAndTellsTheUser) {
    ASSERT_TRUE(OpenText("Cut.prj", "[PROJECT]\r\n[ACTIONS]\r\nExpanded=TRUE\r\n"));
    Project* project = GetCurrentProject();
    ASSERT_NE(project, nullptr);
    // Actions was the only folder listed before the cut, so it leads, and the two that were never
    // reached are added behind it to make three.
    EXPECT_EQ(project->GetFirstChild(), project->GetActionsFolder());
    EXPECT_TRUE(project->GetActionsFolder()->HasFlags(ObjectFlags::Expanded));
    EXPECT_EQ(ChildTypes(*project).size(), 3u);
    ASSERT_EQ(host->Messages().size(), 1u);
    EXPECT_EQ(host->Messages()[0].text,
              "Cut ends before its last section is complete; what was read has been kept.");
}

TEST_F(ProjectFileTest, FolderHeadersOutsideTheProjectSectionMakeNothing) {
    // The inner section must be skipped whole: its Name reaches neither folder, yet the Expanded
    // line after its end still belongs to Materials.
    ASSERT_TRUE(OpenText("Nested.prj", SectionText("[MATERIALS]\r\n[OBJECTS]\r\nName=Wrong\r\n"
                                                   "[ENDOBJECTS]\r\nExpanded=TRUE\r\n"
                                                   "[ENDMATERIALS]\r\n")));
    Project* project = GetCurrentProject();
    EXPECT_STREQ(project->GetObjectsFolder()->GetName().CStr(), "Objects");
    EXPECT_STREQ(project->GetMaterialsFolder()->GetName().CStr(), "Materials");
    EXPECT_TRUE(project->GetMaterialsFolder()->HasFlags(ObjectFlags::Expanded));
    EXPECT_EQ(ChildTypes(*project), kFileOrder);
}

TEST_F(ProjectFileTest, AnObjectWrappedAsASiblingIsMadeForTheObjectThatHoldsIt) {
    // The segment lands beside the model, in the Objects folder: it must not be taken for one of
    // the model's segments, whose link to the model would outlive the model when the project
    // closes.
    ASSERT_TRUE(OpenText("Sibling.prj",
                         SectionText("[OBJECTS]\r\n[FIGURE]\r\nName=Robot\r\nEmbedded=TRUE\r\n"
                                     "[SIBLING]\r\n[SEGMENT]\r\nName=Arm\r\n[ENDSEGMENT]\r\n"
                                     "[ENDSIBLING]\r\n[ENDFIGURE]\r\n[ENDOBJECTS]\r\n")));
    std::vector<VeskObject*> objects = Children(*GetCurrentProject()->GetObjectsFolder());
    ASSERT_EQ(objects.size(), 2u);
    ASSERT_EQ(objects[1]->GetTypeId(), kTypeSegmentCache);
    // The type check just above is what makes this static_cast valid.
    EXPECT_EQ(static_cast<SegmentCache*>(objects[1])->GetModel(), nullptr);
    // Closing here, inside the test body, exercises the order of destruction described above; the
    // fixture then finds no project left.
    delete GetCurrentProject();
    EXPECT_EQ(GetCurrentProject(), nullptr);
}

TEST_F(ProjectFileTest, TwoProjectsReadingOneFileEachGetTheirOwnFolders) {
    std::string text = ReadWholeFile(TestDataPath("app/Wrapped.prj"));
    Project first;
    Project second;
    for (Project* project : {&first, &second}) {
        MemoryStream stream;
        stream.SetText(text.data(), text.size(), VeskStream::kRead);
        stream.Seek(0, VeskStream::kFromStart);
        // Unlinks the folders the constructor linked, so the list checked below is the one Load
        // builds.
        project->SetFirstChild(nullptr);
        ASSERT_TRUE(project->Load(stream));
        for (VeskObject* folder : Children(*project))
            EXPECT_EQ(folder->GetParent(), project);
    }
    // Also catches an empty list, for which the parent check above would have passed without
    // looking at anything.
    EXPECT_EQ(first.GetFirstChild(), first.GetMaterialsFolder());
    EXPECT_EQ(second.GetFirstChild(), second.GetMaterialsFolder());
    EXPECT_NE(first.GetMaterialsFolder(), second.GetMaterialsFolder());
}

TEST_F(ProjectFileTest, SaveAsTakesTheChosenNameAndAFailedSaveKeepsTheModifiedMarks) {
    auto* project = new Project;
    project->SetName("Project1");
    // From here the fixture deletes the project, which is why it is allocated with new.
    SetCurrentProject(project);
    std::string path = (scratch / "Chosen.prj").string();
    // Cancelling the dialog must fail the save without marking the project as having a file.
    host->ScriptFileDialogAnswer(std::nullopt);
    EXPECT_FALSE(project->SaveFile());
    EXPECT_FALSE(project->HasFlags(ObjectFlags::HasFile));

    host->ScriptFileDialogAnswer(path);
    ASSERT_TRUE(project->SaveFile());
    EXPECT_STREQ(project->GetName().CStr(), path.c_str());
    EXPECT_TRUE(project->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(project->IsSubtreeModified());
    // Folders in their default state write only their section headers, with no keys between them.
    const std::string written = SectionText("[MATERIALS]\r\n[ENDMATERIALS]\r\n[OBJECTS]\r\n"
                                            "[ENDOBJECTS]\r\n[ACTIONS]\r\n[ENDACTIONS]\r\n");
    EXPECT_EQ(ReadWholeFile(path), written);
    EXPECT_EQ(host->FileDialogs().back().defaultExtension, "prj");

    project->GetObjectsFolder()->SetModified();
    // The parent folder does not exist, so the file cannot be created. The marks must survive for
    // a later save, and the file written earlier must keep its bytes.
    project->SetName((scratch / "No such folder" / "Lost.prj").c_str());
    EXPECT_FALSE(project->SaveFile());
    EXPECT_TRUE(project->GetObjectsFolder()->IsModified());
    EXPECT_TRUE(project->IsModified());
    EXPECT_EQ(ReadWholeFile(path), written);
}

TEST_F(ProjectFileTest, FolderHeadersGiveTheReadingProjectsOwnFolders) {
    Project project;
    VeskObject* materials = project.GetMaterialsFolder();
    EXPECT_EQ(project.CreateObjectForHeader(1400), project.GetObjectsFolder());
    EXPECT_EQ(project.CreateObjectForHeader(1450), project.GetActionsFolder());
    EXPECT_EQ(project.CreateObjectForHeader(1500), materials);
    EXPECT_EQ(project.CreateObjectForHeader(1540), nullptr); // "WAVE"
    // The same number that gives the project its Objects folder gives nothing when a folder is
    // asked.
    EXPECT_EQ(materials->CreateObjectForHeader(1400), nullptr);

    // The wrappers of the older layout: "OBJECTS" and "ACTIONS" are the reader's parent's,
    // "MATERIALS" the reader's own.
    struct Case {
        VeskObject* reader;
        const char* line;
        VeskObject* expected;
    };
    // The last three are refusals: a project does not resolve "OBJECTS" itself, a bracketed word
    // after "Name=" is no header, and an empty stream holds no line at all.
    for (const Case& c : {Case{materials, "[OBJECTS]", project.GetObjectsFolder()},
                          {materials, "[ACTIONS]", project.GetActionsFolder()},
                          {&project, "[MATERIALS]", materials},
                          {&project, "[OBJECTS]", nullptr},
                          {materials, "Name=[OBJECTS]", nullptr},
                          {materials, "", nullptr}}) {
        SCOPED_TRACE(c.line);
        std::string text = std::string(c.line) + "\r\n";
        MemoryStream stream;
        // The empty case passes length zero, since `text` would otherwise still hold a line end
        // and test a blank line instead.
        stream.SetText(text.data(), c.line[0] ? text.size() : 0, VeskStream::kRead);
        stream.Seek(0, VeskStream::kFromStart);
        EXPECT_EQ(c.reader->ResolveHeader(stream), c.expected);
    }
}

TEST_F(ProjectFileTest, AModelWithPlacedLightCameraAndNullBonesGoesBeforeItsPlacedFigure) {
    // The model's light, camera and null are bones of the figure placed in the scene; each is
    // deleted while its definition is still whole when the model goes before the scene, as the
    // Objects folder does when the project closes.
    const std::filesystem::path path = scratch / "Lamp.prj";
    std::filesystem::copy_file(TestDataPath("app/ModelWithLightCameraNullBones.prj"), path);
    ASSERT_TRUE(OpenProjectFile(path.c_str()));
    Project* project = GetCurrentProject();
    std::vector<VeskObject*> models = Children(*project->GetObjectsFolder());
    ASSERT_EQ(models.size(), 1u);
    Chor* scene = nullptr;
    for (VeskObject* child : Children(*project))
        if (auto* chor = dynamic_cast<Chor*>(child))
            scene = chor;
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->firstFigure, nullptr);
    int placedBones = 0;
    // Counts only the bones that are also scene objects, which are the light, the camera and the
    // null; ordinary bones fail the cast.
    for (Bone* bone = scene->firstFigure->FirstChildBone(); bone; bone = bone->NextSiblingBone())
        placedBones += dynamic_cast<ScriptObject*>(bone) != nullptr;
    EXPECT_EQ(placedBones, 3);
    // Both lists must be filled first, or finding them empty after the deletion would prove
    // nothing.
    EXPECT_NE(scene->firstLight, nullptr);
    EXPECT_NE(scene->firstCamera, nullptr);

    // The placed figure goes with its model, and its light and camera leave the scene's lists.
    delete models[0];
    EXPECT_EQ(scene->firstFigure, nullptr);
    EXPECT_EQ(scene->firstLight, nullptr);
    EXPECT_EQ(scene->firstCamera, nullptr);
}
