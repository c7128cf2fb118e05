// Applying a decal from a front view of the example box: the bound pass names the patches
// under the decal's opaque pixels, and each patch hit gets one entry of the new stamp.
#include "../images/ImageMapTestSupport.h"
#include "SceneTestSupport.h"

#include "images/ImageBuffer.h"
#include "render/interactive/DecalStamping.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace {

constexpr int kDecalViewSize = 200;

class DecalStamping : public ImageMapTest {
protected:
    void SetUp() override {
        ImageMapTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
        WriteImage();
        model_ = Load(WriteScratch("Box.mdl",
                                   ReadWholeFile(TestDataPath("../../examples/Box.mdl").string())));
        ASSERT_NE(model_, nullptr);
        ASSERT_EQ(model_->FindPatches(), 1);
        // The box's corner at the origin moved so that its front face (z = 10) spans
        // -5..5 in x and y: window pixels 50..150 at 10 pixels per unit.
        Figure* figure = Figure::FigureFromCache(model_, scene_, true);
        figure->restMatrix.row[0].w = -5;
        figure->restMatrix.row[1].w = -5;
        SetUpParallelView(view_, kDecalViewSize, 10);
        view_.sceneRoot = scene_;
        decal_ = AddDecalImage(*model_, ScratchPath("Tex.tga"));
        ASSERT_NE(decal_, nullptr);
        decal_->view = &view_;
        // Black, the image's left column, is the background.
        decal_->image->backgroundColor = 0;
        Place(-3, 3, 3, -3);
    }
    void TearDown() override {
        delete scene_;
        ImageMapTest::TearDown();
    }
    void Place(float ax, float ay, float bx, float by) {
        decal_->cornerA = Vec3(ax, ay, kBitmapCornerDepth);
        decal_->cornerB = Vec3(bx, by, kBitmapCornerDepth);
    }
    Stamp* LastStamp() {
        auto stamps = ChildrenOfType<Stamp>(*decal_, kTypeStamp);
        return stamps.empty() ? nullptr : stamps.back();
    }
    // The entries of the stamp on the model's patches, with the index of each one's patch.
    std::vector<std::pair<int, SurfacePatchEntry*>> EntriesOf(const Stamp* stamp) {
        std::vector<std::pair<int, SurfacePatchEntry*>> found;
        for (std::int32_t i = 0; i < model_->patches.count; ++i)
            for (SurfacePatchEntry* e = model_->GetPatch(i)->entries; e; e = e->next)
                if (e->ownerStamp == stamp)
                    found.push_back({i, e});
        return found;
    }
    std::int32_t FrontPatch() {
        for (std::int32_t i = 0; i < model_->patches.count; ++i) {
            std::uint32_t keys[4];
            GetPatchKeys(*model_->GetPatch(i), keys);
            if (std::set<std::uint32_t>(keys, keys + 4) == std::set<std::uint32_t>{3, 4, 5, 13})
                return i;
        }
        return -1;
    }

    Chor* scene_ = nullptr;
    FigureCache* model_ = nullptr;
    Surface* decal_ = nullptr;
    ModelRenderInfo view_;
};

TEST_F(DecalStamping, EachPatchUnderTheDecalGetsOneEntryPlacingItsOutlineInTheImage) {
    ASSERT_EQ(decal_->ApplyDecal(), 1);
    Stamp* stamp = LastStamp();
    ASSERT_NE(stamp, nullptr);
    EXPECT_STREQ(stamp->GetName().CStr(), "Stamp1");
    auto entries = EntriesOf(stamp);
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].first, FrontPatch());
    SurfacePatchEntry& entry = *entries[0].second;
    Patch& patch = *model_->GetPatch(entries[0].first);
    std::uint32_t keys[4];
    GetPatchKeys(patch, keys);
    EXPECT_TRUE(std::equal(keys, keys + 4, entry.key));
    EXPECT_EQ(entry.ownerMap, decal_);
    EXPECT_TRUE(model_->modelFlags & kModelPatchesRebuilt);
    EXPECT_TRUE(model_->IsModified());
    // The decal spans window pixels 70..130 for 8 x 4 image pixels.
    auto image = [](const Vec3& screen) {
        return Vec3((screen.x - 70) * 8 / 60, (screen.y - 70) * 4 / 60, screen.z);
    };
    const int cornerPoints[4] = {0, 3, 11, 8};
    for (int k = 0; k < 4; ++k)
        ExpectNear(entry.mapping[cornerPoints[k]], image(*patch.GetCornerScreenPosition(k, view_)));
    ExpectNear(entry.mapping[1], image(*patch.GetEdgeNearHandle(0, view_)));
    ExpectNear(entry.mapping[4], image(*patch.GetEdgeFarHandle(3, view_)));
    // The front face's corners lie on the window square 50..150.
    for (int k : cornerPoints) {
        const float x = entry.mapping[k].x, y = entry.mapping[k].y;
        EXPECT_TRUE(std::abs(x + 8.0f / 3) < 1e-3f || std::abs(x - 32.0f / 3) < 1e-3f) << x;
        EXPECT_TRUE(std::abs(y + 4.0f / 3) < 1e-3f || std::abs(y - 16.0f / 3) < 1e-3f) << y;
    }

    // Applied again: a second stamp with its own entry on the same patch.
    ASSERT_EQ(decal_->ApplyDecal(), 1);
    EXPECT_STREQ(LastStamp()->GetName().CStr(), "Stamp2");
    EXPECT_EQ(EntriesOf(LastStamp()).size(), 1u);
    EXPECT_EQ(EntriesOf(stamp).size(), 1u);

    // Deleting a stamp takes its entries off the patches; a new stamp takes the freed number.
    delete stamp;
    EXPECT_EQ(EntriesOnPatch(*model_, std::vector<std::uint32_t>(keys, keys + 4)).size(), 1u);
    ASSERT_EQ(decal_->ApplyDecal(), 1);
    EXPECT_STREQ(LastStamp()->GetName().CStr(), "Stamp1");
}

// A rectangle that covers no patch with an opaque pixel makes no stamp: the user is told and
// the model stays as it was.
TEST_F(DecalStamping, MirroredCookieCutAndEmptyRectangles) {
    struct Case {
        const char* what;
        float ax, ay, bx, by;
        std::uint8_t type;
        std::size_t entries;
    };
    // Over the box's right edge only the image's left column, the background, lies on the box.
    const Case cases[] = {
        {"mirrored", 3, -3, -3, 3, kMapColor, 1},
        {"transparent part", 4.5f, 3, 12.5f, -3, kMapColor, 0},
        {"cookie-cut", 4.5f, 3, 12.5f, -3, kMapCookieCut, 1},
        {"zero width", 1, 3, 1, -3, kMapColor, 0},
        {"zero height", -3, 1, 3, 1, kMapCookieCut, 0},
        {"off the box", -9.9f, 9.9f, -6, 6, kMapCookieCut, 0},
    };
    for (const Case& c : cases) {
        Place(c.ax, c.ay, c.bx, c.by);
        decal_->mapType = c.type;
        const std::size_t stamps = ChildrenOfType<Stamp>(*decal_, kTypeStamp).size();
        model_->ClearModified();
        host_->ClearRecords();
        const int applied = decal_->ApplyDecal();
        if (c.entries == 0) {
            EXPECT_EQ(applied, 0) << c.what;
            EXPECT_EQ(ChildrenOfType<Stamp>(*decal_, kTypeStamp).size(), stamps) << c.what;
            EXPECT_FALSE(model_->IsModified()) << c.what;
            ASSERT_EQ(host_->Messages().size(), 1u) << c.what;
            EXPECT_EQ(host_->Messages()[0].text,
                      "No patch lies under the decal in its view: nothing was applied.");
            continue;
        }
        ASSERT_EQ(applied, 1) << c.what;
        Stamp* stamp = LastStamp();
        auto entries = EntriesOf(stamp);
        EXPECT_EQ(entries.size(), c.entries) << c.what;
        EXPECT_EQ(stamp->CountEntries(), int(c.entries)) << c.what;
        if (!entries.empty()) {
            EXPECT_EQ(entries[0].first, FrontPatch()) << c.what;
        }
    }
    // The mirrored stamp reads its image coordinates from the right-hand corner B.
    Stamp* mirrored = ChildrenOfType<Stamp>(*decal_, kTypeStamp)[0];
    auto entries = EntriesOf(mirrored);
    ASSERT_EQ(entries.size(), 1u);
    Patch& patch = *model_->GetPatch(entries[0].first);
    const Vec3 corner = *patch.GetCornerScreenPosition(0, view_);
    ExpectNear(entries[0].second->mapping[0],
               Vec3((corner.x - 130) * 8 / -60, (corner.y - 130) * 4 / -60, corner.z));
}

// An image that cannot be read (gone since the import, or not an image) is reported by name
// and nothing is stamped.
TEST_F(DecalStamping, AnImageThatCannotBeReadIsReportedAndNothingIsStamped) {
    ASSERT_EQ(decal_->ApplyDecal(), 1);
    Stamp* first = LastStamp();
    const std::string name = decal_->GetName().CStr();
    for (const char* what : {"gone", "not an image"}) {
        decal_->image->DropPixels();
        decal_->mask.reset();
        std::filesystem::remove(ScratchPath("Tex.tga").CStr());
        if (std::string(what) == "not an image")
            WriteScratch("Tex.tga", "not a picture at all");
        model_->ClearModified();
        host_->ClearRecords();
        // Locate File is given up.
        host_->ScriptFileDialogAnswer(std::nullopt);
        EXPECT_EQ(decal_->ApplyDecal(), 0) << what;
        EXPECT_EQ(LastStamp(), first) << what;
        EXPECT_EQ(EntriesOf(first).size(), 1u) << what;
        EXPECT_FALSE(model_->IsModified()) << what;
        ASSERT_FALSE(host_->Messages().empty()) << what;
        EXPECT_EQ(host_->Messages().back().text,
                  "The decal's image [" + name + "] cannot be read: nothing was applied.")
            << what;
    }
}

// The fixture's picture at twice its size, each pixel made a 2 x 2 block: the same picture, so
// the same placement stamps the same fractions of it.
std::string DoubledTexture() {
    const std::string small = ReadWholeFile(TestDataPath("images/maps/Tex.tga"));
    constexpr std::size_t kHeader = 18, kWidth = 8, kHeight = 4, kPixel = 3;
    std::string doubled = small.substr(0, kHeader);
    doubled[12] = char(2 * kWidth);
    doubled[14] = char(2 * kHeight);
    for (std::size_t y = 0; y < kHeight; ++y) {
        std::string row;
        for (std::size_t x = 0; x < kWidth; ++x) {
            const std::string pixel = small.substr(kHeader + (y * kWidth + x) * kPixel, kPixel);
            row += pixel + pixel;
        }
        doubled += row + row;
    }
    return doubled;
}

// Each stamp is saved in fractions of the image size its entries were made in, whatever became
// of the image between two Applies from one placement: read back, the two stamps are alike.
TEST_F(DecalStamping, StampsAreSavedInTheSizeTheirEntriesWereMadeIn) {
    struct Case {
        const char* what;
        // Done between the two Applies, with the image's pixels let go as a render lets them.
        std::function<void()> between;
    };
    const Case cases[] = {
        {"given up at Locate File, saved, then imported again",
         [this] {
             std::filesystem::remove(ScratchPath("Tex.tga").CStr());
             host_->ScriptFileDialogAnswer(std::nullopt);
             EXPECT_EQ(decal_->ApplyDecal(), 0);
             EXPECT_TRUE(IsImageMissing(decal_->image));
             Resave(*model_);
             WriteImage();
             EXPECT_NE(AddDecalImage(*model_, ScratchPath("Tex.tga")), nullptr);
         }},
        {"the file replaced by the picture at twice its size",
         [this] { WriteScratch("Tex.tga", DoubledTexture()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        ASSERT_EQ(decal_->ApplyDecal(), 1);
        decal_->image->DropPixels();
        c.between();
        ASSERT_EQ(decal_->ApplyDecal(), 1);
        ASSERT_EQ(ChildrenOfType<Stamp>(*decal_, kTypeStamp).size(), 2u);
        FigureCache* again = Load(WriteScratch("Again.mdl", Resave(*model_)));
        ASSERT_NE(again, nullptr);
        std::uint32_t keys[4];
        GetPatchKeys(*model_->GetPatch(FrontPatch()), keys);
        auto onPatch = EntriesOnPatch(*again, std::vector<std::uint32_t>(keys, keys + 4));
        ASSERT_EQ(onPatch.size(), 2u);
        for (int i = 0; i < 12; ++i)
            ExpectNear(onPatch[1]->mapping[i], onPatch[0]->mapping[i], 1e-3f);
    }
}

TEST_F(DecalStamping, AStampedModelSavesItsEntriesAndReadsThemBackOntoThePatches) {
    ASSERT_EQ(decal_->ApplyDecal(), 1);
    SurfacePatchEntry before = *EntriesOf(LastStamp())[0].second;
    const std::string saved = Resave(*model_);
    ASSERT_NE(saved.find("[STAMP]\r\nName=Stamp1\r\n[DATA]\r\nPatchesHit=1\r\n"),
              std::string::npos);
    FigureCache* again = Load(WriteScratch("Again.mdl", saved));
    ASSERT_NE(again, nullptr);
    auto onPatch = EntriesOnPatch(*again, std::vector<std::uint32_t>(before.key, before.key + 4));
    ASSERT_EQ(onPatch.size(), 1u);
    for (int i = 0; i < 12; ++i)
        ExpectNear(onPatch[0]->mapping[i], before.mapping[i], 1e-3f);
}

} // namespace

namespace {

// The scene driver draws the model's rotoscopes behind an interactive redraw, and places them
// for a final render.
TEST_F(DecalStamping, TheDriverDrawsTheRotoscopesOfTheViewsKind) {
    InstalledDisplayDriver driver;
    ASSERT_TRUE(driver.Initialized());
    if (!view_.renderBuffer)
        view_.renderBuffer = driver.Driver().NewRenderBuffer();
    ASSERT_TRUE(view_.SetViewRect(0, 0, kDecalViewSize - 1, kDecalViewSize - 1));
    Rotoscope* front = AddRotoscopeImage(*model_, ScratchPath("Tex.tga"));
    Rotoscope* left = AddRotoscopeImage(*model_, ScratchPath("Tex.tga"));
    ASSERT_TRUE(front && left);
    left->viewKind = 2;
    // 8 x 4 pixels at (-4, 2)..(4, -2), 10 window pixels a unit round the centre.
    for (Rotoscope* rotoscope : {front, left}) {
        rotoscope->cornerA = Vec3(-4, 2, kBitmapCornerDepth);
        rotoscope->cornerB = Vec3(4, -2, kBitmapCornerDepth);
    }
    struct Step {
        std::uint32_t flags;
        bool drawn;
    };
    for (Step step : {Step{0, false}, Step{kRenderRotoscopes, true}}) {
        view_.ClearFlags(kRenderRotoscopes);
        view_.SetFlags(step.flags);
        front->DeleteDisplayBitmap();
        EXPECT_EQ(view_.Render(nullptr, 1, RenderKind::kWhole), 1);
        EXPECT_EQ(front->displayBitmap != nullptr, step.drawn);
        EXPECT_EQ(left->displayBitmap, nullptr);
    }
    EXPECT_EQ(front->screenRect.left, 60);
    front->screenRect = ScreenRect();
    view_.SetFlags(kRenderFinal);
    EXPECT_EQ(view_.Render(nullptr, 1, RenderKind::kWhole), 1);
    EXPECT_EQ(front->screenRect.left, 60);
    EXPECT_EQ(front->screenRect.top, 80);
    EXPECT_EQ(front->screenRect.width, 80);
    EXPECT_EQ(front->screenRect.height, 40);
}

} // namespace
