// The progressive preview: its passes trace every pixel of the clip rectangle once and leave
// each painted in its own colour, its abort test and failed traces, the background and camera
// image behind what lets light through, the preview context's window pixels, and a preview
// run by the scene driver.
#include "PreviewTestSupport.h"
#include "SceneTestSupport.h"

#include "choreography/Camera.h"
#include "images/ImageBuffer.h"
#include "images/Rotoscope.h"
#include "render/TessellationContext.h"
#include "render/final/ProgressivePreview.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Clip rectangles are painted into a small memory window by PaintProgressivePasses, with a lambda
// in place of the ray tracer, and the window is then read back pixel by pixel. The lambda sets
// colour and transmission and answers a distance, or a negative number for failure; the passes
// answer 0 when finished, 2 when aborted and 3 when a trace failed. Other tests call the window
// and image origin methods of the preview context directly. The last one goes through the scene
// driver with a real model, so there the colours come from real rendering.
constexpr int kWindowSize = 24;

// A preview context painting into a memory window, its centre at (10, 9), clip (left, top) to
// (right, bottom).
struct PreviewView {
    // The clip edges are inclusive, so equal left and right mean one column. The view keeps the
    // address of the window in this same object, so a copy of a PreviewView would still paint into
    // the window of the first.
    PreviewView(int left, int top, int right, int bottom) : view(kDocumentModel) {
        view.windowCenterX = 10;
        view.windowCenterY = 9;
        view.clipLeft = std::int16_t(left);
        view.clipTop = std::int16_t(top);
        view.clipRight = std::int16_t(right);
        view.clipBottom = std::int16_t(bottom);
        view.previewWindow = &window;
    }
    MemoryWindow window{kWindowSize, kWindowSize};
    BoundQualityRenderInfo view;
};

// 0x00RRGGBB from bytes.
std::uint32_t Packed(int red, int green, int blue) {
    // Each argument must lie in 0 to 255, or it would spill into the next channel. The top byte
    // stays 0, so no packed colour equals kUnpainted.
    return std::uint32_t(red) << 16 | std::uint32_t(green) << 8 | std::uint32_t(blue);
}

TEST(ProgressivePreview, TracesEveryClipPixelOnceAndPaintsEachInItsOwnColour) {
    struct Case {
        const char* name;
        int left, top, right, bottom;
        float panX, panY;
    };
    // The second clip lies wholly left of and below the centre (10, 9), so its sample offsets run
    // from -8 to -4 across and from -6 to -4 up. The third runs from -3 to 4 both ways, which
    // covers both signs and zero.
    const Case cases[] = {
        {"one pixel", 10, 9, 10, 9, 0, 0},
        {"5 x 3 off the centre", 2, 13, 6, 15, 0, 0},
        {"8 x 8 across the centre, panned", 7, 5, 14, 12, 0.5f, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewView preview(c.left, c.top, c.right, c.bottom);
        BoundQualityRenderInfo& view = preview.view;
        view.panX = c.panX;
        view.panY = c.panY;
        view.aspect = 0.5f;
        view.SetScale(4);
        TessellationContext context(view);
        std::vector<int> traces(kWindowSize * kWindowSize, 0);
        auto trace = [&](float x, float y, Vec3& color, float& transmission) {
            const int sampleX = context.rayQuery.samplePixelX;
            const int sampleY = context.rayQuery.samplePixelY;
            // The pan is taken off in pixels: horizontally pan times scale 4, vertically pan times
            // scale times aspect, 4 * 0.5 = 2. For the panned case x is sampleX - 2 and y is
            // sampleY + 0.5.
            EXPECT_FLOAT_EQ(x, float(sampleX) - c.panX * 4);
            EXPECT_FLOAT_EQ(y, float(sampleY) - c.panY * 2);
            const int windowX = view.windowCenterX + sampleX;
            // Sample rows count upwards from the centre while window rows count downwards, hence
            // the minus: sampleY 4 is window row 5.
            const int windowY = view.windowCenterY - sampleY;
            ++traces[std::size_t(windowY * kWindowSize + windowX)];
            // Half a level up, so that truncation gives the coordinates back.
            color = Vec3(float(windowX) + 0.5f, float(windowY) + 0.5f, 7.5f) * (1 / 255.0f);
            transmission = 0;
            return 1.0f;
        };
        EXPECT_EQ(PaintProgressivePasses(context, trace), 0);
        for (int y = 0; y < kWindowSize; ++y) {
            for (int x = 0; x < kWindowSize; ++x) {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                // Pixels outside the clip must stay at 0 and those inside must reach exactly 1, so
                // both a repeated trace in a later pass and a skipped pixel show up here.
                EXPECT_EQ(traces[std::size_t(y * kWindowSize + x)], inside ? 1 : 0)
                    << "at " << x << ", " << y;
                if (inside) {
                    // Colours are held blue, green, red, so the column comes back as blue and the
                    // row as green. Window pixel (9, 6) is traced as blue 9.5 / 255, which scales
                    // to 9.5 and truncates to 9. A colour left over from a neighbour's coarser
                    // block would carry the wrong coordinates.
                    EXPECT_EQ(preview.window.At(x, y), Packed(7, y, x)) << "at " << x << ", " << y;
                }
            }
        }
    }
}

// The single sample is painted as a block whose top left corner is the pixel itself, from (3, 4)
// up to but not including (7, 8). The block is not cut to the clip, and as no other pixel is left
// to trace, no pixel call follows.
TEST(ProgressivePreview, AOnePixelClipIsOneFourByFourBlock) {
    PreviewView preview(3, 4, 3, 4);
    TessellationContext context(preview.view);
    auto trace = [](float, float, Vec3& color, float& transmission) {
        color = Vec3(1, 1, 1);
        transmission = 0;
        return 1.0f;
    };
    EXPECT_EQ(PaintProgressivePasses(context, trace), 0);
    EXPECT_EQ(preview.window.pixelCalls, 0);
    ASSERT_EQ(preview.window.blocks.size(), 1u);
    const WindowRect& block = preview.window.blocks[0];
    EXPECT_EQ(block.left, 3);
    EXPECT_EQ(block.top, 4);
    EXPECT_EQ(block.right, 7);
    EXPECT_EQ(block.bottom, 8);
}

TEST(ProgressivePreview, AnAbortIsSeenWithinThreeSamplesAndAFailedTraceAnswersThree) {
    struct Case {
        const char* name;
        int stopAt; // the trace that sets the abort bit or fails
        bool fails;
        int answer;
        int leastTraces, mostTraces;
    };
    // The upper bound is the aborting trace plus two, because up to two more samples may pass
    // before the abort bit is looked at again. A failed trace leaves no such slack: both bounds
    // equal its own number.
    const Case cases[] = {
        {"aborted before the first sample", 0, false, 2, 0, 0},
        {"aborted in the first trace", 1, false, 2, 1, 3},
        {"aborted in the second trace", 2, false, 2, 2, 4},
        {"aborted in the third trace", 3, false, 2, 3, 5},
        {"aborted in pass 3", 40, false, 2, 40, 42},
        {"the first trace fails", 1, true, 3, 1, 1},
        {"a trace in pass 4 fails", 50, true, 3, 50, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewView preview(0, 0, 7, 7);
        if (c.stopAt == 0)
            preview.view.SetFlags(kRenderAbort);
        TessellationContext context(preview.view);
        int traces = 0;
        auto trace = [&](float, float, Vec3& color, float& transmission) {
            color = Vec3(0, 0, 0);
            transmission = 0;
            // Counting starts at 1, so a stopAt of 0 never matches and that case rests on the flag
            // set beforehand.
            if (++traces != c.stopAt)
                return 1.0f;
            if (c.fails)
                return -1.0f;
            // The aborting trace still answers a good distance, so that the flag alone can end the
            // passes with 2 and not with 3.
            preview.view.SetFlags(kRenderAbort);
            return 1.0f;
        };
        EXPECT_EQ(PaintProgressivePasses(context, trace), c.answer);
        EXPECT_GE(traces, c.leastTraces);
        EXPECT_LE(traces, c.mostTraces);
    }
}

// An 8 x 2 camera image, its left half one colour, its right half another, placed over window
// columns 4 to 19 and rows 6 to 9.
struct CameraImage {
    static constexpr std::uint32_t kLeft = 0xFF204080u;  // 0xAABBGGRR
    static constexpr std::uint32_t kRight = 0xFF10F030u; // 0xAABBGGRR
    CameraImage() {
        EXPECT_TRUE(image.Allocate(8, 2, 4, nullptr));
        image.frame = -1;
        // Channel c takes byte c of the constant, lowest first, so red is channel 0 and opacity
        // channel 3. The left half therefore has red 0x80, green 0x40 and blue 0x20.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 8; ++x)
                for (int c = 0; c < 4; ++c)
                    image.Row(y, c)[x] = std::uint8_t((x < 4 ? kLeft : kRight) >> (8 * c));
        rotoscope.image = &image;
        // The values are width, height, left and top. Each image pixel covers 2 x 2 window pixels,
        // so window column 5 falls on image column 0 and column 18 on image column 7; the colours
        // change at window column 12.
        rotoscope.screenRect = {16, 4, 4, 6};
        camera.rotoscope = &rotoscope;
    }
    // The pointers lead to members of this same object, not to memory that the camera or rotoscope
    // was given to keep, so they are taken back before the members are destroyed.
    ~CameraImage() {
        camera.rotoscope = nullptr;
        rotoscope.image = nullptr;
    }
    ImageBuffer image;
    Rotoscope rotoscope;
    Camera camera;
};

TEST(ProgressivePreview, WhatLetsLightThroughShowsTheBackgroundOrTheCameraImage) {
    const std::uint32_t background = Packed(102, 51, 204);
    const std::uint32_t surface = Packed(153, 107, 51);
    const std::uint32_t left = Packed(0x80, 0x40, 0x20);
    const std::uint32_t right = Packed(0x30, 0xF0, 0x10);
    struct Case {
        const char* name;
        bool withCamera;
        int x, y; // window pixel
        float transmission;
        std::uint32_t shown;
    };
    // A half clear pixel is the mean of the surface and what lies behind it, truncated. Over the
    // background, red is (153 + 102) / 2 = 127.5, shown as 127. Over the image's left half, red is
    // (153 + 128) / 2 = 140.5, shown as 140, and blue is (51 + 32) / 2 = 41.5, shown as 41.
    const Case cases[] = {
        {"opaque", false, 8, 8, 0, surface},
        {"clear, no camera", false, 8, 8, 1, background},
        {"half clear, no camera", false, 8, 8, 0.5f, Packed(127, 79, 127)},
        {"opaque over the camera image", true, 5, 7, 0, surface},
        {"clear over the image's left half", true, 5, 7, 1, left},
        {"clear over the image's right half", true, 18, 8, 1, right},
        {"clear beside the image", true, 2, 7, 1, background},
        {"half clear over the image's left half", true, 5, 7, 0.5f, Packed(140, 85, 41)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewView preview(c.x, c.y, c.x, c.y);
        BoundQualityRenderInfo& view = preview.view;
        view.backgroundFloats[0] = 0.8f; // blue
        view.backgroundFloats[1] = 0.2f;
        view.backgroundFloats[2] = 0.4f;
        CameraImage image;
        if (c.withCamera)
            view.camera = &image.camera;
        TessellationContext context(view);
        auto trace = [&](float, float, Vec3& color, float& transmission) {
            color = Vec3(0.2f, 0.42f, 0.6f);
            transmission = c.transmission;
            return c.transmission == 1 ? 1e8f : 1.0f;
        };
        EXPECT_EQ(PaintProgressivePasses(context, trace), 0);
        EXPECT_EQ(preview.window.At(c.x, c.y), c.shown);
        // The camera image is declared after the preview and so is destroyed first; without this
        // the view would outlive the camera it points to.
        view.camera = nullptr;
    }
}

TEST(ProgressivePreview, WindowPixelsAndBlocksLieAroundTheCentreWithTruncatedColours) {
    PreviewView preview(0, 0, 0, 0);
    const BoundQualityRenderInfo& view = preview.view;
    struct Case {
        const char* name;
        Vec3 color; // blue, green, red
        std::uint32_t packed;
    };
    // Colours here are already on the 0 to 255 scale, unlike the 0 to 1 colours that a trace
    // gives.
    const Case cases[] = {
        {"in range, truncated", Vec3(12.9f, 0.5f, 254.99f), Packed(254, 0, 12)},
        {"out of range, clamped", Vec3(-3, 300, 255), Packed(255, 255, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.SetWindowPixel(c.color, 3, 2);
        // Offset (3, 2) from the centre (10, 9) is column 10 + 3 and row 9 - 2.
        EXPECT_EQ(preview.window.At(13, 7), c.packed);
        // The offsets name the block's top left pixel, here (0, 0), and the size 2 covers columns
        // and rows 0 and 1, so (2, 2) must stay unpainted.
        view.FillWindowBlock(-10, 9, 2, c.color);
        EXPECT_EQ(preview.window.At(0, 0), c.packed);
        EXPECT_EQ(preview.window.At(1, 1), c.packed);
        EXPECT_EQ(preview.window.At(2, 2), kUnpainted);
    }
    // No window is set here, and both calls must simply return without painting.
    BoundQualityRenderInfo windowless(kDocumentModel);
    windowless.SetWindowPixel(Vec3(1, 1, 1), 0, 0);
    windowless.FillWindowBlock(0, 0, 4, Vec3(1, 1, 1));
}

TEST(ProgressivePreview, TheCameraImageOriginIsTheProjectionCentreMovedByTheImageOffset) {
    struct Case {
        float panX, panY, scale;
        std::uint16_t offset;
        float x, y;
    };
    // In the second case x is 100 + 2 * 10 + 5 = 125 and y is 60 - 3 * 10 + 5 = 35. The aspect of
    // 2 set below does not enter into the expected y.
    const Case cases[] = {
        {0, 0, 1, 5, 105, 65},
        {2, 3, 10, 5, 125, 35},
        {-1.5f, -0.5f, 4, 0, 94, 62},
    };
    for (const Case& c : cases) {
        BoundQualityRenderInfo view(kDocumentModel);
        view.windowCenterX = 100;
        view.windowCenterY = 60;
        view.panX = c.panX;
        view.panY = c.panY;
        view.aspect = 2;
        view.SetScale(c.scale);
        view.imageOffset = c.offset;
        float x = 0, y = 0;
        view.GetImageOrigin(x, y);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_FLOAT_EQ(y, c.y);
    }
}

// A model view's region render on a background of its own.
class RegionPreview : public BoundQualityRenderInfo {
public:
    RegionPreview() : BoundQualityRenderInfo(kDocumentModel) {}
    ColorBytes GetBackgroundColor() const override { return {40, 80, 120, 0}; }
};

class PreviewThroughTheDriver : public ModelFileTest {
protected:
    void SetUp() override {
        ModelFileTest::SetUp();
        scene_ = Chor::ChorWithFlag(false);
        ASSERT_TRUE(scene_);
    }
    void TearDown() override {
        // The scene goes before the base fixture is torn down, since the figure placed in it is
        // made from a model loaded through that fixture.
        delete scene_;
        ModelFileTest::TearDown();
    }
    Chor* scene_ = nullptr;
    TestRenderHost host_;
};

TEST_F(PreviewThroughTheDriver, PaintsTheWholeClipWithoutTheFrameBuffer) {
    FigureCache* model =
        Load(WriteScratch("model.mdl", ReadWholeFile(TestDataPath("render/TwoCurvedPatches.mdl"))));
    ASSERT_TRUE(model);
    Figure::FigureFromCache(model, scene_, true);
    constexpr int kSize = 40;
    MemoryWindow window(kSize, kSize);
    RegionPreview view;
    SetUpParallelView(view, kSize, 8);
    view.sceneRoot = scene_;
    view.previewWindow = &window;
    view.SetFlags(kRenderFinal | kRenderProgressive);

    EXPECT_EQ(view.Render(nullptr, 1, RenderKind::kWhole), 1);
    const std::uint32_t background = Packed(40, 80, 120);
    // The corners must show the overridden background and the middle must not, so the model has to
    // cover the centre and leave the corners free.
    EXPECT_EQ(window.At(0, 0), background);
    EXPECT_EQ(window.At(kSize - 1, kSize - 1), background);
    const std::uint32_t centre = window.At(kSize / 2, kSize / 2);
    EXPECT_NE(centre, background);
    EXPECT_NE(centre, kUnpainted);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            EXPECT_NE(window.At(x, y), kUnpainted) << "at " << x << ", " << y;
    // A width of 0 shows that the frame buffer was never given a region: the preview went straight
    // to the window. The busy flag must also be down again once Render returns.
    EXPECT_EQ(view.frameBuffer.Width(), 0);
    EXPECT_FALSE(view.HasFlag(kRenderBusy));
}

} // namespace
