// Merging a model file into a model, headless: identifiers counted on from the model's greatest,
// image-map entries following their points, splines in front, poses, the bone definitions' new
// owner, the freed undo list, Cancel, files that are no model, and identifiers that would wrap.
#include "model/ModelFileTestSupport.h"

#include "animation/Pose.h"
#include "images/Surface.h"
#include "model/ControlPointList.h"
#include "model/SegmentCache.h"
#include "modeler/ModelImport.h"
#include "modeler/SculptUndo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs ImportModelFile on loaded fixture models and compares the model's state before and after.
// The helpers turn that state into values that compare easily: the decals, the entries waiting on
// each, list lengths and the saved text. ImportAnswering scripts the file dialog first, because
// the import takes its path from there. RecordImportStep puts a step on the undo list beforehand,
// so a successful import can be seen to free it and a refused one to keep it.
std::vector<Surface*> ImportDecals(FigureCache& model) {
    std::vector<Surface*> decals;
    for (VeskObject* child = model.GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* decal = dynamic_cast<Surface*>(child))
            decals.push_back(decal);
    return decals;
}

// The entries of each decal that wait for their patch.
std::vector<int> UnplacedEntries(FigureCache& model) {
    // One count per decal in child order, 0 for a decal with none, so comparing two results also
    // shows a decal gained or lost.
    std::vector<int> counts;
    for (Surface* decal : ImportDecals(model)) {
        int count = 0;
        for (SurfacePatchEntry* entry = decal->entries; entry; entry = entry->next)
            ++count;
        counts.push_back(count);
    }
    return counts;
}

int ImportListLength(const ListNode* list) {
    int count = 0;
    for (; list; list = list->next)
        ++count;
    return count;
}

// A step on the undo list, so that the tests can see whether the import freed it.
void RecordImportStep(FigureCache& model) {
    // The element names the first spline's point, so the model must have a spline: the pointer is
    // not checked.
    AddUndo(model, UndoType::Marker);
    AddUndoElement(model, UndoType::Dangle, model.splines->item);
}

class ModelImportTest : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        WriteScratch("Label.tga", ReadWholeFile(ExamplePath("Label.tga")));
        source_ = CopyFixture("Labelled.mdl");
    }
    // Imports the file through the open dialog's answer.
    int ImportAnswering(FigureCache& model, const String& path, ListNode** points) {
        host_->ScriptFileDialogAnswer(std::string(path.CStr()));
        ModelImportRequest request;
        request.points = points;
        return ImportModelFile(model, request);
    }
    std::string SavedWithoutCaches(FigureCache& model) {
        // The flag is set on the model itself and not put back, so a test that needs patches
        // afterwards calls FindPatches again.
        model.modelFlags |= kModelPatchesStale;
        return Resave(model);
    }

    String source_;
};

// Forty.mdl's greatest identifier is 40, so the file's points 1 to 16 become 41 to 56.
TEST_F(ModelImportTest, PointsCountOnFromTheGreatestAndEntriesPosesAndBonesFollow) {
    FigureCache* model = Load(CopyFixture("Forty.mdl"));
    ASSERT_TRUE(model);
    // With no container beforehand, the "Poses" found later must come from the import.
    ASSERT_EQ(model->poseContainer, nullptr);
    RecordImportStep(*model);
    ListNode* points = nullptr;
    ASSERT_EQ(ImportAnswering(*model, source_, &points), 1);
    EXPECT_TRUE(host_->Messages().empty());

    // The import's sixteen points, numbered 41 to 56, selected, their splines first.
    EXPECT_EQ(ImportListLength(points), 16);
    for (ListNode* node = points; node; node = node->next) {
        EXPECT_GE(node->item->cpid, 41u);
        EXPECT_LE(node->item->cpid, 56u);
        EXPECT_TRUE(node->item->flags & CP_IN_LIST);
    }
    // The list's head is an imported point, so the new splines went in front; point 10 is still
    // found under its old number.
    EXPECT_GE(model->splines->item->cpid, 41u);
    EXPECT_EQ(FindCPByID(model->splines, 10)->cpid, 10u);
    EXPECT_EQ(model->greatestCPID, 56u);
    // The list handed back through the request is the caller's to free.
    FreeCPList(points);

    EXPECT_EQ(GetSculptUndoList(*model), nullptr);
    EXPECT_TRUE(model->modelFlags & kModelPatchesStale);
    EXPECT_TRUE(model->IsModified());

    // Each decal's entries name the corners by their new identifiers: the points that lie where
    // the file's points of the old identifiers lie.
    FigureCache* alone = Load(source_);
    ASSERT_TRUE(alone);
    alone->DetachSurfacesFromPatches();
    std::vector<Surface*> decals = ImportDecals(*model);
    ASSERT_EQ(decals.size(), 2u);
    int keys = 0;
    for (Surface* decal : decals)
        for (SurfacePatchEntry* entry = decal->entries; entry; entry = entry->next)
            for (std::uint32_t key : entry->key) {
                // Checked before the subtraction below: keys are unsigned, and one under 40 would
                // wrap to a huge number.
                ASSERT_GE(key, 41u);
                ControlPoint* imported = FindCPByID(model->splines, key);
                // Taking off 40 gives the file's own number again: key 45 is compared with point 5
                // of the model loaded alone.
                ControlPoint* original = FindCPByID(alone->splines, key - 40);
                ASSERT_TRUE(imported && original);
                ExpectNear(imported->position, original->position);
                ++keys;
            }
    // Without this count, decals that had lost their entries would pass the loops unnoticed.
    EXPECT_EQ(keys, 20);
    alone->AttachSurfacesToPatches(false);

    // The poses move into a new "Poses"; the definitions belong to the model now.
    ASSERT_TRUE(model->poseContainer);
    EXPECT_TRUE(model->poseContainer->GetName().Equals(String("Poses")));
    std::vector<std::string> poses;
    for (VeskObject* pose = model->poseContainer->GetFirstChild(); pose;
         pose = pose->GetNextSibling())
        poses.push_back(pose->GetName().CStr());
    EXPECT_EQ(poses, (std::vector<std::string>{"Rest pose", "C:/Poses/Arms Up"}));
    int segments = 0;
    ForEachBoneCache(model->FindFirstSegmentCache(nullptr), [&](BoneCache* cache) {
        EXPECT_EQ(cache->owner, model);
        ++segments;
    });
    // Guards against a walk that visits no bone cache and so checks no owner.
    EXPECT_GE(segments, 3);
}

// One file to be refused: the test writes the bytes under the name, puts the resulting path into
// the message and expects exactly that text.
struct RefusedImport {
    const char* name;
    std::string bytes;
    const char* message; // with %1 for the path
};

TEST_F(ModelImportTest, CancelAndFilesThatAreNoModelChangeNothing) {
    FigureCache* model = Load(CopyFixture("Labelled.mdl"));
    ASSERT_TRUE(model);
    ASSERT_EQ(model->FindPatches(), 1);
    const std::string labelled = FixtureText("Labelled.mdl");
    const std::vector<RefusedImport> cases = {
        {"NotAModel.mdl", FixtureText("NotAModel.mdl"), "Invalid model file: %1"},
        {"Short.mdl", labelled.substr(0, labelled.size() / 3), "Invalid model file: %1"},
        {"Hostile.mdl",
         labelled.substr(0, labelled.find("Splines=")) + "Splines=2000000000\r\nCPs=-5\r\n",
         "Invalid model file: %1"},
    };
    ListNode* selection = nullptr;
    // The caller's list starts with one point, so a refused import that emptied or extended it
    // would change the length checked below.
    AddCPToList(selection, model->splines->item, true);
    RecordImportStep(*model);
    const std::string before = SavedWithoutCaches(*model);
    // Taking the saved text marked the patches stale; they are found again so that the entry
    // counts start from a settled state.
    model->FindPatches();
    const std::vector<int> unplaced = UnplacedEntries(*model);

    // No answer stands for Cancel. The request is built by hand because ImportAnswering supplies a
    // path.
    host_->ScriptFileDialogAnswer(std::nullopt);
    ModelImportRequest cancelled;
    cancelled.points = &selection;
    EXPECT_EQ(ImportModelFile(*model, cancelled), 0);

    for (const RefusedImport& refused : cases) {
        SCOPED_TRACE(refused.name);
        // Messages of earlier cases stay in the list, so each case counts from where the last one
        // ended.
        const std::size_t shown = host_->Messages().size();
        const String path = WriteScratch(refused.name, refused.bytes);
        EXPECT_EQ(ImportAnswering(*model, path, &selection), 0);
        ASSERT_EQ(host_->Messages().size(), shown + 1);
        std::string expected = refused.message;
        // The 2 is the length of "%1", which starts at position 20 of "Invalid model file: %1".
        expected.replace(expected.find("%1"), 2, path.CStr());
        EXPECT_EQ(host_->Messages().back().text, expected);
        EXPECT_TRUE(CanUndo(*model));
        EXPECT_EQ(ImportListLength(selection), 1);
        EXPECT_EQ(UnplacedEntries(*model), unplaced);
    }
    // Compared once, after Cancel and the refused files; saving inside the loop would mark the
    // patches stale and disturb the entry counts.
    EXPECT_EQ(SavedWithoutCaches(*model), before);
    FreeCPList(selection);
}

TEST_F(ModelImportTest, IdentifiersThatWouldWrapAreRefusedBeforeAnythingChanges) {
    std::string text = FixtureText("Forty.mdl");
    // The space and line end keep the match to a whole 40 at the end of a line. Sixteen points
    // counted on from 4294967290 would reach 4294967306, past the 32-bit limit of 4294967295, and
    // wrap round to 10.
    text.replace(text.find(" 40\r\n"), 5, " 4294967290\r\n");
    FigureCache* model = Load(WriteScratch("Huge.mdl", text));
    ASSERT_TRUE(model);
    RecordImportStep(*model);
    const std::string before = SavedWithoutCaches(*model);
    EXPECT_EQ(ImportAnswering(*model, source_, nullptr), 0);
    ASSERT_EQ(host_->Messages().size(), 1u);
    EXPECT_EQ(host_->Messages()[0].text,
              std::string("Unable to import ") + source_.CStr() + ": too many control points.");
    EXPECT_TRUE(CanUndo(*model));
    EXPECT_EQ(SavedWithoutCaches(*model), before);
}

} // namespace
