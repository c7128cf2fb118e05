// Patches written to a model file and read back face the way they faced, and keep facing that
// way when an edit has them found again: the recorded keys a patch is read with are those of
// the order it was found in, whatever order its corners were saved in.
#include "ModelFileTestSupport.h"
#include "PatchTestSupport.h"

#include <algorithm>

namespace {

void ExpectOutward(FigureCache& model, const char* when) {
    for (Patch* patch : PatchesOf(model))
        EXPECT_GT(PatchNormal(*patch).Dot(PatchCentre(*patch)), 0)
            << when << ": patch at " << Show(PatchCentre(*patch));
}

} // namespace

TEST_F(ModelFileTest, PatchesReadFromAFileKeepFacingOutwardWhenFoundAgain) {
    BoxModel box;
    FigureCache& model = box.Model();
    ASSERT_EQ(model.FindPatches(), 1);
    std::vector<std::array<std::uint32_t, 4>> foundKeys;
    int reversed = 0;
    for (Patch* patch : PatchesOf(model)) {
        reversed += (patch->flags & kPatchReversed) != 0;
        foundKeys.push_back({patch->keys[0], patch->keys[1], patch->keys[2], patch->keys[3]});
    }
    // Without turned patches the file would hold nothing to get wrong.
    ASSERT_GT(reversed, 0);

    String path = ScratchPath("Box.mdl");
    model.SetName(path);
    model.ClearEmbedded();
    model.SetModified();
    MemoryStream parent;
    ASSERT_TRUE(model.Save(parent));

    FigureCache* loaded = Load(path);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->patches.count, 6);
    EXPECT_FALSE(loaded->modelFlags & kModelPatchesStale);
    ExpectOutward(*loaded, "as read");
    // Each patch is read with the keys it was found with, its flags word as stored.
    std::vector<Patch*> read = PatchesOf(*loaded);
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_TRUE(std::equal(foundKeys[i].begin(), foundKeys[i].end(), read[i]->keys))
            << "patch " << i;

    for (const char* when : {"found again", "found a second time"}) {
        MarkStale(*loaded);
        ASSERT_EQ(loaded->FindPatches(), 1);
        ASSERT_EQ(loaded->patches.count, 6);
        ExpectOutward(*loaded, when);
        EXPECT_TRUE(ConsistentlyOriented(PatchesOf(*loaded)));
    }
}
