// The "CHORACTION" and "CHORCHANNEL" sections: a hand-written choreography file and its project
// read and written back byte for byte, the parent directions that keep a channel's base matrix,
// older files without them, and the frame count a choreography action takes from its chor.
#include "RigFixture.h"
#include "StreamText.h"

#include "choreography/ChorAction.h"
#include "choreography/ChorChannel.h"
#include "foundation/MemoryStream.h"

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The fixtures refer to the example model three folders up, as they lie in the source tree;
// the scratch copies keep that layout.
class KeyedChorFile : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = &FreshHost();
        fs::create_directories(scratch_ / "tests/data/choreography");
        fs::create_directories(scratch_ / "examples");
        fs::copy_file(ExamplePath("Box.mdl"), scratch_ / "examples/Box.mdl");
        fixture_ = ReadWholeFile(TestDataPath("choreography/Keyed.cho"));
        projectFixture_ = ReadWholeFile(TestDataPath("choreography/Keyed.prj"));
        WriteWholeFile(Prj(), projectFixture_);
    }
    void TearDown() override { delete GetCurrentProject(); }

    fs::path Folder() const { return scratch_ / "tests/data/choreography"; }
    fs::path Cho() const { return Folder() / "Keyed.cho"; }
    fs::path Prj() const { return Folder() / "Keyed.prj"; }
    // The project opened with `cho` as its choreography file; its chor, or null.
    Chor* Open(const std::string& cho) {
        WriteWholeFile(Cho(), cho);
        if (!OpenProjectFile(Prj().c_str()))
            return nullptr;
        for (VeskObject* child = GetCurrentProject()->GetFirstChild(); child;
             child = child->GetNextSibling())
            if (auto* chor = dynamic_cast<Chor*>(child))
                return chor;
        return nullptr;
    }
    static void MarkSubtree(VeskObject& object) {
        object.SetModified();
        for (VeskObject* child = object.GetFirstChild(); child; child = child->GetNextSibling())
            if (child->CanBeModified())
                MarkSubtree(*child);
    }
    // Everything written again; the choreography file's bytes.
    std::string Resave(Chor& chor) {
        MarkSubtree(chor);
        EXPECT_TRUE(GetCurrentProject()->SaveFile());
        return ReadWholeFile(Cho());
    }

    HeadlessHost* host_ = nullptr;
    ScratchFolder scratch_;
    std::string fixture_;
    std::string projectFixture_;
};

// Reads sections into a choreography action under a placed figure of the rig.
class ChorActionSections : public Rig {
protected:
    ChorAction* Read(const std::string& section) {
        auto* action = new ChorAction;
        figure->AppendChild(action);
        // The object read is the top one: its own header is not among its lines.
        std::string lines = section;
        std::erase(lines, '\r');
        std::string bytes = Crlf(lines);
        const std::string opening = "[CHORACTION]\r\n";
        if (bytes.compare(0, opening.size(), opening) == 0)
            bytes.erase(0, opening.size());
        MemoryStream stream;
        stream.SetText(bytes.data(), bytes.size(), VeskStream::kRead);
        stream.Open(VeskStream::kRead);
        EXPECT_TRUE(action->LoadComplete(stream));
        return action;
    }
};

} // namespace

TEST_F(KeyedChorFile, AFigureWithAnActionAndAChoreographyActionSavesByteForByte) {
    Chor* chor = Open(fixture_);
    ASSERT_TRUE(chor);
    EXPECT_TRUE(host_->Messages().empty());
    ScriptObject* figure = ScriptObject::FirstChildObject(chor);
    ASSERT_TRUE(figure);
    ASSERT_TRUE(figure->firstAction);
    EXPECT_EQ(figure->firstAction->GetTypeId(), Action::kTypeId);
    ChorAction* chorAction = figure->firstChorAction;
    ASSERT_TRUE(chorAction);
    EXPECT_EQ(figure->firstAction->NextAction(), chorAction);
    EXPECT_EQ(chorAction->memberDefinition.frameCount, 150);

    auto* base = dynamic_cast<ChorChannel*>(chorAction->GetFirstChild());
    ASSERT_TRUE(base);
    auto* lid = dynamic_cast<ChorChannel*>(base->GetNextSibling());
    ASSERT_TRUE(lid);
    EXPECT_EQ(chorAction->memberDefinition.GetFirstChild(), base);
    // The ranges keep their file order.
    ASSERT_TRUE(base->firstRange && base->firstRange->next);
    EXPECT_EQ(base->firstRange->start, 60);
    EXPECT_EQ(base->GetLastFrameRange()->end, 50);
    EXPECT_TRUE(lid->channelFlags & kChannelStopChain);
    EXPECT_TRUE(lid->firstConstraint);
    EXPECT_EQ(base->FindItem(kItemZTranslate)->GetKeyCount(), 3);

    EXPECT_EQ(Resave(*chor), fixture_);
    EXPECT_EQ(ReadWholeFile(Prj()), projectFixture_);
    EXPECT_FALSE(chor->IsSubtreeModified());
}

TEST_F(KeyedChorFile, AFileWithoutParentDirectionsLoadsAndGetsThemOnItsNextSave) {
    std::string older = fixture_;
    for (const char* line :
         {"ParentBoneDir=0 0 1\r\n", "ParentRollDir=0 1 0\r\n", "StopChain=TRUE\r\n"}) {
        ASSERT_NE(older.find(line), std::string::npos) << line;
        older.erase(older.find(line), std::string(line).size());
    }
    Chor* chor = Open(older);
    ASSERT_TRUE(chor);
    auto* lid = dynamic_cast<ChorChannel*>(
        ScriptObject::FirstChildObject(chor)->firstChorAction->GetFirstChild()->GetNextSibling());
    ASSERT_TRUE(lid);
    EXPECT_STREQ(lid->GetName().CStr(), "Lid");
    EXPECT_EQ(lid->baseMatrix.row[0].x, 1);
    EXPECT_EQ(lid->baseMatrix.row[1].y, 1);
    EXPECT_EQ(lid->baseMatrix.row[2].z, 1);
    const std::string saved = Resave(*chor);
    EXPECT_NE(saved.find("RollDirection=0 1 0\r\nParentBoneDir=0 0 0\r\nParentRollDir=0 0 0\r\n"
                         "StopChain=FALSE\r\nRange=1 150\r\nName=Lid\r\n"),
              std::string::npos);
}

TEST_F(ChorActionSections, AReloadedChannelKeepsItsBaseMatrixRangesAndChainStop) {
    ChorAction* made = ChorAction::ChorActionWithOwner(figure);
    Bone* bone = BoneNamed("Thigh");
    ChorChannel* thigh = ChorChannel::ChorChannelForBone(
        "Thigh", made, bone->definition->GetDirection(), bone->definition->GetRollDirection(),
        bone->GetParentDirection(), bone->GetParentRollDirection());
    thigh->channelFlags |= kChannelStopChain;
    thigh->AddFrameRange(1, 50);
    thigh->AddFrameRange(60, 100);
    thigh->SetItemKey(kItemXOrient, 10, 45);
    const std::string section = SavedSection(*made);
    EXPECT_EQ(section.find("Name="), section.find("Name=Thigh")); // the action writes no name

    ChorAction* read = Read(section);
    auto* again = dynamic_cast<ChorChannel*>(read->GetFirstChild());
    ASSERT_TRUE(again);
    // Directions go through "%g" text: equal to within its precision.
    for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(again->baseMatrix.row[r].x, thigh->baseMatrix.row[r].x, 1e-5f) << r;
        EXPECT_NEAR(again->baseMatrix.row[r].y, thigh->baseMatrix.row[r].y, 1e-5f) << r;
        EXPECT_NEAR(again->baseMatrix.row[r].z, thigh->baseMatrix.row[r].z, 1e-5f) << r;
    }
    EXPECT_TRUE(again->channelFlags & kChannelStopChain);
    EXPECT_EQ(SavedSection(*read), section);
}

TEST_F(ChorActionSections, TheFrameCountComesFromTheChorClampedOrStaysWithoutOne) {
    scene->frameCount = 1e6f;
    EXPECT_EQ(Read("[CHORACTION]\n[ENDCHORACTION]\n")->memberDefinition.frameCount, 32767);
    scene->frameCount = 45.8f;
    EXPECT_EQ(Read("[CHORACTION]\n[ENDCHORACTION]\n")->memberDefinition.frameCount, 45);

    // Under a placed object that stands in no chor, as in a damaged file.
    ScriptObject loose;
    auto* action = new ChorAction;
    loose.AppendChild(action);
    action->memberDefinition.frameCount = 12;
    const std::string bytes = Crlf("[ENDCHORACTION]\n");
    MemoryStream stream;
    stream.SetText(bytes.data(), bytes.size(), VeskStream::kRead);
    stream.Open(VeskStream::kRead);
    EXPECT_TRUE(action->LoadComplete(stream));
    EXPECT_EQ(action->memberDefinition.frameCount, 12);
    delete action;
}

TEST_F(ChorActionSections, RangesOfAChannelAreReadInFileOrder) {
    ChorAction* action = Read("[CHORACTION]\n[CHORCHANNEL]\nRange=1 20\nRange=30 90\nRange=5 "
                              "10\nName=Hip\n[ENDCHORCHANNEL]\n[ENDCHORACTION]\n");
    auto* hip = dynamic_cast<ChorChannel*>(action->GetFirstChild());
    ASSERT_TRUE(hip);
    std::vector<std::pair<float, float>> ranges;
    for (FrameRange* range = hip->firstRange; range; range = range->next)
        ranges.emplace_back(range->start, range->end);
    EXPECT_EQ(ranges, (std::vector<std::pair<float, float>>{{1, 20}, {30, 90}, {5, 10}}));
}
