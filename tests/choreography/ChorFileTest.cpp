// Choreographies in files: the embedded and the referenced "CHOR" section, choreography files
// imported on their own, and what happens when a file is missing, damaged or cannot be written.
#include "KeptUnreadMessage.h"
#include "TestSupport.h"

#include "animation/Action.h"
#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/PathFigure.h"
#include "model/TypeCodes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ChorFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        for (const char* name : {"Embedded.prj", "Referenced.prj"})
            fs::copy_file(TestDataPath(std::string("choreography/") + name), scratch_ / name);
        fs::create_directory(scratch_ / "Scenes");
        fs::copy_file(TestDataPath("choreography/Scenes/Stage.cho"), Cho());
        fs::copy_file(ExamplePath("Box.mdl"), scratch_ / "Box.mdl");
        // An old time stamp, so that a rewrite of the file shows.
        fs::last_write_time(Cho(), fs::file_time_type::clock::now() - 1h);
    }
    void TearDown() override { delete GetCurrentProject(); }

    fs::path Cho() const { return scratch_ / "Scenes" / "Stage.cho"; }
    bool Open(const char* name) { return OpenProjectFile((scratch_ / name).c_str()); }
    Chor* FirstChor() const {
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child;
             child = child->GetNextSibling())
            if (child->GetTypeId() == 0)
                return static_cast<Chor*>(child);
        return nullptr;
    }
    static std::vector<ScriptObject*> Placed(const Chor& chor) {
        std::vector<ScriptObject*> placed;
        for (ScriptObject* object = ScriptObject::FirstChildObject(&chor); object;
             object = ScriptObject::NextSiblingObject(object))
            placed.push_back(object);
        return placed;
    }
    static void MarkSubtree(VeskObject& object) {
        object.SetModified();
        for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
            if (child->CanBeModified())
                MarkSubtree(*child);
    }
    // The scene of both fixtures, as read.
    void ExpectStage(const Chor& chor) {
        EXPECT_FLOAT_EQ(chor.frameCount, 30);
        std::vector<ScriptObject*> placed = Placed(chor);
        ASSERT_EQ(placed.size(), 4u);
        auto* box = dynamic_cast<Figure*>(placed[0]);
        auto* box2 = dynamic_cast<Figure*>(placed[1]);
        auto* triangle = dynamic_cast<Figure*>(placed[2]);
        auto* path = dynamic_cast<PathFigure*>(placed[3]);
        ASSERT_TRUE(box && box2 && triangle && path);
        // Two shortcuts to one model file share one model.
        EXPECT_EQ(box->GetModel(), box2->GetModel());
        EXPECT_TRUE(box->GetModel()->GetName().Equals((scratch_ / "Box.mdl").c_str()));
        EXPECT_STREQ(triangle->GetModel()->GetName().CStr(), "Triangle");
        EXPECT_TRUE(triangle->GetModel()->IsEmbedded());
        ASSERT_TRUE(box->firstAction);
        EXPECT_STREQ(box->firstAction->GetName().CStr(), "Shortcut to Lift");
        EXPECT_TRUE(box->FirstChildBone());
        EXPECT_EQ((box2->scriptFlags & kScriptDrawModeMask) >> 1, 1u);
        EXPECT_EQ(path->GetModel(), &path->EmbeddedModel());
        EXPECT_TRUE(path->EmbeddedModel().firstPath);
        // The scene's figure list holds its placed models, newest first.
        EXPECT_EQ(chor.firstFigure, triangle);
        EXPECT_EQ(triangle->nextFigure, box2);
        EXPECT_EQ(box2->nextFigure, box);
    }

    HeadlessHost* host_ = nullptr;
    ScratchFolder scratch_;
};

} // namespace

TEST_F(ChorFileTest, BothFormsLoadAndSaveByteForByte) {
    for (const char* name : {"Embedded.prj", "Referenced.prj"}) {
        SCOPED_TRACE(name);
        const std::string before = ReadWholeFile(scratch_ / name);
        const std::string choBefore = ReadWholeFile(Cho());
        ASSERT_TRUE(Open(name));
        EXPECT_TRUE(host_->Messages().empty());
        Chor* chor = FirstChor();
        ASSERT_TRUE(chor);
        ExpectStage(*chor);
        EXPECT_FALSE(chor->IsSubtreeModified());
        // Everything written again, the files come back as they were.
        MarkSubtree(*chor);
        MarkSubtree(*GetCurrentProject()->GetObjectsFolder());
        ASSERT_TRUE(GetCurrentProject()->SaveFile());
        EXPECT_EQ(ReadWholeFile(scratch_ / name), before);
        EXPECT_EQ(ReadWholeFile(Cho()), choBefore);
    }
}

TEST_F(ChorFileTest, TheEmbeddedFormNamesItsChorAndModelByText) {
    ASSERT_TRUE(Open("Embedded.prj"));
    Chor* chor = FirstChor();
    ASSERT_TRUE(chor);
    EXPECT_TRUE(chor->IsEmbedded());
    EXPECT_STREQ(chor->GetName().CStr(), "Stage");
    EXPECT_TRUE(chor->CanRename());
    EXPECT_EQ(chor->GetTreeImage(), 0);
}

TEST_F(ChorFileTest, AnUnchangedChoreographyFileIsLeftAloneAndAChangedOneRewritten) {
    const auto written = fs::last_write_time(Cho());
    ASSERT_TRUE(Open("Referenced.prj"));
    Chor* chor = FirstChor();
    ASSERT_TRUE(chor);
    EXPECT_FALSE(chor->IsEmbedded());
    EXPECT_TRUE(chor->HasFlags(ObjectFlags::HasFile));
    EXPECT_FALSE(chor->CanRename());
    EXPECT_EQ(chor->GetTreeImage(), 41);
    EXPECT_TRUE(chor->GetName().Equals(Cho().c_str()));
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_EQ(fs::last_write_time(Cho()), written);

    chor->frameCount = 45;
    chor->SetModified();
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_NE(fs::last_write_time(Cho()), written);
    EXPECT_NE(ReadWholeFile(Cho()).find("[CHORFILE]\r\nFrames=45\r\n"), std::string::npos);
    EXPECT_FALSE(chor->IsSubtreeModified());
}

TEST_F(ChorFileTest, AChoreographyFoundThroughLocateFileGetsItsNewReference) {
    fs::create_directory(scratch_ / "Moved");
    fs::rename(Cho(), scratch_ / "Moved" / "Stage.cho");
    // The relative references inside the file still lead to the model.
    fs::copy_file(scratch_ / "Box.mdl", scratch_ / "Moved" / ".." / "Box2.mdl");
    host_->ScriptFileDialogAnswer((scratch_ / "Moved" / "Stage.cho").string());
    ASSERT_TRUE(Open("Referenced.prj"));
    Chor* chor = FirstChor();
    ASSERT_TRUE(chor);
    EXPECT_TRUE(chor->GetName().Equals((scratch_ / "Moved" / "Stage.cho").c_str()));
    EXPECT_TRUE(chor->IsModified());
    ASSERT_TRUE(GetCurrentProject()->SaveFile());
    EXPECT_NE(ReadWholeFile(scratch_ / "Referenced.prj").find("[CHOR]\r\nName=Moved/Stage.cho\r\n"),
              std::string::npos);
}

// The clearing of the marks that keys set while a choreography is read keeps the mark of a
// rotoscope whose image Locate File found under another name: the save names the file found.
TEST_F(ChorFileTest, ARotoscopeFoundThroughLocateFileIsSavedWithTheFileFound) {
    const fs::path found = scratch_ / "Found.tga";
    fs::copy_file(TestDataPath("images/maps/Tex.tga"), found);
    struct Case {
        const char* project;
        fs::path holder; // the file that holds the choreography
        const char* end; // the choreography's last line there
        const char* gone;
    };
    for (const Case& c :
         {Case{"Embedded.prj", scratch_ / "Embedded.prj", "[ENDCHOR]\r\n", "Gone1.tga"},
          Case{"Referenced.prj", Cho(), "[ENDCHORFILE]\r\n", "Gone2.tga"}}) {
        SCOPED_TRACE(c.project);
        const std::string gone = (scratch_ / c.gone).string();
        std::string text = ReadWholeFile(c.holder);
        ASSERT_NE(text.find(c.end), std::string::npos);
        text.insert(text.find(c.end),
                    "[ROTOSCOPE]\r\nName=" + gone +
                        "\r\nView=0\r\nPosition=-4 4 3 -3\r\nVisible=TRUE\r\nPickable=TRUE\r\n"
                        "FrontProjectionMap=FALSE\r\nImageSequence=0 1 1 1 1 0\r\n"
                        "[ENDROTOSCOPE]\r\n");
        WriteWholeFile(c.holder, text);
        host_->ClearRecords();
        host_->ScriptFileDialogAnswer(found.string());
        ASSERT_TRUE(Open(c.project));
        ASSERT_EQ(host_->FileDialogs().size(), 1u);
        Chor* chor = FirstChor();
        ASSERT_TRUE(chor);
        VeskObject* map = chor->FindChildByTitle("Found", kTypeRotoscope);
        ASSERT_NE(map, nullptr);
        EXPECT_STREQ(map->GetName().CStr(), found.c_str());
        EXPECT_TRUE(map->IsModified());
        EXPECT_TRUE(GetCurrentProject()->IsModified());
        ASSERT_TRUE(GetCurrentProject()->SaveFile());
        const std::string saved = ReadWholeFile(c.holder);
        // Named relative to the file that holds it, as every reference is.
        const std::string reference = fs::relative(found, c.holder.parent_path()).generic_string();
        EXPECT_NE(saved.find("[ROTOSCOPE]\r\nName=" + reference + "\r\n"), std::string::npos);
        EXPECT_EQ(saved.find(gone), std::string::npos);

        ASSERT_TRUE(Open(c.project));
        EXPECT_FALSE(GetCurrentProject()->IsSubtreeModified());
    }
}

TEST_F(ChorFileTest, AMissingChoreographyFileIsDroppedOrStopsTheLoad) {
    fs::remove(Cho());
    // Locate File is cancelled; the user goes on without the choreography.
    host_->ScriptMessageAnswer(kAnswerYes);
    ASSERT_TRUE(Open("Referenced.prj"));
    EXPECT_EQ(FirstChor(), nullptr);
    EXPECT_TRUE(GetCurrentProject()->GetObjectsFolder()->FindChildByTitle("Triangle", 14));
    ASSERT_EQ(host_->Messages().size(), 2u);
    EXPECT_EQ(host_->Messages()[0].text, "Continue loading project?");
    EXPECT_EQ(host_->Messages()[0].kind, kMessageYesNo);
    EXPECT_EQ(host_->Messages()[1].text, kKeptUnread);

    host_->ClearRecords();
    host_->ScriptMessageAnswer(kAnswerNo);
    EXPECT_FALSE(Open("Referenced.prj"));
    EXPECT_EQ(GetCurrentProject(), nullptr);
}

TEST_F(ChorFileTest, AReferenceWithoutANameReadsAnEmptyChoreographyWithoutFileAccess) {
    std::string project = ReadWholeFile(scratch_ / "Referenced.prj");
    const std::string chor = "[CHOR]\r\nName=Scenes/Stage.cho\r\n";
    ASSERT_NE(project.find(chor), std::string::npos);
    project.replace(project.find(chor), chor.size(),
                    "[CHOR]\r\nName=\r\n[ENDCHOR]\r\n[CHOR]\r\n[ENDCHOR]\r\n" + chor +
                        "Embedded=FALSE\r\n");
    WriteWholeFile(scratch_ / "Referenced.prj", project);
    ASSERT_TRUE(Open("Referenced.prj"));
    EXPECT_TRUE(host_->Messages().empty());
    EXPECT_TRUE(host_->FileDialogs().empty());
    Chor* first = FirstChor();
    ASSERT_TRUE(first && first->GetNextSibling());
    for (VeskObject* empty : {static_cast<VeskObject*>(first), first->GetNextSibling()}) {
        EXPECT_TRUE(empty->GetName().IsEmpty());
        EXPECT_EQ(empty->GetFirstChild(), nullptr);
    }
    // "Embedded=FALSE" reads the named file like a section without the label.
    auto* third = dynamic_cast<Chor*>(first->GetNextSibling()->GetNextSibling());
    ASSERT_TRUE(third);
    ExpectStage(*third);
}

TEST_F(ChorFileTest, AChoreographyFileThatCannotBeWrittenFailsTheSaveAndKeepsItsMarks) {
    ASSERT_TRUE(Open("Referenced.prj"));
    const std::string projectBytes = ReadWholeFile(scratch_ / "Referenced.prj");
    Chor* chor = FirstChor();
    fs::create_directory(scratch_ / "Taken.cho");
    chor->SetName((scratch_ / "Taken.cho").c_str());
    chor->frameCount = 60;
    chor->SetModified();
    host_->ClearRecords();
    EXPECT_FALSE(GetCurrentProject()->SaveFile());
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Unable to save " + (scratch_ / "Taken.cho").string() +
                                             ". The file on disk was left as it was.");
    EXPECT_TRUE(chor->IsSubtreeModified());
    EXPECT_TRUE(GetCurrentProject()->IsModified());
    EXPECT_TRUE(fs::is_directory(scratch_ / "Taken.cho"));
    EXPECT_EQ(ReadWholeFile(scratch_ / "Referenced.prj"), projectBytes);
}

TEST_F(ChorFileTest, AMissingModelDropsItsFiguresAndTheSceneReadsOn) {
    fs::remove(scratch_ / "Box.mdl");
    WriteWholeFile(scratch_ / "Referenced.prj",
                   "[PROJECT]\r\n[CHOR]\r\nName=Scenes/Stage.cho\r\n[ENDCHOR]\r\n[ENDPROJECT]\r\n");
    // The model is located for neither shortcut: the second is not asked about again. The
    // embedded model "Triangle" is not in this project either, so it is looked for as a file.
    ASSERT_TRUE(Open("Referenced.prj"));
    EXPECT_EQ(host_->FileDialogs().size(), 2u);
    Chor* chor = FirstChor();
    ASSERT_TRUE(chor);
    std::vector<ScriptObject*> placed = Placed(*chor);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0]->GetTypeId(), 73);
    EXPECT_EQ(chor->firstFigure, nullptr);
}

TEST_F(ChorFileTest, SectionsThatNeverEndAreClosedAsTheirEndsWouldCloseThem) {
    // The project file ends inside a placed model's section, after its action or inside it:
    // the figure places its model and the action plays its cache as if the sections had
    // ended, each among the users of what it shows, so that the model and the action go in
    // any order later without the figure or the action pointing at either.
    const std::string whole = ReadWholeFile(scratch_ / "Embedded.prj");
    for (const char* cut : {"[ENDFIGURESHORTCUT]", "[ENDACTIONSHORTCUT]"}) {
        SCOPED_TRACE(cut);
        WriteWholeFile(scratch_ / "Embedded.prj", whole.substr(0, whole.find(cut)));
        ASSERT_TRUE(Open("Embedded.prj"));
        Chor* chor = FirstChor();
        ASSERT_TRUE(chor);
        std::vector<ScriptObject*> placed = Placed(*chor);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_NE(placed[0]->cache, nullptr);
        EXPECT_NE(static_cast<Figure*>(placed[0])->GetModel(), nullptr);
        ASSERT_TRUE(placed[0]->firstAction);
        ASSERT_NE(placed[0]->firstAction->cache, nullptr);
        EXPECT_EQ(placed[0]->firstAction->cache->users->action, placed[0]->firstAction);
        delete GetCurrentProject();
    }
}

TEST_F(ChorFileTest, ActionShortcutsOutsidePlacedObjectsAreSkipped) {
    // In the Actions folder beside its cache, or in the project after the folder, a shortcut
    // would be deleted with its cache while the folder or the project deletes its children.
    const std::string shortcut = "[ACTIONSHORTCUT]\r\nShortcutTo=Lift\r\n[ENDACTIONSHORTCUT]\r\n";
    std::string project = ReadWholeFile(scratch_ / "Embedded.prj");
    project.insert(project.find("[ENDACTIONS]"), shortcut);
    project.insert(project.find("[CHOR]"), shortcut);
    WriteWholeFile(scratch_ / "Embedded.prj", project);
    ASSERT_TRUE(Open("Embedded.prj"));
    for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child;
         child = child->GetNextSibling())
        EXPECT_EQ(dynamic_cast<Action*>(child), nullptr);
    for (VeskObject* child = GetCurrentProject()->GetActionsFolder()->GetFirstChild(); child;
         child = child->GetNextSibling())
        EXPECT_EQ(dynamic_cast<Action*>(child), nullptr);
    ExpectStage(*FirstChor());
    delete GetCurrentProject();
}

TEST_F(ChorFileTest, ADamagedPathFigureIsDroppedAndTheSceneReadsOn) {
    const char* damaged[] = {
        // An embedded model that names a model file.
        "[PATHFIGURE]\r\nName=P\r\n[FIGURE]\r\nName=Box.mdl\r\nEmbedded=FALSE\r\n[ENDFIGURE]\r\n"
        "[ENDPATHFIGURE]\r\n",
        // No model at all.
        "[PATHFIGURE]\r\nName=P\r\n[ENDPATHFIGURE]\r\n",
        // Two models.
        "[PATHFIGURE]\r\nName=P\r\n[FIGURE]\r\nEmbedded=TRUE\r\n[ENDFIGURE]\r\n[FIGURE]\r\n"
        "Embedded=TRUE\r\n[ENDFIGURE]\r\n[ENDPATHFIGURE]\r\n",
        // A model damaged inside.
        "[PATHFIGURE]\r\nName=P\r\n[FIGURE]\r\nEmbedded=TRUE\r\n[FIGUREFILE]\r\n[ENDFIGURE]\r\n"
        "[ENDPATHFIGURE]\r\n",
    };
    for (const char* section : damaged) {
        SCOPED_TRACE(section);
        WriteWholeFile(scratch_ / "Damaged.cho",
                       std::string("[CHORFILE]\r\n") + section +
                           "[FIGURESHORTCUT]\r\nName=After\r\nShortcutTo=Box.mdl\r\n"
                           "[ENDFIGURESHORTCUT]\r\n[ENDCHORFILE]\r\n");
        delete GetCurrentProject();
        Project* project = CreateProject("Project1");
        Chor* chor = project->LoadChoreographyFile((scratch_ / "Damaged.cho").c_str());
        ASSERT_TRUE(chor);
        std::vector<ScriptObject*> placed = Placed(*chor);
        ASSERT_EQ(placed.size(), 1u);
        EXPECT_STREQ(placed[0]->GetName().CStr(), "After");
        EXPECT_EQ(chor->GetFirstChild(), placed[0]);
    }
}

TEST_F(ChorFileTest, APathOutsideAModelIsSkippedAndTheSceneSavesAsItWasRead) {
    // A path names a spline of its model; in a choreography it names none, and its section
    // would come back changed. Only the placed model after it is read and written back.
    const std::string after = "[FIGURESHORTCUT]\r\nName=After\r\nShortcutTo=Box.mdl\r\n";
    const char* paths[] = {
        "[PATH]\r\nName=P\r\nSliceCPID=1\r\n[ENDPATH]\r\n",
        "[PATH]\r\nName=P\r\n[PATH]\r\nName=Q\r\n[ENDPATH]\r\n[ENDPATH]\r\n",
    };
    for (const char* path : paths) {
        SCOPED_TRACE(path);
        WriteWholeFile(scratch_ / "Damaged.cho", std::string("[CHORFILE]\r\n") + path + after +
                                                     "[ENDFIGURESHORTCUT]\r\n[ENDCHORFILE]\r\n");
        delete GetCurrentProject();
        Project* project = CreateProject("Project1");
        Chor* chor = project->LoadChoreographyFile((scratch_ / "Damaged.cho").c_str());
        ASSERT_TRUE(chor);
        ASSERT_TRUE(chor->GetFirstChild());
        EXPECT_STREQ(chor->GetFirstChild()->GetName().CStr(), "After");
        EXPECT_EQ(chor->GetFirstChild()->GetNextSibling(), nullptr);
        chor->SetModified();
        ASSERT_TRUE(chor->SaveFile());
        const std::string saved = ReadWholeFile(scratch_ / "Damaged.cho");
        EXPECT_EQ(saved.find("PATH"), std::string::npos);
        EXPECT_EQ(saved.find("[FIGURESHORTCUT]"), saved.rfind("[FIGURESHORTCUT]"));
        EXPECT_NE(saved.find(after), std::string::npos);
    }
}

TEST_F(ChorFileTest, AModelSectionInAChoreographyIsWrittenBackAsItWasRead) {
    // A scene places models through shortcuts to the project's: a model section of its own,
    // embedded with a group, a path and a model inside, or naming a file, makes no model here,
    // and the scene's save writes it back whole, in its place before the placed object.
    const std::string after = "[FIGURESHORTCUT]\r\nName=After\r\nShortcutTo=Box.mdl\r\n";
    const char* models[] = {
        "[FIGURE]\r\nName=Inner\r\nEmbedded=TRUE\r\n[GROUP]\r\nName=G\r\n[ENDGROUP]\r\n"
        "[PATH]\r\nName=P\r\n[ENDPATH]\r\n[FIGURE]\r\nName=Nested\r\nEmbedded=TRUE\r\n"
        "[ENDFIGURE]\r\n[ENDFIGURE]\r\n",
        "[FIGURE]\r\nName=Box.mdl\r\n[ENDFIGURE]\r\n",
    };
    for (const char* model : models) {
        SCOPED_TRACE(model);
        WriteWholeFile(scratch_ / "Damaged.cho", std::string("[CHORFILE]\r\n") + model + after +
                                                     "[ENDFIGURESHORTCUT]\r\n[ENDCHORFILE]\r\n");
        for (int copy = 0; copy < 2; ++copy) {
            delete GetCurrentProject();
            Project* project = CreateProject("Project1");
            Chor* chor = project->LoadChoreographyFile((scratch_ / "Damaged.cho").c_str());
            ASSERT_TRUE(chor);
            ASSERT_TRUE(chor->GetFirstChild());
            EXPECT_STREQ(chor->GetFirstChild()->GetName().CStr(), "After");
            EXPECT_EQ(chor->GetFirstChild()->GetNextSibling(), nullptr);
            chor->SetModified();
            ASSERT_TRUE(chor->SaveFile());
            const std::string saved = ReadWholeFile(scratch_ / "Damaged.cho");
            const std::size_t kept = saved.find(model);
            EXPECT_NE(kept, std::string::npos) << saved;
            EXPECT_LT(kept, saved.find(after));
            EXPECT_EQ(saved.find(model, kept + 1), std::string::npos);
        }
    }
}

TEST_F(ChorFileTest, ImportingAChoreographyFileAddsItToTheProject) {
    Project* project = CreateProject("Project1");
    Chor* chor = project->LoadChoreographyFile(Cho().c_str());
    ASSERT_TRUE(chor);
    EXPECT_EQ(chor->GetParent(), project);
    EXPECT_FALSE(chor->IsEmbedded());
    EXPECT_TRUE(chor->GetName().Equals(Cho().c_str()));
    EXPECT_NE(chor->GetTreeItem(), 0u);
    EXPECT_EQ(host_->ProjectTree().GetSelectedItem(), chor->GetTreeItem());
    EXPECT_FALSE(chor->IsSubtreeModified());
    // The embedded model "Triangle" is not in this project: its shortcut was dropped.
    EXPECT_EQ(Placed(*chor).size(), 3u);

    // A file that is not a choreography file is refused and adds nothing.
    host_->ClearRecords();
    const String model = (scratch_ / "Box.mdl").c_str();
    EXPECT_EQ(project->LoadChoreographyFile(model), nullptr);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text,
              "Invalid choreography file: " + (scratch_ / "Box.mdl").string());
    EXPECT_EQ(chor->GetNextSibling(), nullptr);
}

TEST_F(ChorFileTest, AChoreographyFileCutAnywhereLeavesNoHalfReadChoreography) {
    const std::string whole = ReadWholeFile(Cho());
    Project* project = CreateProject("Project1");
    // The models the whole file brings in, so that every cut reads against the same folder.
    ASSERT_TRUE(project->LoadChoreographyFile(Cho().c_str()));
    delete FirstChor();
    host_->defaultAnswer = kAnswerNo;
    for (std::size_t length = 0; length < whole.size(); length += length < 40 ? 1 : 7) {
        SCOPED_TRACE(length);
        WriteWholeFile(scratch_ / "Scenes" / "Cut.cho", whole.substr(0, length));
        Chor* chor = project->LoadChoreographyFile((scratch_ / "Scenes" / "Cut.cho").c_str());
        // Only the closing header's bracket and line end may go: its name still closes the
        // file, and the whole scene is there.
        if (chor) {
            EXPECT_GE(length, whole.size() - 3);
            EXPECT_EQ(Placed(*chor).size(), 3u);
            delete chor;
        }
        EXPECT_EQ(FirstChor(), nullptr);
    }
    // The same cut files referenced from a project are dropped with it, on the user's word.
    host_->defaultAnswer = kAnswerYes;
    for (std::size_t length : {std::size_t(0), std::size_t(30), whole.size() / 2}) {
        WriteWholeFile(scratch_ / "Scenes" / "Stage.cho", whole.substr(0, length));
        ASSERT_TRUE(Open("Referenced.prj"));
        EXPECT_EQ(FirstChor(), nullptr);
    }
}
