// The scene object and its placed objects: the sections a placed model writes and reads, the
// walks over a scene, selecting placed objects, new and imported models, saving a choreography
// under a new name and the box of a node of the bounding hierarchy.
#include "StreamText.h"
#include "TestSupport.h"

#include "animation/ChannelUserLink.h"
#include "animation/SkeletalChannel.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "foundation/KnownCast.h"
#include "foundation/MemoryStream.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/ObjectCacheContainer.h"
#include "model/SegmentCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Stands in for a rotoscope: a child of a scene that is not a placed object.
class SceneImage : public VeskObject {
public:
    int GetTypeId() const override { return 9; }
};

// Fixture with one project holding the choreography "Stage" and one model. TearDown deletes only
// the project, so chor_ and model_ are borrowed pointers that a test must not use after it. A test
// that places a figure may delete it early, and the figure then drops out of the scene.
class ChorSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The host is fetched anew for each test, so dialog answers and messages counted in one
        // test do not carry over from another.
        host_ = &FreshHost();
        project_ = CreateProject((scratch_ / "Scene.prj").c_str());
        ASSERT_TRUE(project_);
        chor_ = new Chor;
        chor_->SetName("Stage");
        project_->AppendChild(chor_);
        model_ = project_->GetObjectsFolder()->NewModel(false);
        ASSERT_TRUE(model_);
    }
    void TearDown() override { delete project_; }

    // Each call adds another figure of the same model behind the scene's existing children, so two
    // calls give two separate placements in call order.
    Figure* Place() { return Figure::FigureFromCache(model_, chor_, true); }
    // Reads a choreography file's body into the scene.
    bool Read(const std::string& bytes, std::uint32_t mode = VeskStream::kRead) {
        MemoryStream stream;
        // The same mode goes to SetText and to Open, so the bytes are stored and read back in one
        // encoding; the default is plain text reading.
        stream.SetText(bytes.data(), bytes.size(), mode);
        stream.Open(mode);
        return chor_->ReadChorFile(stream);
    }
    // Walks to the scene's last child, which is where a figure just read ends up. Gives null for
    // an empty scene, and also when the last child is not a Figure.
    Figure* LastFigure() {
        VeskObject* last = nullptr;
        for (VeskObject* child = chor_->GetFirstChild(); child; child = child->GetNextSibling())
            last = child;
        return dynamic_cast<Figure*>(last);
    }

    HeadlessHost* host_ = nullptr;
    ScratchFolder scratch_;
    Project* project_ = nullptr;
    Chor* chor_ = nullptr;
    FigureCache* model_ = nullptr;
};

} // namespace

TEST_F(ChorSceneTest, ANewFigureWritesTheDefaults) {
    Figure* figure = Place();
    ASSERT_TRUE(figure);
    EXPECT_EQ(SavedSection(*figure),
              "[FIGURESHORTCUT]\r\nName=Shortcut to Model1\r\nShortcutTo=Model1\r\n"
              "DrawModeOverride=TRUE\r\nDrawMode=Curved\r\nWireframe=TRUE\r\n"
              "Shaded=FALSE\r\nFrontProjectionTarget=FALSE\r\n"
              "LabelNotFound:121=TRUE\r\nCastReflections=TRUE\r\n"
              "CastShadows=TRUE\r\nReceiveShadows=TRUE\r\n[ENDFIGURESHORTCUT]\r\n");
}

TEST_F(ChorSceneTest, DrawModeWordsAreReadIgnoringCase) {
    // Each word is paired with the number expected in the draw mode field. An unknown word such as
    // "Wire" and an empty value both end at 3, the same as "Curved".
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"BOUND", 2}, {"Bound", 2}, {"vector", 1}, {"Curved", 3}, {"Wire", 3}, {"", 3},
    };
    for (const auto& [word, field] : cases) {
        SCOPED_TRACE(word);
        // The scene is not cleared between rounds: every read adds one more figure, and LastFigure
        // picks the newest.
        ASSERT_TRUE(Read(std::string("[CHORFILE]\r\n[FIGURESHORTCUT]\r\nShortcutTo=Model1\r\n"
                                     "DrawMode=") +
                         word + "\r\n[ENDFIGURESHORTCUT]\r\n[ENDCHORFILE]\r\n"));
        Figure* figure = LastFigure();
        ASSERT_TRUE(figure);
        // The mask isolates the field and the shift brings it down to bit 0, so a masked value of
        // 6 compares as 3.
        EXPECT_EQ((figure->scriptFlags & kScriptDrawModeMask) >> 1, field);
    }
}

TEST_F(ChorSceneTest, TheUnnamedShadeSwitchIsPassedOverInTextAndWrittenByNumberInBinary) {
    Figure* figure = Place();
    // The unnamed switch is cleared and a named one set, so the round trip below can tell a line
    // that is passed over from one that is read.
    figure->renderFlags &= ~0x2u;
    figure->scriptFlags |= kScriptShaded;
    const std::string text = SavedSection(*figure);
    EXPECT_NE(text.find("LabelNotFound:121=FALSE\r\n"), std::string::npos);
    const std::string binary = SavedSection(*figure, VeskStream::kBinary);
    // The original has to go before the text is read back, so that the figure found afterwards can
    // only be the one just read.
    delete figure;

    ASSERT_TRUE(Read("[CHORFILE]\r\n" + text + "[ENDCHORFILE]\r\n"));
    // The text said FALSE for 121, yet the bit is set: the line was passed over and the new figure
    // kept its default. Shaded, which has a name, did come back.
    EXPECT_EQ(LastFigure()->renderFlags & 0x2u, 0x2u);
    EXPECT_EQ(LastFigure()->scriptFlags & kScriptShaded, kScriptShaded);
    delete LastFigure();

    // The binary encoding writes the switch under its number.
    const int label = 121;
    // Looks for the four bytes of the int 121 followed by a zero byte. The explicit length of 4
    // matters, because the number itself contains zero bytes that would end a C string early.
    EXPECT_NE(binary.find(std::string(reinterpret_cast<const char*>(&label), 4) + '\0'),
              std::string::npos);
}

TEST_F(ChorSceneTest, WalksPassOverChildrenThatAreNotPlacedObjects) {
    // Images stand before, between and after the figures, so the walk must skip at its start, skip
    // two in a row, and end cleanly on a trailing one.
    chor_->AppendChild(new SceneImage);
    Figure* first = Place();
    chor_->AppendChild(new SceneImage);
    chor_->AppendChild(new SceneImage);
    Figure* second = Place();
    chor_->AppendChild(new SceneImage);
    std::vector<ScriptObject*> walked;
    for (ScriptObject* object = ScriptObject::FirstChildObject(chor_); object;
         object = ScriptObject::NextSiblingObject(object))
        walked.push_back(object);
    EXPECT_EQ(walked, (std::vector<ScriptObject*>{first, second}));
}

// The walks' class test answers as dynamic_cast does, for the first object of a class and for
// the ones after it, whatever it was asked before.
TEST_F(ChorSceneTest, KnownCastsAnswerAsDynamicCastDoes) {
    Figure* figure = Place();
    auto* image = new SceneImage;
    chor_->AppendChild(image);
    std::vector<VeskObject*> objects = {chor_, image, figure, model_, project_};
    ForEachBoneInTree(figure->FirstChildBone(), [&](Bone* bone) { objects.push_back(bone); });
    // Five objects were listed by hand, so a larger count proves that the walk over the figure's
    // bones added at least one.
    ASSERT_GT(objects.size(), 5u);
    Bone lone;
    objects.push_back(&lone);
    // The second round asks about every object again after all the other classes have been seen,
    // so an answer remembered from the first round must still be right.
    for (int round = 0; round < 2; ++round) {
        for (VeskObject* object : objects) {
            SCOPED_TRACE(object->GetTypeId());
            EXPECT_EQ(KnownCast<Bone>(object), dynamic_cast<Bone*>(object));
            EXPECT_EQ(KnownCast<ScriptObject>(object), dynamic_cast<ScriptObject*>(object));
            EXPECT_EQ(KnownCast<Figure>(object), dynamic_cast<Figure*>(object));
        }
    }
    EXPECT_EQ(KnownCast<Bone>(static_cast<VeskObject*>(nullptr)), nullptr);
}

TEST_F(ChorSceneTest, SelectingMovesTheCurrentFlagAndDeselectingFreesEveryUserRecord) {
    Figure* first = Place();
    Figure* second = Place();
    // Both states are cleared first; otherwise a flag left over from placing the figures could
    // satisfy the update checks without Select doing anything.
    first->figureState = second->figureState = 0;
    first->Select();
    EXPECT_EQ(chor_->currentObject, first);
    EXPECT_TRUE(first->scriptFlags & kScriptCurrent);
    EXPECT_TRUE(first->figureState & kFigureNeedsUpdate);

    first->figureState = 0;
    // 5 is only a marker: it must still be there after the selection moves.
    chor_->lastEvaluatedTime = 5;
    second->Select();
    EXPECT_EQ(chor_->currentObject, second);
    EXPECT_FALSE(first->scriptFlags & kScriptCurrent);
    EXPECT_TRUE(second->scriptFlags & kScriptCurrent);
    EXPECT_TRUE(first->figureState & kFigureNeedsUpdate);
    EXPECT_TRUE(second->figureState & kFigureNeedsUpdate);
    // No pose, key or time changed: the scene is not evaluated again for it.
    EXPECT_EQ(chor_->lastEvaluatedTime, 5);

    // Each selection in a shown scene adds a record; one deselection frees them all.
    SkeletalChannel channel;
    second->channel = &channel;
    for (int i = 0; i < 3; ++i)
        ChannelUserLink::Attach(channel, second, nullptr);
    second->Deselect();
    EXPECT_EQ(channel.users, nullptr);
    // Deselecting frees the user records but leaves the figure current; only deleting it further
    // down clears currentObject.
    EXPECT_EQ(chor_->currentObject, second);
    // The channel is a local of this test, so the figure must let go of it before being deleted.
    second->channel = nullptr;

    // A placed object that goes stops being current.
    delete second;
    EXPECT_EQ(chor_->currentObject, nullptr);
    EXPECT_EQ(chor_->firstFigure, first);
}

TEST_F(ChorSceneTest, NewModelPlacesAModelWithItsFirstBone) {
    Figure* figure = chor_->NewModel();
    ASSERT_TRUE(figure);
    FigureCache* model = figure->GetModel();
    ASSERT_TRUE(model);
    // SetUp already made Model1, so the new model takes the next number.
    EXPECT_STREQ(model->GetName().CStr(), "Model2");
    EXPECT_EQ(model->GetParent(), project_->GetObjectsFolder());
    SegmentCache* bone = model->FindFirstSegmentCache(nullptr);
    ASSERT_TRUE(bone);
    EXPECT_STREQ(bone->GetName().CStr(), "Bone1");
    EXPECT_TRUE(model->IsModified());
    EXPECT_EQ(figure->GetParent(), chor_);
    EXPECT_STREQ(figure->GetName().CStr(), "Shortcut to Model2");
    ASSERT_TRUE(figure->FirstChildBone());
    EXPECT_STREQ(figure->FirstChildBone()->GetName().CStr(), "Bone1");
    EXPECT_EQ(chor_->firstFigure, figure);
    EXPECT_TRUE(chor_->IsModified());
    EXPECT_EQ(host_->ProjectTree().GetSelectedItem(), figure->GetTreeItem());
    // The first free number: with Model1 and Model3, the next is Model2.
    model->SetName("Model3");
    EXPECT_STREQ(project_->GetObjectsFolder()->NewModel(false)->GetName().CStr(), "Model2");
}

TEST_F(ChorSceneTest, ImportModelPlacesTheChosenModelAndCancelChangesNothing) {
    // No dialog answer is scripted yet, which acts as a cancel: no figure comes back and the scene
    // stays empty.
    EXPECT_EQ(chor_->ImportModel(), nullptr);
    EXPECT_EQ(chor_->GetFirstChild(), nullptr);
    const fs::path box = ExamplePath("Box.mdl");
    host_->ScriptFileDialogAnswer(box.string());
    Figure* figure = chor_->ImportModel();
    ASSERT_TRUE(figure);
    EXPECT_STREQ(figure->GetModel()->GetTitle().CStr(), "Box");
    // The cancelled dialog was recorded too, so the one that was answered is at index 1.
    ASSERT_EQ(host_->FileDialogs().size(), 2u);
    EXPECT_EQ(host_->FileDialogs()[1].title, "Open Model");
    EXPECT_EQ(host_->FileDialogs()[1].filter, "Model Files (*.mdl)|*.MDL|All Files (*.*)|*.*||");
    // The same file again gives the same model.
    host_->ScriptFileDialogAnswer(box.string());
    EXPECT_EQ(chor_->ImportModel()->GetModel(), figure->GetModel());
}

TEST_F(ChorSceneTest, SaveAsRefusesANameInUseAndWritesTheChoreographyFile) {
    Chor* other = new Chor;
    other->SetName("Other");
    project_->AppendChild(other);
    Place();
    GetApp().RecentFiles = std::make_unique<RecentFileList>(0, "Recent File List", "File%d", 4, 30);
    // Two answers are queued for a single SaveFileAs call. The first matches the name "Other"
    // despite its case and different folder, so it is refused with a message and the dialog is
    // asked again; the second is accepted.
    host_->ScriptFileDialogAnswer((scratch_ / "sub" / "OTHER.cho").string());
    host_->ScriptFileDialogAnswer((scratch_ / "Stage.cho").string());
    ASSERT_TRUE(chor_->SaveFileAs());
    // The saved file heads the recent files.
    EXPECT_EQ(GetApp().RecentFiles->GetEntry(0).CStr(), (scratch_ / "Stage.cho").string());
    // The list belongs to the global application object, so it is removed here to keep it out of
    // later tests.
    GetApp().RecentFiles.reset();
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text, "Invalid file name [" +
                                             (scratch_ / "sub" / "OTHER.cho").string() +
                                             "].\nThis file is already in use by this project.");
    EXPECT_FALSE(chor_->IsEmbedded());
    EXPECT_FALSE(chor_->IsSubtreeModified());
    // rfind with position 0 can only match at the very start, so this checks how the file begins
    // without fixing the rest of its text.
    EXPECT_EQ(ReadWholeFile(scratch_ / "Stage.cho").rfind("[CHORFILE]\r\nFrames=1\r\n", 0), 0u);

    // Cancel changes nothing; an embedded choreography is saved with its project only.
    EXPECT_FALSE(other->SaveFileAs());
    EXPECT_TRUE(other->IsEmbedded());
    other->SetModified();
    EXPECT_FALSE(other->SaveFile());
    EXPECT_TRUE(other->IsModified());
}

TEST(BinNodeTest, UpdateUnitesTheChildrenBoxesAndAChildlessNodeKeepsItsBox) {
    BinNode parent, a, b;
    // -7 marks the box, to show that Update on a node without children leaves it alone.
    parent.minimum[0] = -7;
    parent.Update();
    EXPECT_EQ(parent.minimum[0], -7);
    a.minimum[0] = -1, a.minimum[1] = 2, a.minimum[2] = -3;
    a.maximum[0] = 1, a.maximum[1] = 4, a.maximum[2] = 0;
    b.minimum[0] = 0, b.minimum[1] = -5, b.minimum[2] = -1;
    b.maximum[0] = 6, b.maximum[1] = 3, b.maximum[2] = 2;
    parent.firstNode = &a;
    a.nextNode = &b;
    parent.Update();
    // For y the children's minimums are 2 and -5, giving -5; for z they are -3 and -1, giving -3.
    // The parent's old x of -7 is gone and -1 stands, so the union starts from the children and
    // not from the previous box.
    EXPECT_EQ(std::vector<float>(parent.minimum, parent.minimum + 3),
              (std::vector<float>{-1, -5, -3}));
    // The largest x and z come from b and the largest y from a, so copying either child's box
    // alone would fail.
    EXPECT_EQ(std::vector<float>(parent.maximum, parent.maximum + 3),
              (std::vector<float>{6, 4, 2}));
}
