// Material sections and material files: the Materials folder of a project in both storage forms,
// ".mat" files, node channels, material shortcuts in models, and the broken files they survive.
#include "KeptUnreadMessage.h"
#include "TestSupport.h"

#include "app/Project.h"
#include "foundation/FileReference.h"
#include "foundation/IconImage.h"
#include "foundation/MemoryStream.h"
#include "materials/AttributeNode.h"
#include "materials/CheckerNode.h"
#include "materials/Material.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNodeChannel.h"
#include "model/FigureCache.h"
#include "model/GroupObject.h"
#include "model/ObjectCacheContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Bytes come back unchanged, line ends included, so they can serve both as input and as the golden
// text a saved file is compared with.
std::string MaterialFixture(const std::string& name) {
    return ReadWholeFile(TestDataPath("materials/" + name));
}

// The question a project load asks after a material could not be read; the load cases below match
// it word for word.
const char* kContinueLoading = "Continue loading project?";
// Index of the channel item that is written under the name "Diffuse Red".
constexpr int kDiffuseRedItem = 0;

// A model with one spline of two points and two groups, the shortcuts given between them.
std::string ModelWithShortcuts(const std::string& shortcuts) {
    // The shortcuts land inside the group Front, after its single point. Back follows them, so a
    // reader that loses its place in a bad shortcut section also loses Back, which the tests can
    // check by name.
    return "[FIGUREFILE]\r\nGreatestCPID=2\r\n[MESH]\r\nVersion=1\r\nSplines=1\r\nCPs=2\r\n"
           "1 0 1\r\n0 0 0\r\n0\r\n0\r\n1 0 2\r\n3 0 0\r\n0\r\n0\r\n[ENDMESH]\r\n"
           "[GROUP]\r\nName=Front\r\nCount=1\r\n1\r\n" +
           shortcuts + "[ENDGROUP]\r\n[GROUP]\r\nName=Back\r\nCount=1\r\n2\r\n[ENDGROUP]\r\n" +
           "[ENDFIGUREFILE]\r\n";
}

// Each test works on one global current project, a fresh headless host that records messages and
// file dialogs, and a scratch folder of its own. Fixtures are copied into that folder before use,
// so saving over them never touches the golden files.
class MaterialFileTest : public ::testing::Test {
protected:
    void SetUp() override { host = &FreshHost(); }
    // Runs before the members are destroyed, so the project goes while the scratch folder object
    // still exists. Deleting null is harmless, which covers a test that left no project open.
    void TearDown() override { delete GetCurrentProject(); }

    String Path(const std::string& name) const { return String((scratch / name).c_str()); }
    // Replaces what an earlier pass wrote under the same name and returns the full path, the form
    // the load functions are given here.
    String Write(const std::string& name, const std::string& bytes) {
        WriteWholeFile(scratch / name, bytes);
        return Path(name);
    }
    String CopyFixture(const std::string& name) { return Write(name, MaterialFixture(name)); }

    // The old project is deleted before the new one is made, so cache pointers taken earlier must
    // be fetched again after this call.
    Project* NewProject() {
        delete GetCurrentProject();
        return CreateProject("Project1");
    }
    // Opens the library project (an embedded "Plain" and "Sparks", a bound "AllNodes.mat").
    Project* OpenLibrary() {
        CopyFixture("AllNodes.mat");
        EXPECT_TRUE(OpenProjectFile(CopyFixture("Library.prj")));
        return GetCurrentProject();
    }
    // Saves the current project as `name` in the scratch folder; answers its bytes.
    std::string SaveProjectAs(const std::string& name) {
        Project* project = GetCurrentProject();
        project->SetName(Path(name));
        project->SetFlags(ObjectFlags::HasFile);
        EXPECT_TRUE(project->SaveFile());
        return ReadWholeFile(scratch / name);
    }
    // Texts in the order they were recorded, so comparing the whole vector also checks the order
    // and that no further message came.
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : host->Messages())
            texts.push_back(message.text);
        return texts;
    }

    HeadlessHost* host = nullptr;
    ScratchFolder scratch;
};

// Compares titles, not names: the cache bound to "AllNodes.mat" has a full path as its name but is
// found as "AllNodes". The first match wins and null means none. The cast is unchecked and relies
// on the folder holding material caches only.
MaterialCache* CacheNamed(const std::string& title) {
    Project* project = GetCurrentProject();
    for (VeskObject* child = project->GetMaterialsFolder()->GetFirstChild(); child;
         child = child->GetNextSibling())
        if (child->GetTitle().Equals(title.c_str()))
            return static_cast<MaterialCache*>(child);
    return nullptr;
}

// Counts every child of the folder, embedded or bound, so an entry left behind by a failed load
// shows up here.
int CacheCount() {
    int count = 0;
    for (VeskObject* child = GetCurrentProject()->GetMaterialsFolder()->GetFirstChild(); child;
         child = child->GetNextSibling())
        ++count;
    return count;
}

// Looks at direct children only and keeps their order. The cast is unchecked: typeId must be the
// id of Kind, or the returned pointers must not be used.
template <class Kind> std::vector<Kind*> ChildrenOfType(VeskObject& parent, int typeId) {
    std::vector<Kind*> found;
    for (VeskObject* child = parent.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetTypeId() == typeId)
            found.push_back(static_cast<Kind*>(child));
    return found;
}

TEST_F(MaterialFileTest, AMaterialFileReadsEveryNodeKindWithItsChannelAndWritesItBackAsItWas) {
    NewProject();
    const String path = CopyFixture("AllNodes.mat");
    MaterialCache* cache = FindOrLoadMaterialFile(path, true, false);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetParent(), GetCurrentProject()->GetMaterialsFolder());
    // A bound material carries the full path of its file as its name, and is marked as having a
    // file instead of being embedded.
    EXPECT_STREQ(cache->GetName().CStr(), path.CStr());
    EXPECT_FALSE(cache->IsEmbedded());
    EXPECT_TRUE(cache->HasFlags(ObjectFlags::HasFile));
    EXPECT_TRUE(cache->HasFlags(ObjectFlags::Expanded));

    // The root: a checker whose channel, its last child, became its channel.
    MaterialNode* root = cache->GetRootNode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTypeId(), kTypeCheckerNode);
    ASSERT_NE(root->GetChannel(), nullptr);
    EXPECT_EQ(root->GetChannel()->GetParent(), root);
    EXPECT_STREQ(root->GetChannel()->GetName().CStr(), "Checker Channel");
    // X-Scale keyed 4 at frame 1 and 8 at frame 15.
    EXPECT_FLOAT_EQ(root->GetChannel()->GetItemValue(3, 15), 8);
    // Animating to frame 15 takes the same 8 out of item 3 of the channel and puts it into the
    // node's own scale.x.
    cache->AnimateForShading(15);
    EXPECT_FLOAT_EQ(static_cast<CheckerNode*>(root)->scale.x, 8);

    // Every node kind is in the tree, each with its channel.
    std::vector<int> kinds;
    // The vector serves as a stack, so the walk needs no recursion. Visiting order does not
    // matter, as the kinds are only counted afterwards.
    std::vector<MaterialNode*> pending{root};
    while (!pending.empty()) {
        MaterialNode* node = pending.back();
        pending.pop_back();
        kinds.push_back(node->GetTypeId());
        EXPECT_NE(node->GetChannel(), nullptr) << node->GetName().CStr();
        for (VeskObject* child = node->GetFirstChild(); child; child = child->GetNextSibling())
            if (MaterialNode* childNode = AsMaterialNode(child))
                pending.push_back(childNode);
    }
    for (int kind : {kTypeAttributeNode, kTypeGradientNode, kTypeSphericalNode, kTypeCheckerNode,
                     kTypeNoiseNode, kTypeTurbulenceNode, kTypeBlobbyNode})
        EXPECT_NE(std::count(kinds.begin(), kinds.end(), kind), 0) << kind;

    // Written again, twice, the file is what it was.
    for (int round = 0; round < 2; ++round) {
        // An unmodified material leaves its file alone when saved, so without this mark the
        // comparison below would only read back the copied fixture.
        cache->SetModified();
        MemoryStream parent;
        // While this scope lives, references are written relative to the folder of Project.prj,
        // which turns the full path into plain "AllNodes.mat". The project file itself need not
        // exist.
        ReferenceFolderScope folder(Path("Project.prj"));
        // Two outputs come from one call: the parent stream gets only the short reference section,
        // while the node tree goes into the material's own file.
        EXPECT_TRUE(cache->Save(parent));
        EXPECT_EQ(std::string(parent.Data(), parent.Size()),
                  "[MATERIAL]\r\nName=AllNodes.mat\r\n[ENDMATERIAL]\r\n");
        EXPECT_EQ(ReadWholeFile(path.CStr()), MaterialFixture("AllNodes.mat")) << round;
        EXPECT_FALSE(cache->IsSubtreeModified());
        // With the old project gone, the load has to read the file just written. In the same
        // project it would find the cache already there, and the second round would prove nothing.
        NewProject();
        cache = FindOrLoadMaterialFile(path, false, false);
        ASSERT_NE(cache, nullptr);
    }
}

// Opens, saves, reopens and saves again, so a difference that appears only after the program has
// read its own output is caught as well.
TEST_F(MaterialFileTest, AProjectWithEmbeddedAndBoundMaterialsSavesAsItWasReadTwice) {
    Project* project = OpenLibrary();
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(CacheCount(), 3);
    MaterialCache* plain = CacheNamed("Plain");
    MaterialCache* bound = CacheNamed("AllNodes");
    ASSERT_TRUE(plain && bound);
    EXPECT_TRUE(plain->IsEmbedded());
    EXPECT_STREQ(plain->GetName().CStr(), "Plain");
    ASSERT_NE(plain->GetRootNode(), nullptr);
    EXPECT_NE(plain->GetRootNode()->GetChannel(), nullptr);
    // The bound material's name became the path of its file, beside the project file.
    EXPECT_STREQ(bound->GetName().CStr(), Path("AllNodes.mat").CStr());
    // The text found in the project file is kept beside the resolved path; shortcuts of older
    // files can be matched by it.
    EXPECT_STREQ(bound->nameAsRead.CStr(), "AllNodes.mat");
    EXPECT_FALSE(bound->IsModified());
    // Reading the embedded material's keys is no change to it or to the project.
    EXPECT_FALSE(plain->IsSubtreeModified());
    EXPECT_FALSE(project->IsModified());
    EXPECT_TRUE(host->Messages().empty());

    const auto materialTime = std::filesystem::last_write_time(scratch / "AllNodes.mat");
    // Moved back an hour so that a rewrite would show even where file times are coarse.
    std::filesystem::last_write_time(scratch / "AllNodes.mat",
                                     materialTime - std::chrono::hours(1));
    // Read back instead of computed, because the file system may round the time it stores.
    const auto backdated = std::filesystem::last_write_time(scratch / "AllNodes.mat");
    // Equal to the fixture although the bound cache now holds a full path: the reference is
    // written relative to the project again.
    EXPECT_EQ(SaveProjectAs("Saved.prj"), MaterialFixture("Library.prj"));
    EXPECT_TRUE(OpenProjectFile(Path("Saved.prj")));
    EXPECT_EQ(SaveProjectAs("Saved2.prj"), MaterialFixture("Library.prj"));
    // The unchanged material file was left alone both times.
    EXPECT_EQ(std::filesystem::last_write_time(scratch / "AllNodes.mat"), backdated);
    EXPECT_EQ(ReadWholeFile(scratch / "AllNodes.mat"), MaterialFixture("AllNodes.mat"));

    // A key edited in the bound material rewrites its file with the project.
    bound = CacheNamed("AllNodes");
    // Item 6 gets the value 77 at frame 40, which the file must then hold as the line "40 77".
    ASSERT_NE(bound->GetRootNode()->GetChannel()->SetItemKey(6, 40, 77), nullptr);
    EXPECT_TRUE(bound->IsSubtreeModified());
    // The project text does not change, since it holds only the name of the bound file; the edit
    // shows in the material file alone.
    EXPECT_EQ(SaveProjectAs("Saved3.prj"), MaterialFixture("Library.prj"));
    const std::string rewritten = ReadWholeFile(scratch / "AllNodes.mat");
    EXPECT_NE(rewritten, MaterialFixture("AllNodes.mat"));
    EXPECT_NE(rewritten.find("40 77\r\n"), std::string::npos);
    EXPECT_FALSE(bound->IsSubtreeModified());
}

// A failed save must lose nothing: the edit stays in memory and marked, the project file keeps its
// old bytes, and the user is told which file failed.
TEST_F(MaterialFileTest, AMaterialFileThatCannotBeWrittenFailsTheProjectSaveAndKeepsTheMarks) {
    // A folder that is not there; a name that is no full path, which would land in the folder
    // the program runs in.
    const std::string relative = "Unplaced-" + scratch.Path().filename().string() + ".mat";
    for (const String& unwritable : {Path("NoSuchFolder/AllNodes.mat"), String(relative.c_str())}) {
        SCOPED_TRACE(unwritable.CStr());
        OpenLibrary();
        // Gives the project a good file to keep; the failing SaveFile below goes to the same path.
        const std::string before = SaveProjectAs("Saved.prj");
        MaterialCache* bound = CacheNamed("AllNodes");
        bound->SetName(unwritable);
        // Taken before the edit so that its mark can be looked at after the failed save. The item
        // exists because the fixture has keys for item 3.
        ChannelItem* item = bound->GetRootNode()->GetChannel()->FindItem(3);
        ASSERT_NE(bound->GetRootNode()->GetChannel()->SetItemKey(3, 2, 5), nullptr);
        // Drops what opening and the first save recorded, so the exact comparison sees only the
        // failing save.
        host->ClearRecords();

        EXPECT_FALSE(GetCurrentProject()->SaveFile());
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{"Unable to save " + std::string(unwritable.CStr()) +
                                           ". The file on disk was left as it was."});
        // Had the failed save cleared this mark, a later save would take the material for
        // unchanged and the edit would never reach the disk.
        EXPECT_TRUE(item->IsModified());
        EXPECT_TRUE(GetCurrentProject()->IsModified());
        EXPECT_EQ(ReadWholeFile(scratch / "Saved.prj"), before);
        // remove answers false when there was nothing to delete, so this checks that no file was
        // made and also cleans up if one was.
        EXPECT_FALSE(std::filesystem::remove(relative));
    }
}

TEST_F(MaterialFileTest, TheIconOfAThumbnailIsWrittenAsTheGoldenFileAndPassedOverWhenRead) {
    NewProject();
    auto* cache = new MaterialCache(Path("Icon.mat"));
    // A new cache starts out embedded. Without this call Save would put the tree into the parent
    // stream and write no Icon.mat.
    cache->ClearEmbedded();
    cache->AppendChild(new AttributeNode);
    cache->thumbnail = new IconImage;
    for (int row = 0; row < IconImage::kSize; ++row)
        for (int column = 0; column < IconImage::kSize; ++column) {
            // Three bytes a pixel, rows kColorRowBytes apart. Row 2, column 5 gets 16, 40, 0, and
            // a pixel on the diagonal gets 255 as its third byte, so swapped rows, columns or
            // bytes would not match the golden file.
            std::uint8_t* pixel =
                cache->thumbnail->colors + row * IconImage::kColorRowBytes + column * 3;
            pixel[0] = static_cast<std::uint8_t>(row * 8);
            pixel[1] = static_cast<std::uint8_t>(column * 8);
            pixel[2] = static_cast<std::uint8_t>(row == column ? 255 : 0);
        }
    MemoryStream parent;
    EXPECT_TRUE(cache->Save(parent));
    EXPECT_EQ(ReadWholeFile(scratch / "Icon.mat"), MaterialFixture("Icon.mat"));

    NewProject();
    MaterialCache* read = FindOrLoadMaterialFile(Path("Icon.mat"), false, false);
    ASSERT_NE(read, nullptr);
    // The icon section is skipped on reading, so no thumbnail comes back, and the node after it is
    // still found as the only root.
    EXPECT_EQ(read->thumbnail, nullptr);
    ASSERT_NE(read->GetRootNode(), nullptr);
    EXPECT_EQ(read->GetRootNode()->GetTypeId(), kTypeAttributeNode);
    EXPECT_EQ(read->GetRootNode()->GetNextSibling(), nullptr);
}

TEST_F(MaterialFileTest, ShortcutsInAModelFileFindTheirMaterialsAndAreWrittenBackAsTheyWere) {
    OpenLibrary();
    String path = CopyFixture("Shortcuts.mdl");
    FigureCache* model = FindOrLoadModelFile(path, GetCurrentProject()->GetObjectsFolder(), false);
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(host->Messages().empty());

    auto groups = ChildrenOfType<GroupObject>(*model, kTypeGroupObject);
    ASSERT_FALSE(groups.empty());
    auto shortcuts = ChildrenOfType<Material>(*groups[0], kTypeMaterial);
    ASSERT_EQ(shortcuts.size(), 1u);
    Material* shortcut = shortcuts[0];
    // The shortcut points at the project's own cache and holds no copy, so both shortcut kinds
    // depend on the materials being loaded before the model.
    EXPECT_EQ(shortcut->cache, CacheNamed("Plain"));
    EXPECT_STREQ(shortcut->GetName().CStr(), "Shortcut to Plain");
    EXPECT_FLOAT_EQ(shortcut->offset.y, -2.5f);
    EXPECT_FLOAT_EQ(shortcut->scale, 4);
    EXPECT_EQ(shortcut->bits, MaterialBits::GlobalAxis);
    ASSERT_NE(groups[0]->surfaceAttributes, nullptr);
    // The group's attributes point at the shortcut that is also its child; dropping a shortcut
    // therefore has to clear this link too.
    EXPECT_EQ(groups[0]->surfaceAttributes->material, shortcut);

    auto particles = ChildrenOfType<ParticleMaterial>(*model, kTypeParticleMaterial);
    ASSERT_EQ(particles.size(), 2u);
    EXPECT_EQ(particles[0]->cache, CacheNamed("Sparks"));
    ASSERT_EQ(particles[0]->entries.size(), 2u);
    // The last corner is the largest unsigned 32-bit value and must survive reading and writing
    // without being clipped or turned negative.
    EXPECT_EQ(particles[0]->entries[1], (ParticleMaterial::PatchCorners{5, 6, 7, 4294967295u}));
    // A particle shortcut with no entries is valid and is kept, unlike one with a bad count.
    EXPECT_TRUE(particles[1]->entries.empty());

    for (int round = 0; round < 2; ++round) {
        model->SetModified();
        MemoryStream parent;
        EXPECT_TRUE(model->Save(parent));
        EXPECT_EQ(ReadWholeFile(path.CStr()), MaterialFixture("Shortcuts.mdl")) << round;
        // Removed so that the next call reads the file just written. The groups and shortcuts
        // fetched above belonged to this model and must not be used from here on.
        model->Delete();
        model = FindOrLoadModelFile(path, GetCurrentProject()->GetObjectsFolder(), false);
        ASSERT_NE(model, nullptr);
    }
}

// The cache's name is a full path and its title is "AllNodes", so neither equals the
// "AllNodes.mat" in the shortcut; the match has to come from the text the project file used.
TEST_F(MaterialFileTest, AShortcutNamingItsMaterialByTheTextOfAnOlderFileFindsIt) {
    OpenLibrary();
    String path = Write("Old.mdl", ModelWithShortcuts("[MATERIALSHORTCUT]\r\nName=Old\r\n"
                                                      "ShortcutTo=AllNodes.mat\r\n"
                                                      "[ENDMATERIALSHORTCUT]\r\n"));
    FigureCache* model = FindOrLoadModelFile(path, GetCurrentProject()->GetObjectsFolder(), false);
    ASSERT_NE(model, nullptr);
    auto groups = ChildrenOfType<GroupObject>(*model, kTypeGroupObject);
    auto shortcuts = ChildrenOfType<Material>(*groups[0], kTypeMaterial);
    ASSERT_EQ(shortcuts.size(), 1u);
    EXPECT_EQ(shortcuts[0]->cache, CacheNamed("AllNodes"));
    // Read without a Scale label: 1, never 0, which the renderer divides by.
    EXPECT_EQ(shortcuts[0]->scale, 1);
    // Still the three library materials: the file was matched to its cache and not loaded a second
    // time.
    EXPECT_EQ(CacheCount(), 3);
}

TEST_F(MaterialFileTest, BrokenShortcutsAreDroppedAndTheRestOfTheModelLoads) {
    struct Case {
        const char* what;
        std::string shortcuts;
    };
    // Each entry is broken in one way. The two with bad counts name "Sparks", which exists, so
    // only the count can be the reason for dropping them.
    const Case cases[] = {
        {"a missing material",
         "[MATERIALSHORTCUT]\r\nName=Gone\r\nShortcutTo=Nowhere.mat\r\nScale=2\r\n"
         "[ENDMATERIALSHORTCUT]\r\n"},
        {"no ShortcutTo", "[MATERIALSHORTCUT]\r\nName=Nothing\r\n[ENDMATERIALSHORTCUT]\r\n"},
        {"a particle shortcut to a missing material",
         "[PARTICLESHORTCUT]\r\nName=Gone\r\nShortcutTo=Nowhere.mat\r\nCount=1\r\n1 2 3 4\r\n"
         "[ENDPARTICLESHORTCUT]\r\n"},
        {"a negative count", "[PARTICLESHORTCUT]\r\nName=Minus\r\nShortcutTo=Sparks\r\nCount=-3\r\n"
                             "[ENDPARTICLESHORTCUT]\r\n"},
        {"a count past the data",
         "[PARTICLESHORTCUT]\r\nName=Huge\r\nShortcutTo=Sparks\r\nCount=2000000000\r\n1 2 3 4\r\n"
         "[ENDPARTICLESHORTCUT]\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenLibrary();
        host->ClearRecords();
        String path = Write("Broken.mdl", ModelWithShortcuts(c.shortcuts));
        FigureCache* model =
            FindOrLoadModelFile(path, GetCurrentProject()->GetObjectsFolder(), false);
        ASSERT_NE(model, nullptr);
        auto groups = ChildrenOfType<GroupObject>(*model, kTypeGroupObject);
        ASSERT_EQ(groups.size(), 2u);
        // Back comes after the broken section, so finding it shows that reading went on at the
        // right place.
        EXPECT_STREQ(groups[1]->GetName().CStr(), "Back");
        ASSERT_NE(groups[0]->controlPoints, nullptr);
        EXPECT_TRUE(ChildrenOfType<Material>(*groups[0], kTypeMaterial).empty());
        EXPECT_TRUE(ChildrenOfType<Material>(*groups[0], kTypeParticleMaterial).empty());
        // The group keeps no link to the dropped shortcut.
        if (groups[0]->surfaceAttributes) {
            EXPECT_EQ(groups[0]->surfaceAttributes->material, nullptr);
        }
        EXPECT_EQ(model->surfaceAttributes.material, nullptr);
        EXPECT_EQ(CacheCount(), 3);
    }
}

// A model saved from a project whose material was the project's own names it by its title only;
// opened alone, the material is looked for among material files.
TEST_F(MaterialFileTest, AMaterialNamedWithoutExtensionIsLookedForAmongMaterialFiles) {
    NewProject();
    String path = Write("Alone.mdl", ModelWithShortcuts("[MATERIALSHORTCUT]\r\nName=Shortcut to "
                                                        "Material1\r\nShortcutTo=Material1\r\n"
                                                        "[ENDMATERIALSHORTCUT]\r\n"));
    // No file is scripted as an answer to the dialog; the model must load all the same.
    ASSERT_NE(FindOrLoadModelFile(path, GetCurrentProject()->GetObjectsFolder(), false), nullptr);
    ASSERT_FALSE(host->FileDialogs().empty());
    // Copied, so the checks do not depend on the host's list staying as it is.
    const FileDialogRequest dialog = host->FileDialogs().front();
    // rfind with position 0 can match only at the start, which makes this a test for a prefix.
    EXPECT_EQ(dialog.title.rfind("Locate File: ", 0), 0u) << dialog.title;
    EXPECT_NE(dialog.title.find("Material1"), std::string::npos) << dialog.title;
    EXPECT_EQ(dialog.filter, "(*.mat)|*.mat|(*.*)|*.*||");
}

TEST_F(MaterialFileTest, MaterialsThatCannotBeReadWhileAProjectLoads) {
    // One material section, the scripted answer to the question whether to go on, whether the
    // project then opens, and the exact messages in order.
    struct Case {
        const char* what;
        std::string material;
        int answer;
        bool opens;
        std::vector<std::string> messages;
    };
    const std::string invalid = "Invalid material file: " + std::string(Path("Broken.mat").CStr());
    // Going on ends with the kept-unread message, while stopping ends at the question. Without
    // "Embedded" the section counts as a reference to a file named Plain, so its inline node is
    // not used and it behaves like a missing file. A damaged file is reported before the question
    // is asked.
    const Case cases[] = {
        {"a missing file, go on",
         "[MATERIAL]\r\nName=Missing.mat\r\n[ENDMATERIAL]\r\n",
         kAnswerYes,
         true,
         {kContinueLoading, kKeptUnread}},
        {"a missing file, stop",
         "[MATERIAL]\r\nName=Missing.mat\r\n[ENDMATERIAL]\r\n",
         kAnswerNo,
         false,
         {kContinueLoading}},
        {"Embedded absent",
         "[MATERIAL]\r\nName=Plain\r\n[ATTRIBUTE]\r\n[ENDATTRIBUTE]\r\n"
         "[ENDMATERIAL]\r\n",
         kAnswerYes,
         true,
         {kContinueLoading, kKeptUnread}},
        {"a damaged file",
         "[MATERIAL]\r\nName=Broken.mat\r\n[ENDMATERIAL]\r\n",
         kAnswerYes,
         true,
         {invalid, kContinueLoading, kKeptUnread}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with no recorded messages, since the comparison below is exact.
        FreshHost();
        Write("Broken.mat", "[MATERIALFILE]\r\n[ATTRIBUTE]\r\n");
        // "Kept" stands after the unreadable material, so it is found only if loading passed over
        // the bad section and went on.
        String project = Write("Broken.prj", "[PROJECT]\r\n[MATERIALS]\r\n" + c.material +
                                                 "[MATERIAL]\r\nName=Kept\r\nEmbedded=TRUE\r\n"
                                                 "[ENDMATERIAL]\r\n[ENDMATERIALS]\r\n"
                                                 "[ENDPROJECT]\r\n");
        // Set before the project is opened, because the question comes up in the middle of
        // loading.
        host->ScriptMessageAnswer(c.answer);
        EXPECT_EQ(OpenProjectFile(project), c.opens);
        EXPECT_EQ(MessageTexts(), c.messages);
        if (c.opens) {
            EXPECT_EQ(CacheCount(), 1);
            EXPECT_NE(CacheNamed("Kept"), nullptr);
        }
    }
}

TEST_F(MaterialFileTest, FilesThatAreNoMaterialFilesAreRefusedAndLeaveNoCache) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // A well-formed file of another kind, one whose sections never close, and one with no bytes at
    // all must give the same message and the same empty folder.
    const Case cases[] = {
        {"a foreign file", "[FIGUREFILE]\r\n[ENDFIGUREFILE]\r\n"},
        {"a damaged file", "[MATERIALFILE]\r\n[CHECKER]\r\n[ATTRIBUTE]\r\n"},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewProject();
        host->ClearRecords();
        String path = Write("Foreign.mat", c.bytes);
        EXPECT_EQ(FindOrLoadMaterialFile(path, true, true), nullptr);
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{"Invalid material file: " + std::string(path.CStr())});
        // The failed load leaves nothing in the folder, so a later save of the project would not
        // list the refused file.
        EXPECT_EQ(CacheCount(), 0);
    }
}

TEST_F(MaterialFileTest, ANewEmbeddedMaterialWritesItsTreeInline) {
    NewProject();
    auto* cache = new MaterialCache(String("Material1"));
    auto* attribute = new AttributeNode;
    cache->AppendChild(attribute);
    MemoryStream unkeyed;
    // A node that was never keyed has no channel, and none is written for it.
    EXPECT_TRUE(cache->Save(unkeyed));
    EXPECT_EQ(std::string(unkeyed.Data(), unkeyed.Size()),
              "[MATERIAL]\r\nName=Material1\r\nEmbedded=TRUE\r\n[ATTRIBUTE]\r\n"
              "[ENDATTRIBUTE]\r\n[ENDMATERIAL]\r\n");
    // Setting item 0 to 9 at frame 1 gives the line "1 9" in a spline of one point. Items without
    // keys are left out, so a single CHANNELITEM appears.
    ASSERT_NE(attribute->GetOrCreateChannel()->SetItemKey(kDiffuseRedItem, 1, 9), nullptr);
    MemoryStream keyed;
    EXPECT_TRUE(cache->Save(keyed));
    EXPECT_EQ(std::string(keyed.Data(), keyed.Size()),
              "[MATERIAL]\r\nName=Material1\r\nEmbedded=TRUE\r\n[ATTRIBUTE]\r\n"
              "[MATERIALNODECHANNEL]\r\nName=Attribute Channel\r\n[CHANNELITEM]\r\n"
              "Name=Diffuse Red\r\n[SPLINE]\r\nCPs=1\r\n1\r\n1 9\r\n[ENDSPLINE]\r\n"
              "[ENDCHANNELITEM]\r\n[ENDMATERIALNODECHANNEL]\r\n[ENDATTRIBUTE]\r\n"
              "[ENDMATERIAL]\r\n");
}

// Two caches bound to one file could each hold different edits and write over each other; handing
// back the same cache prevents that.
TEST_F(MaterialFileTest, TheSamePathLoadedTwiceGivesOneCache) {
    NewProject();
    String path = CopyFixture("AllNodes.mat");
    MaterialCache* first = FindOrLoadMaterialFile(path, false, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindOrLoadMaterialFile(path, false, false), first);
    EXPECT_EQ(CacheCount(), 1);
}

TEST_F(MaterialFileTest, WaveSectionsAndChannelsOutsideANodeAreSkipped) {
    NewProject();
    // The attribute inside the wave section has to be skipped with it. If only the wave header
    // were passed over, the attribute would become the root in place of the noise node.
    String path = Write("Wave.mat", "[MATERIALFILE]\r\n[MATERIALNODECHANNEL]\r\nName=Stray\r\n"
                                    "[ENDMATERIALNODECHANNEL]\r\n[WAVE]\r\n[ATTRIBUTE]\r\n"
                                    "[ENDATTRIBUTE]\r\n[ENDWAVE]\r\n[NOISE]\r\n[ENDNOISE]\r\n"
                                    "[ENDMATERIALFILE]\r\n");
    MaterialCache* cache = FindOrLoadMaterialFile(path, false, false);
    ASSERT_NE(cache, nullptr);
    ASSERT_NE(cache->GetRootNode(), nullptr);
    EXPECT_EQ(cache->GetRootNode()->GetTypeId(), kTypeNoiseNode);
    EXPECT_EQ(cache->GetRootNode()->GetNextSibling(), nullptr);
}

// Simulates a file whose writing was broken off: a partial tree must never be taken for a complete
// material.
TEST_F(MaterialFileTest, AMaterialFileCutAnywhereLoadsWholeOrNotAtAll) {
    const std::string whole = MaterialFixture("AllNodes.mat");
    // Up to the closing bracket of its last header, no cut is a whole file.
    const std::size_t lastBracket = whole.rfind(']');
    // Every length up to 40 is tried, to cover the opening header closely, then every seventh to
    // keep the run short.
    for (std::size_t size = 0; size < whole.size(); size += size < 40 ? 1 : 7) {
        SCOPED_TRACE(size);
        NewProject();
        String path = Write("Cut.mat", whole.substr(0, size));
        MaterialCache* cache = FindOrLoadMaterialFile(path, false, false);
        // A cut of n bytes ends at index n - 1, so a size equal to lastBracket still lacks the
        // bracket. Longer cuts miss only what follows it, and nothing is demanded of them.
        if (size <= lastBracket) {
            EXPECT_EQ(cache, nullptr);
            EXPECT_EQ(CacheCount(), 0);
        }
    }
}

} // namespace
