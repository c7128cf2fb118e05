// A decal applied on a lathed shape, then the lathe undone and made again with Ctrl+Z and Ctrl+Y
// in a new model's 640x480 front view: decals have no undo of their own, so the stamp keeps its
// entries for the patches the redo brings back, but a save in between names no patch that is
// not there.
#include "ModelWindowFixture.h"

#include "images/Stamp.h"
#include "images/Surface.h"
#include "model/Patch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DecalUndoScenario : public ModelWindowFixture {
protected:
    // The stamp sections of the model saved under `name`.
    std::string SavedStamps(const std::string& name) {
        const std::string saved = SaveAs(name);
        const std::size_t at = saved.find("[STAMP]");
        EXPECT_NE(at, std::string::npos) << saved;
        return at == std::string::npos ? std::string() : saved.substr(at);
    }
    // The four corner keys of every entry written in `decals`.
    static std::vector<std::string> EntryKeys(const std::string& stamps) {
        std::vector<std::string> keys;
        std::size_t at = stamps.find("PatchesHit=");
        at = stamps.find("\r\n", at) + 2;
        while (stamps.compare(at, 9, "[ENDDATA]") != 0) {
            const std::size_t end = stamps.find("\r\n", at);
            keys.push_back(stamps.substr(at, end - at));
            for (int line = 0; line < 5; ++line)
                at = stamps.find("\r\n", at) + 2;
        }
        return keys;
    }
    // The entries on the model's patches.
    int PlacedEntries() {
        int count = 0;
        ForEachPatch(model->patches.head, model->patches.count, [&](Patch& patch) {
            for (SurfacePatchEntry* entry = patch.entries; entry; entry = entry->next)
                ++count;
        });
        return count;
    }
};

TEST_F(DecalUndoScenario, AStampOutlivesTheUndoOfItsPatchesAndASaveWritesOnlyThoseThere) {
    ASSERT_NO_FATAL_FAILURE(StartProgram(""));
    ASSERT_NO_FATAL_FAILURE(NewModelWindow());
    Key(Qt::Key_A, Qt::ShiftModifier);
    const std::vector<QPoint> profile = {{400, 140}, {460, 240}, {420, 340}};
    for (const QPoint& at : profile)
        Click(at);
    Click(QPoint(420, 400), Qt::RightButton);
    Click(profile[1]);
    Key(Qt::Key_L);
    ASSERT_EQ(Splines().size(), 3u + 8u);
    ASSERT_EQ(model->FindPatches(), 1);
    ASSERT_GT(model->patches.count, 0);

    const std::string image = (folder.Path() / "Label.tga").string();
    WriteWholeFile(image, ReadWholeFile(TestDataPath("images/maps/Tex.tga")));
    Surface* decal = AddDecalImage(*model, String(image.c_str()));
    ASSERT_NE(decal, nullptr);
    ASSERT_EQ(decal->view, view->renderInfo);
    // Over the whole view, every pixel stamped.
    decal->mapType = kMapCookieCut;
    decal->cornerA = Vec3(-1000, 1000, decal->cornerA.z);
    decal->cornerB = Vec3(1000, -1000, decal->cornerB.z);
    ASSERT_EQ(decal->ApplyDecal(), 1);
    const std::string applied = SavedStamps("Applied.mdl");
    const std::vector<std::string> stamped = EntryKeys(applied);
    ASSERT_FALSE(stamped.empty()) << applied;
    EXPECT_EQ(PlacedEntries(), int(stamped.size()));

    // Edit > Undo.
    ASSERT_TRUE(main->SendCommand(kCommandUndo));
    ASSERT_EQ(Splines().size(), 1u);
    EXPECT_EQ(PlacedEntries(), 0);
    const std::string undone = SavedStamps("Undone.mdl");
    EXPECT_TRUE(EntryKeys(undone).empty()) << undone;
    EXPECT_EQ(undone.find("[STAMP]\r\nName=Stamp1\r\n[DATA]\r\nPatchesHit=0\r\n[ENDDATA]\r\n"), 0u)
        << undone;

    ASSERT_TRUE(main->SendCommand(kCommandRedo));
    ASSERT_EQ(Splines().size(), 3u + 8u);
    EXPECT_EQ(PlacedEntries(), int(stamped.size()));
    EXPECT_EQ(SavedStamps("Redone.mdl"), applied);
}

} // namespace
