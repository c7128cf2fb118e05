// Model files cut short or altered: refused with "Invalid model file: %1" and nothing left in
// the project; the alterations that the readers recover from; and saves that cannot write.
#include "KeptUnreadMessage.h"
#include "ModelFileTestSupport.h"

#include "materials/SurfaceAttributes.h"
#include "model/GroupObject.h"
#include "model/TypeCodes.h"
#include "platform/HeadlessHost.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes the fixture Rig.mdl, changes or cuts its text, writes it to a scratch folder and loads it,
// then checks the result, the host's messages and the project folder. An Alteration names one
// replacement and Altered applies it. Damage to the structure must refuse the whole file, while
// damage to patches, colours, a spline block's version or a stack link must still give a model.
// The save tests start from a loaded, modified model and check the target file, the parent stream
// and the modified marks. Messages pile up in the host, so they are cleared before a step whose
// messages are counted.
struct Alteration {
    const char* what;
    std::string find;
    std::string replacement;
};

// Replaces the first match only, so the search text must be long enough to pick the intended
// place. If nothing matches, the failure is recorded under the alteration's name and the text
// comes back unchanged.
std::string Altered(const Alteration& alteration) {
    std::string text = FixtureText("Rig.mdl");
    std::size_t at = text.find(alteration.find);
    EXPECT_NE(at, std::string::npos) << alteration.what;
    if (at != std::string::npos)
        text.replace(at, alteration.find.size(), alteration.replacement);
    return text;
}

class DamagedModelFileTest : public ModelFileTest {
protected:
    // Loads `text` as a model file: refused with the message, nothing left in the folder.
    void ExpectRefused(const std::string& text, const std::string& what) {
        // The check below counts messages, so those of earlier loads must go first.
        host_->ClearRecords();
        String path = WriteScratch("Damaged.mdl", text);
        EXPECT_EQ(Load(path), nullptr) << what;
        // Stops this helper before Messages()[0] is read from an empty list. An ASSERT returns
        // from the helper alone, so the caller's loop goes on to its next case.
        ASSERT_EQ(host_->Messages().size(), 1u) << what;
        EXPECT_EQ(host_->Messages()[0].text, "Invalid model file: " + std::string(path.CStr()));
        EXPECT_EQ(folder_->GetFirstChild(), nullptr);
    }
};

TEST_F(DamagedModelFileTest, AFileCutAnywhereIsRefusedAndLeavesNothingBehind) {
    const std::string text = FixtureText("Rig.mdl");
    // The search runs from the end, to find the tag that closes the file.
    const std::size_t lastLine = text.rfind("[ENDFIGUREFILE]");
    // Tries every length up to 40 bytes, where the header is, then every seventh to keep the test
    // short. The bound lets at most five characters of the closing tag through, \"[ENDF\", so no
    // cut leaves a complete file.
    for (std::size_t cut = 0; cut <= lastLine + 5; cut += cut < 40 ? 1 : 7)
        ExpectRefused(text.substr(0, cut), "cut at " + std::to_string(cut));
    // A refused load must not count as a change to the folder it was meant for.
    EXPECT_FALSE(folder_->IsModified());
}

TEST_F(DamagedModelFileTest, AlteredFilesAreRefused) {
    // Many of the search texts run on into the next line, since a bare \"Count=3\" or \"CPs=3\"
    // could match an earlier block. The line ends are CR LF, as in the fixture, and must be
    // spelled out for a match across lines.
    const Alteration alterations[] = {
        {"a spline count beyond the data", "Splines=6", "Splines=600000000"},
        {"a point count that runs into the next block", "CPs=2\r\n1 1 9", "CPs=9\r\n1 1 9"},
        {"a point line without numbers", "1 0 8\r\n", "one 0 8\r\n"},
        {"a bias line without numbers", "2\r\nCPs=3", "two\r\nCPs=3"},
        {"a point after a loop's last", "CPs=3\r\n1 0 4", "CPs=4\r\n1 0 4"},
        {"a stack link to the point itself", "1 1 13\r\n1\r\n", "1 1 13\r\n13\r\n"},
        {"two points that are each other's stack", "1 0 1\r\n0 0 0\r\n", "1 1 1\r\n13\r\n"},
        {"two points stacked on one", "1 1 9\r\n7\r\n", "1 1 9\r\n2\r\n"},
        {"a segment's count beyond the data", "Count=3\r\n4", "Count=300000000\r\n4"},
        {"a negative segment count", "Count=3\r\n4", "Count=-3\r\n4"},
        {"a group's count beyond the data", "Count=5\r\n", "Count=2000000000\r\n"},
        {"a segment that never closes", "[ENDSEGMENT]\r\n[ENDSEGMENT]", "[ENDSEGMENT]"},
        {"the end of a model section inside the file", "[ENDFIGUREFILE]",
         "[ENDFIGURE]\r\n[ENDFIGUREFILE]"},
    };
    for (const Alteration& alteration : alterations)
        ExpectRefused(Altered(alteration), alteration.what);
}

// Image maps where none belongs: a stamp outside a decal, and a decal, a stamp or an environment
// map inside a material node, whose teardown would ask its holder, half torn down by then, what
// it is. Each is skipped as misplaced: a whole file reads without it, and one cut short after it
// is refused with its message like any other.
TEST_F(DamagedModelFileTest, ImageMapsOutsideTheirModelOrDecalAreSkipped) {
    const std::string image = TestDataPath("images/maps/Tex.tga").string();
    const std::string stamp =
        "[STAMP]\r\nName=S\r\n[DATA]\r\nPatchesHit=0\r\n[ENDDATA]\r\n[ENDSTAMP]\r\n";
    // open and close are the tags of the node around the map. Both are empty in the last case,
    // which puts the stamp straight into the file's body.
    const struct {
        std::string open, map, close;
    } cases[] = {
        {"[ATTRIBUTE]\r\n", stamp, "[ENDATTRIBUTE]\r\n"},
        {"[ATTRIBUTE]\r\n", "[PROJECTIONMAP]\r\nName=" + image + "\r\n[ENDPROJECTIONMAP]\r\n",
         "[ENDATTRIBUTE]\r\n"},
        {"[CHECKER]\r\n", "[DECAL]\r\nName=" + image + "\r\n" + stamp + "[ENDDECAL]\r\n",
         "[ENDCHECKER]\r\n"},
        {"", stamp, ""},
    };
    const std::string text = FixtureText("Rig.mdl");
    const std::size_t end = text.rfind("[ENDFIGUREFILE]");
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open + c.map);
        // The text ends right after the map, so neither the node around it nor the file is closed,
        // and the load fails with the misplaced map already passed.
        ExpectRefused(text.substr(0, end) + c.open + c.map, "cut after the map");
        // Drops the refusal's message, as the whole file must load without one.
        host_->ClearRecords();
        // The same insertion, now closed and followed by the file's own end tag.
        const std::string whole = text.substr(0, end) + c.open + c.map + c.close + text.substr(end);
        FigureCache* model = Load(WriteScratch("Whole" + std::to_string(++number) + ".mdl", whole));
        ASSERT_TRUE(model);
        // Walks the whole tree with a list of objects still to visit, so a misplaced map is found
        // at whatever depth it was attached.
        std::vector<VeskObject*> objects = {model};
        while (!objects.empty()) {
            VeskObject* object = objects.back();
            objects.pop_back();
            EXPECT_NE(object->GetTypeId(), kTypeSurface);
            EXPECT_NE(object->GetTypeId(), kTypeReflect);
            EXPECT_NE(object->GetTypeId(), kTypeStamp);
            for (VeskObject* child = object->GetFirstChild(); child;
                 child = child->GetNextSibling())
                objects.push_back(child);
        }
        EXPECT_TRUE(host_->Messages().empty());
        // The next case's ExpectRefused expects an empty folder, so this model has to go first.
        delete model;
    }
}

TEST_F(ModelFileTest, DamageToThePatchesOnlyMakesThemFoundAgain) {
    struct Case {
        Alteration alteration;
        std::int32_t patchesKept;
    };
    // patchesKept is how many of the fixture's two patches survive. One bad corner costs that
    // patch alone, and a newer version or a count far beyond the data costs them all.
    const Case cases[] = {
        {{"a corner that names no point", "13 9 11 12", "13 9 11 77"}, 1},
        {{"a newer patch block", "[PATCHES]\r\nVersion=1", "[PATCHES]\r\nVersion=2"}, 0},
        {{"a patch count beyond the data", "Count=2\r\n536870938", "Count=99999999\r\n536870938"},
         0},
        // A count above the records given stops at the next header, with what was read whole.
        {{"more patches counted than given", "Count=2\r\n536870938", "Count=3\r\n536870938"}, 2},
    };
    for (const Case& test : cases) {
        String path =
            WriteScratch(std::string(test.alteration.what) + ".mdl", Altered(test.alteration));
        FigureCache* model = Load(path);
        ASSERT_TRUE(model) << test.alteration.what;
        // The stale flag is what has the patches found again, so it must be set even where both
        // records were read whole.
        EXPECT_TRUE(model->modelFlags & kModelPatchesStale) << test.alteration.what;
        EXPECT_EQ(model->patches.count, test.patchesKept) << test.alteration.what;
        // Every patch kept has its corners and the keys they give.
        for (std::int32_t i = 0; i < model->patches.count; ++i) {
            const Patch& kept = *model->GetPatch(i);
            // The altered record differs in its fourth number, so a patch kept with an unresolved
            // corner would show here.
            EXPECT_NE(kept.corners[3], nullptr);
            // Works the keys out afresh on a copy and compares all four with the stored ones, so
            // the kept patch itself stays as it was read.
            Patch recomputed = kept;
            RecordFoundOrderKeys(recomputed);
            EXPECT_TRUE(std::equal(kept.keys, kept.keys + 4, recomputed.keys))
                << test.alteration.what << ", patch " << i;
        }
    }
    // Damage to patches is repaired without telling the user.
    EXPECT_TRUE(host_->Messages().empty());
}

TEST_F(ModelFileTest, ColoursOutsideZeroToOneAreKeptToItAsTheyAreRead) {
    // A huge part would overflow where the colour becomes a byte (the tree's swatch); "nan" is
    // no colour at all.
    std::string text =
        Altered({"a group's colours", "DiffuseColor=0 0 1\r\n", "DiffuseColor=1e30 nan -4\r\n"});
    const std::string specular = "SpecularColor=1 1 1\r\n";
    // The group's, the last in the file.
    text.replace(text.rfind(specular), specular.size(), "SpecularColor=-5 2 0.5\r\n");
    FigureCache* model = Load(WriteScratch("Colours.mdl", text));
    ASSERT_TRUE(model);
    GroupObject* group = nullptr;
    for (VeskObject* child = model->GetFirstChild(); child && !group;
         child = child->GetNextSibling())
        group = dynamic_cast<GroupObject*>(child);
    ASSERT_TRUE(group && group->surfaceAttributes);
    const SurfaceAttributes& colours = *group->surfaceAttributes;
    // The limits and 0.5 are exact as floats, so the vectors can be compared for equality.
    EXPECT_EQ(std::vector<float>(colours.diffuseColor, colours.diffuseColor + 3),
              (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(std::vector<float>(colours.specularColor, colours.specularColor + 3),
              (std::vector<float>{0, 1, 0.5f}));
    const TreeImagePicture* swatch = host_->ProjectTree().FindImage(group->swatchImage);
    ASSERT_NE(swatch, nullptr);
    // Reads the pixel in row 7, column 7. The kept colour is pure red, and red is the low byte of
    // a pixel, hence 0x0000ff.
    EXPECT_EQ(swatch->pixels[7 * TreeImagePicture::kSize + 7], 0x0000ffu);
}

TEST_F(ModelFileTest, ANewerSplineBlockIsPassedOverAndTheRestIsRead) {
    FigureCache* model =
        Load(WriteScratch("Newer.mdl", Altered({"a newer spline block", "[MESH]\r\nVersion=1",
                                                "[MESH]\r\nVersion=2"})));
    ASSERT_TRUE(model);
    EXPECT_EQ(model->splines, nullptr);
    // Patch corners name points of the spline block, so without it no patch can be kept, though
    // the patch block itself is unaltered.
    EXPECT_EQ(model->patches.count, 0);
    EXPECT_TRUE(model->modelFlags & kModelPatchesStale);
    // The segments and the pose name must still be read, which shows that the reader found its
    // place again after the skipped block.
    EXPECT_TRUE(model->FindFirstSegmentCache(nullptr));
    EXPECT_STREQ(model->poseToClearWith.CStr(), "Rest pose");
}

TEST_F(ModelFileTest, AStackLinkToNoPointLeavesAHeadWithThePositionReadLast) {
    FigureCache* model = Load(
        WriteScratch("Unlinked.mdl",
                     Altered({"a stack link to no point", "1 1 9\r\n7\r\n", "1 1 9\r\n70\r\n"})));
    ASSERT_TRUE(model);
    // Point 9's second line holds a link instead of coordinates. With the link unresolved, the
    // point must own its position and not refer to another.
    ControlPoint* point = FindCPByID(model->splines, 9);
    EXPECT_EQ(point->stackPrev, nullptr);
    EXPECT_EQ(point->positionOwner, point);
    ExpectNear(point->position, {5, -5, 0});
}

TEST_F(ModelFileTest, AModelFileThatNamesItselfIsNotReadAgain) {
    // However the section spells the file, the first section that names it is refused.
    std::filesystem::create_directory(scratch_ / "sub");
    for (const char* spelling : {"Self.mdl", "./Self.mdl", "sub/../Self.mdl", "SELF.MDL"}) {
        host_->ClearRecords();
        // Each spelling starts with a new project, which leaves no model from the round before.
        // folder_ belonged to the deleted project, so it must be fetched again before the load.
        delete project_;
        project_ = CreateProject("Project1");
        folder_ = project_->GetObjectsFolder();
        String path =
            WriteScratch("Self.mdl", Altered({"a model section naming this file", "[ENDFIGUREFILE]",
                                              "[FIGURE]\r\nName=" + std::string(spelling) +
                                                  "\r\n[ENDFIGURE]\r\n[ENDFIGUREFILE]"}));
        FigureCache* model = Load(path);
        ASSERT_TRUE(model) << spelling;
        // The outer model loads, but the section naming its own file must leave no nested model
        // behind.
        for (VeskObject* child = model->GetFirstChild(); child; child = child->GetNextSibling())
            EXPECT_NE(child->GetTypeId(), kTypeFigureCache) << spelling;
        ASSERT_EQ(host_->Messages().size(), 3u) << spelling;
        // The first message gives the path as the section spelled it, joined to the scratch folder
        // and not normalised.
        EXPECT_EQ(host_->Messages()[0].text,
                  "Invalid model file: " + (scratch_ / spelling).string())
            << spelling;
        EXPECT_EQ(host_->Messages()[2].text, kKeptUnread) << spelling;
    }
}

class ModelSaveFaultsTest : public ModelFileTest {
protected:
    // Marks both the model and a segment, so the tests can see whether a save clears or keeps the
    // marks at both levels. The records are cleared last, so that only messages from the save are
    // counted.
    void SetUp() override {
        ModelFileTest::SetUp();
        model_ = Load(CopyFixture("Rig.mdl"));
        ASSERT_TRUE(model_);
        segment_ = model_->FindFirstSegmentCache(nullptr);
        model_->SetModified();
        segment_->SetModified();
        host_->ClearRecords();
    }
    // Saves into a parent stream that cannot fail; answers what the parent got.
    std::string SaveUnder(const String& path, bool expected) {
        // The name is the path that the model saves to, so setting it picks the target for each
        // test.
        model_->SetName(path);
        MemoryStream parent;
        EXPECT_EQ(model_->Save(parent), expected);
        return TextOf(parent);
    }
    // After a failed save the changes exist only in memory, so both marks must stay set, with
    // exactly one message naming the target.
    void ExpectFailureKeptTheMarks(const String& path) {
        EXPECT_TRUE(model_->IsModified());
        EXPECT_TRUE(segment_->IsModified());
        ASSERT_EQ(host_->Messages().size(), 1u);
        EXPECT_EQ(host_->Messages()[0].text, "Unable to save " + std::string(path.CStr()) +
                                                 ". The file on disk was left as it was.");
    }

    FigureCache* model_ = nullptr;
    SegmentCache* segment_ = nullptr;
};

TEST_F(ModelSaveFaultsTest, AFileThatCannotBeMadeFailsAndTheParentStaysWhole) {
    // The folder \"Missing\" is not created, so no file can be made at this path.
    String path = ScratchPath("Missing/Rig.mdl");
    std::string parent = SaveUnder(path, false);
    // The parent still gets a complete section that refers to the model file, so the failure does
    // not leave it cut off in the middle.
    EXPECT_EQ(parent,
              "[FIGURE]\r\nName=" + std::string(path.ToReference().CStr()) + "\r\n[ENDFIGURE]\r\n");
    ExpectFailureKeptTheMarks(path);
}

TEST_F(ModelSaveFaultsTest, AFileThatCannotReplaceItsTargetFailsAndLeavesTheTarget) {
    // A directory under the target's name cannot be replaced by a file, so the save fails at its
    // last step.
    std::filesystem::create_directory(scratch_ / "Folder.mdl");
    String path = ScratchPath("Folder.mdl");
    SaveUnder(path, false);
    ExpectFailureKeptTheMarks(path);
    EXPECT_TRUE(std::filesystem::is_directory(scratch_ / "Folder.mdl"));
    // Only the copied Rig.mdl and this directory may remain; a temporary file left behind would
    // make three entries.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch_.Path()),
                            std::filesystem::directory_iterator()),
              2);
}

TEST_F(ModelSaveFaultsTest, ASaveReplacesTheOldFileAndClearsTheMarks) {
    String path = WriteScratch("Old.mdl", "old contents");
    SaveUnder(path, true);
    // The old contents must be gone entirely, and the result must match the stored file byte for
    // byte.
    EXPECT_EQ(ReadWholeFile(scratch_ / "Old.mdl"), FixtureText("Rig.saved.mdl"));
    EXPECT_FALSE(model_->IsSubtreeModified());
    EXPECT_TRUE(host_->Messages().empty());
}

} // namespace
