// A whole final render against golden images made once and checked by eye
// (tests/data/render/make_golden.sh): two figures of a curved sheet with a checker material, a
// colour decal and a cookie-cut decal, the left one showing the camera's rotoscope by front
// projection; 320 x 240 with and without anti-aliasing, the same bytes on one worker and on all.
#include "SceneTestSupport.h"

#include "choreography/Camera.h"
#include "images/ImageBuffer.h"
#include "images/ImageLoader.h"
#include "images/ImageSource.h"
#include "images/Rotoscope.h"
#include "images/Surface.h"
#include "images/Targa.h"
#include "model/Patch.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace {

constexpr int kShadedWidth = 320;
constexpr int kShadedHeight = 240;
constexpr std::uint32_t kFrontProjectionTarget = 0x01;

class GoldenView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentModel; }
    bool IsAntiAliased() const override { return antiAliased; }
    bool IsDithered() const override { return false; }
    bool antiAliased = false;
};

// The pixels of a Targa file's bytes.
bool Decode(const std::string& bytes, ImageBuffer& image) {
    ImageSource source(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return ReadTargaFile(source, image, 0) == 0;
}

class ShadedScene : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        for (const char* name : {"Checker.mat", "Colors.tga", "Cutout.tga", "Backdrop.tga"})
            WriteScratch(name, ReadWholeFile(TestDataPath(std::string("render/") + name)));
        std::string text = ReadWholeFile(TestDataPath("render/ShadedPatches.mdl"));
        const std::string marker = "@DIR@", folder = scratch_.Path().string();
        for (auto at = text.find(marker); at != std::string::npos; at = text.find(marker, at))
            text.replace(at, marker.size(), folder);
        model_ = Load(WriteScratch("ShadedPatches.mdl", text));
        ASSERT_TRUE(model_);
        ASSERT_EQ(model_->FindPatches(), 1);
        ASSERT_TRUE(model_->surfaceAttributes.material);
        int decals = 0;
        for (VeskObject* child = model_->GetFirstChild(); child; child = child->GetNextSibling())
            if (auto* decal = dynamic_cast<Surface*>(child)) {
                ++decals;
                EXPECT_TRUE(decal->mapFlags & kSurfaceAttached) << "patch keys:\n" << PatchKeys();
            }
        EXPECT_EQ(decals, 2);

        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
        projected_ = Figure::FigureFromCache(model_, scene_, true);
        Figure* projected = projected_;
        Figure* plain = Figure::FigureFromCache(model_, scene_, true);
        projected->restMatrix.row[0].w = -2.3f;
        plain->restMatrix.row[0].w = 2.3f;
        projected->renderFlags |= kFrontProjectionTarget;

        camera_.reset(new Camera);
        ASSERT_TRUE(camera_);
        Rotoscope* rotoscope =
            AddRotoscopeImage(*camera_, String((scratch_ / "Backdrop.tga").string().c_str()));
        ASSERT_TRUE(rotoscope);
        camera_->rotoscope = rotoscope;
        // A lens whose 4:3 frame fills the view at its focal factor of 170 pixels: the render
        // places the camera's image there itself, whatever a view drew before.
        camera_->focalLength = 320.0f * 170 / (12.0f * kShadedWidth / 2);
    }
    void TearDown() override {
        camera_.reset();
        delete scene_;
        ModelFileTest::TearDown();
    }

    // The corner keys of every patch, a line each, for the fixture's generator.
    std::string PatchKeys() const {
        std::string lines;
        for (std::int32_t i = 0; i < model_->patches.count; ++i) {
            std::uint32_t keys[4];
            GetPatchKeys(*model_->GetPatch(i), keys);
            for (std::uint32_t key : keys)
                lines += std::to_string(key) + " ";
            lines += "\n";
        }
        return lines;
    }

    // The resolved frame as a Targa file's bytes, written to `path`.
    std::string Render(bool antiAliased, int workers, const std::filesystem::path& path) {
        GoldenView view;
        view.antiAliased = antiAliased;
        view.passWorkers = workers;
        view.clipRight = kShadedWidth - 1;
        view.clipBottom = kShadedHeight - 1;
        view.width = kShadedWidth;
        view.height = kShadedHeight;
        view.windowCenterX = kShadedWidth / 2;
        view.windowCenterY = kShadedHeight / 2;
        view.focalFactor = -170;
        view.sceneRoot = scene_;
        view.camera = camera_.get();
        view.SetFlags(kRenderFinal | kRenderViewChanged);
        EXPECT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
        leftOut_ = view.imageMapsLeftOut;
        ImageBuffer image;
        EXPECT_TRUE(image.Allocate(kShadedWidth, kShadedHeight, 4, nullptr));
        EXPECT_TRUE(view.frameBuffer.Resolve(true, &image, false, false));
        EXPECT_TRUE(WriteTargaFile(image, path.string().c_str(), true));
        return ReadWholeFile(path);
    }

    FigureCache* model_ = nullptr;
    Chor* scene_ = nullptr;
    Figure* projected_ = nullptr;
    std::unique_ptr<Camera> camera_;
    // Whether the last render met an image map whose image is missing.
    bool leftOut_ = false;
};

TEST_F(ShadedScene, MatchesTheGoldenImagesOnAnyNumberOfWorkers) {
    const char* regenerate = std::getenv("VESK_RENDER_GOLDEN_DIR");
    for (bool antiAliased : {false, true}) {
        const std::string name = antiAliased ? "shaded_aa.tga" : "shaded.tga";
        const std::string one =
            Render(antiAliased, 1,
                   regenerate ? std::filesystem::path(regenerate) / name : scratch_ / name);
        const std::string all = Render(antiAliased, 0, scratch_ / ("all_" + name));
        EXPECT_TRUE(one == all) << name;
        if (regenerate)
            continue;
        ImageBuffer made, golden;
        ASSERT_TRUE(Decode(one, made)) << name;
        ASSERT_TRUE(Decode(ReadWholeFile(TestDataPath("render/" + name)), golden)) << name;
        ASSERT_EQ(made.width, golden.width);
        ASSERT_EQ(made.height, golden.height);
        int differing = 0;
        for (int y = 0; y < made.height; ++y)
            for (int x = 0; x < made.width; ++x) {
                const std::uint32_t a = made.GetPixel(x, y), b = golden.GetPixel(x, y);
                for (int c = 0; c < 4; ++c) {
                    const int difference =
                        std::abs(int((a >> (8 * c)) & 0xFF) - int((b >> (8 * c)) & 0xFF));
                    if (difference > 2 && ++differing <= 5)
                        ADD_FAILURE() << name << ": pixel " << x << ", " << y << " channel " << c
                                      << " differs by " << difference;
                }
            }
    }
}

TEST_F(ShadedScene, ARotoscopeWithAnEmptyRectangleProjectsNothing) {
    // A lens without focal length gives the camera's image no rectangle.
    camera_->focalLength = 0;
    for (bool antiAliased : {false, true}) {
        const std::string empty = Render(antiAliased, 0, scratch_ / "empty.tga");
        projected_->renderFlags &= ~kFrontProjectionTarget;
        const std::string untargeted = Render(antiAliased, 0, scratch_ / "untargeted.tga");
        projected_->renderFlags |= kFrontProjectionTarget;
        EXPECT_TRUE(empty == untargeted) << antiAliased;
    }
}

// Decals and a camera image whose files went missing leave the picture as it is without them:
// nothing cut out, nothing coloured, the front-projection target shaded with its own surface;
// the render says that it left them out.
TEST_F(ShadedScene, ImageMapsWhoseImagesAreMissingRenderAsIfTheyWereNotThere) {
    for (const char* name : {"Colors.tga", "Cutout.tga", "Backdrop.tga"})
        ASSERT_TRUE(
            KeepMissingImage(String((scratch_ / name).string().c_str()), kImageLoadNotFound));
    std::string missing[2];
    for (bool antiAliased : {false, true}) {
        missing[antiAliased] = Render(antiAliased, 0, scratch_ / "missing.tga");
        EXPECT_TRUE(leftOut_) << antiAliased;
    }
    for (VeskObject* child = model_->GetFirstChild(); child;) {
        VeskObject* next = child->GetNextSibling();
        if (child->GetTypeId() == kTypeSurface)
            delete child;
        child = next;
    }
    camera_->rotoscope = nullptr;
    for (bool antiAliased : {false, true}) {
        EXPECT_TRUE(Render(antiAliased, 0, scratch_ / "without.tga") == missing[antiAliased])
            << antiAliased;
        EXPECT_FALSE(leftOut_) << antiAliased;
    }
}

} // namespace
