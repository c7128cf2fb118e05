// The render panel's arithmetic without its widgets: zoom steps, scaled sizes, scroll bars and
// steps, the presented part of the image, the Status page's values, the Options page's enable
// rules and Browse's names; and the pause a render honours at its abort tests.
#include "render/output/RenderPanelRules.h"
#include "render/RenderPause.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "render/output/ImageWindowLayout.h"
#include "render/output/RenderFileInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

TEST(ImageWindowZoom, StepsLabelsAndEnds) {
    struct Case {
        int zoom, in, out;
        const char* label;
    } cases[] = {
        {1, 2, -2, "1:1"},    {-2, 1, -3, "1:2"},      {2, 3, 1, "2:1"},
        {16, 16, 15, "16:1"}, {-16, -15, -16, "1:16"}, {-3, -2, -4, "1:3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZoomInStep(c.zoom), c.in) << c.zoom;
        EXPECT_EQ(ZoomOutStep(c.zoom), c.out) << c.zoom;
        EXPECT_EQ(ZoomLabel(c.zoom), c.label) << c.zoom;
    }
    // A stored zoom off the steps comes back on them.
    for (auto [stored, held] : {std::pair{0, 1}, {-1, 1}, {40, 16}, {-40, -16}, {5, 5}})
        EXPECT_EQ(HeldZoom(stored), held) << stored;
}

TEST(ImageWindowZoom, ScaledSizes) {
    EXPECT_EQ(ScaledExtent(320, 2), 640);
    EXPECT_EQ(ScaledExtent(240, 2), 480);
    EXPECT_EQ(ScaledExtent(320, -2), 160);
    EXPECT_EQ(ScaledExtent(240, -2), 120);
    EXPECT_EQ(ScaledExtent(321, -2), 160);
    EXPECT_EQ(ScaledExtent(720, 1), 720);
}

TEST(ImageWindowScroll, StepsOfEachRequest) {
    // Client 200 pixels, image 1000 scaled pixels, thumb at 333.
    struct Case {
        int code, position, expected;
    } cases[] = {
        {kImageScrollLineUp, 50, 40},
        {kImageScrollLineDown, 50, 60},
        {kImageScrollPageUp, 500, 299},
        {kImageScrollPageDown, 50, 251},
        {kImageScrollTop, 500, 0},
        {kImageScrollBottom, 5, 999},
        {kImageScrollThumbTrack, 5, 333},
        {kImageScrollThumbPosition, 5, 333},
        {8, 77, 77},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScrolledPosition(c.code, c.position, 333, 200, 1000), c.expected) << c.code;
    EXPECT_EQ(ScrollLimit(1000, 200), 800);
    EXPECT_EQ(ScrollLimit(100, 200), 0);
}

ImageWindowMetrics PanelMetrics() {
    ImageWindowMetrics metrics;
    metrics.marginX = 8;
    metrics.marginY = 6;
    metrics.imageTop = 200;
    metrics.barHeight = 16;
    metrics.barWidth = 16;
    return metrics;
}

TEST(ImageWindowPlacement, BarsWhereTheImageDoesNotFit) {
    struct Case {
        int width, height, zoom, clientWidth, clientHeight;
        bool horizontal, vertical;
    } cases[] = {
        // Fits: no bar.
        {320, 240, 1, 600, 500, false, false},
        // Too wide only.
        {800, 100, 1, 600, 500, true, false},
        // Too tall only, and the vertical bar leaves room for the width.
        {300, 400, 1, 600, 500, false, true},
        // Too tall, and the vertical bar then leaves too little width: both.
        {580, 400, 1, 600, 500, true, true},
        // The zoom counts: 320 x 240 at 2 is 640 x 480.
        {320, 240, 2, 600, 800, true, false},
        {320, 240, -2, 200, 400, false, false},
    };
    for (const Case& c : cases) {
        const ImageWindowPlace place = PlaceImageWindow(c.width, c.height, c.zoom, c.clientWidth,
                                                        c.clientHeight, PanelMetrics());
        EXPECT_EQ(place.horizontalBar, c.horizontal) << c.width << "x" << c.height;
        EXPECT_EQ(place.verticalBar, c.vertical) << c.width << "x" << c.height;
        EXPECT_GE(place.left, 8);
        EXPECT_LE(place.right, c.clientWidth - 8);
        EXPECT_EQ(place.top, 206);
        EXPECT_LE(place.bottom, c.clientHeight - 6);
    }
    // Centred when it fits: 322 wide with its border in 600.
    const ImageWindowPlace centred = PlaceImageWindow(320, 240, 1, 600, 500, PanelMetrics());
    EXPECT_EQ(centred.left, 300 - 161);
    // The whole image and its border: 322 pixels.
    EXPECT_EQ(centred.Width(), 322);
    EXPECT_EQ(centred.scaledWidth, 320);
}

TEST(ImageWindowPlacement, PanelGrowsToTheImageAndShrinksToItsMinimum) {
    PanelFit fit;
    fit.minimumWidth = 500;
    fit.minimumHeight = 250;
    int width = 0, height = 0;
    FitPanelToImage(true, 720, 486, 1, PanelMetrics(), fit, width, height);
    EXPECT_EQ(width, 2 + 720 + 16);
    EXPECT_EQ(height, 2 + 486 + 12 + 200);
    FitPanelToImage(true, 80, 60, 1, PanelMetrics(), fit, width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 2 + 60 + 12 + 200);
    FitPanelToImage(false, 720, 486, 1, PanelMetrics(), fit, width, height);
    EXPECT_EQ(width, 500);
    EXPECT_EQ(height, 250);
}

TEST(ImageWindowPresent, SourceOfTheShownPartClippedToTheImage) {
    struct Case {
        int horizontal, vertical, zoom, clientWidth, clientHeight, imageWidth, imageHeight;
        ImageRect source, destination;
    } cases[] = {
        // Zoom 1 at the origin, the window smaller than the image.
        {0, 0, 1, 300, 200, 640, 480, {0, 0, 300, 200}, {0, 0, 300, 200}},
        // Zoom 2 scrolled: positions are window pixels, the source half of them.
        {100, 40, 2, 300, 200, 640, 480, {50, 20, 200, 120}, {0, 0, 300, 200}},
        // Zoom -2: every second pixel.
        {10, 0, -2, 300, 200, 1920, 1080, {20, 0, 620, 400}, {0, 0, 300, 200}},
        // The window larger than the image: the source stops at its edge, the destination
        // shrinks to match.
        {0, 0, 1, 400, 300, 320, 240, {0, 0, 320, 240}, {0, 0, 320, 240}},
        {0, 0, 2, 700, 500, 320, 240, {0, 0, 320, 240}, {0, 0, 640, 480}},
        {0, 0, -2, 1280, 800, 1920, 1080, {0, 0, 1920, 1080}, {0, 0, 960, 540}},
        // Nothing of the image in view.
        {700, 0, 1, 100, 100, 640, 480, {}, {}},
    };
    for (const Case& c : cases) {
        const ImagePresent part = PresentedPart(c.horizontal, c.vertical, c.zoom, c.clientWidth,
                                                c.clientHeight, c.imageWidth, c.imageHeight);
        EXPECT_EQ(part.source, c.source) << c.horizontal << "," << c.vertical << " at " << c.zoom;
        EXPECT_EQ(part.destination, c.destination)
            << c.horizontal << "," << c.vertical << " at " << c.zoom;
    }
}

TEST(RenderStatusValues, RefreshAtChosenClocks) {
    RenderStatistics::Counts counts;
    counts.renderStart = 10;
    counts.frameStart = 70;
    counts.average = 30;
    counts.framesDone = 2;
    counts.framesInRange = 30;
    const RenderStatusValues mid = StatusValuesAt(75.4, counts, 3, 0);
    EXPECT_EQ(mid.currentFrame, "3");
    EXPECT_EQ(mid.currentTime, " 0:00:05");
    EXPECT_EQ(mid.averageTime, " 0:00:30");
    EXPECT_EQ(mid.elapsedTime, " 0:01:05");
    // 30 x 65.4 / 2 - 65.4 = 915.6 seconds.
    EXPECT_EQ(mid.estimatedLeft, " 0:15:15");
    EXPECT_EQ(mid.framePercent, 0);
    EXPECT_EQ(mid.rangePercent, 7);

    // Just after Start: nothing done, no estimate.
    RenderStatistics::Counts fresh;
    fresh.renderStart = 10;
    fresh.frameStart = 10;
    fresh.framesInRange = 6;
    const RenderStatusValues start = StatusValuesAt(10.2, fresh, 1.5f, 0);
    EXPECT_EQ(start.currentFrame, "1.5");
    EXPECT_EQ(start.currentTime, "- - : - - : - -");
    EXPECT_EQ(start.averageTime, "- - : - - : - -");
    EXPECT_EQ(start.estimatedLeft, "- - : - - : - -");
    EXPECT_EQ(start.rangePercent, 0);

    // Five frames of a fifth of a second each: an average that rounds to no second reads as
    // dashes, as every zero time does; the clock stands still while the Stop question is open.
    RenderStatistics::Counts quick;
    quick.renderStart = 10;
    quick.frameStart = 11;
    quick.average = 0.2;
    quick.framesDone = 5;
    quick.framesInRange = 30;
    const RenderStatusValues fast = StatusValuesAt(11.05, quick, 6, 0);
    EXPECT_EQ(fast.averageTime, "- - : - - : - -");
    EXPECT_EQ(fast.estimatedLeft, " 0:00:05"); // 30 x 1.05 / 5 - 1.05
    quick.paused = true;
    quick.pausedAt = 11.05;
    EXPECT_EQ(StatusValuesAt(71.05, quick, 6, 0).elapsedTime, fast.elapsedTime);
    EXPECT_EQ(StatusValuesAt(71.05, quick, 6, 0).estimatedLeft, fast.estimatedLeft);

    // Once the render is over, stopped part way too, nothing is left to estimate.
    counts.ended = true;
    EXPECT_EQ(StatusValuesAt(75.4, counts, 3, 0).estimatedLeft, "- - : - - : - -");
    EXPECT_EQ(StatusValuesAt(75.4, counts, 3, 0).elapsedTime, mid.elapsedTime);

    // Every frame done; a range of no frames shows 0.
    fresh.framesDone = 6;
    EXPECT_EQ(StatusValuesAt(20, fresh, 6, 0).rangePercent, 100);
    EXPECT_EQ(StatusValuesAt(20, fresh, 6, 0.5f).framePercent, 50);
    fresh.framesInRange = 0;
    EXPECT_EQ(StatusValuesAt(20, fresh, 6, 0).rangePercent, 0);
}

TEST(RenderPanelOptions, EnableMatrixOfEachQuality) {
    struct Case {
        const char* quality;
        bool wireframe, shaded, final, isDefault;
        QualityEnables expected; // bones, cps, dither, aa, reflections, shadows, streak, flat
    } cases[] = {
        {"Default",
         false,
         false,
         false,
         true,
         {true, true, false, false, false, false, false, false}},
        {"Wireframe",
         true,
         false,
         false,
         false,
         {true, true, false, false, false, false, false, false}},
        {"Quick Shaded",
         false,
         true,
         false,
         false,
         {true, false, false, false, false, false, false, true}},
        {"Quick w/ Wire",
         true,
         true,
         false,
         false,
         {true, true, false, false, false, false, false, true}},
        {"Final", false, false, true, false, {false, false, true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        const QualityEnables got = EnablesForQuality(c.wireframe, c.shaded, c.final, c.isDefault);
        const QualityEnables& e = c.expected;
        EXPECT_EQ(got.bones, e.bones) << c.quality;
        EXPECT_EQ(got.controlPoints, e.controlPoints) << c.quality;
        EXPECT_EQ(got.dither, e.dither) << c.quality;
        EXPECT_EQ(got.antiAlias, e.antiAlias) << c.quality;
        EXPECT_EQ(got.reflections, e.reflections) << c.quality;
        EXPECT_EQ(got.shadows, e.shadows) << c.quality;
        EXPECT_EQ(got.streakBlur, e.streakBlur) << c.quality;
        EXPECT_EQ(got.flatShaded, e.flatShaded) << c.quality;
    }
    EXPECT_FALSE(ShutterEnabled(0));
    EXPECT_TRUE(ShutterEnabled(1));
    EXPECT_TRUE(ShutterEnabled(2));
    EXPECT_FALSE(StrobePassesEnabled(1));
    EXPECT_TRUE(StrobePassesEnabled(2));
    EXPECT_EQ(ShutterPresetDegrees(2), 270);
    EXPECT_EQ(ShutterPresetDegrees(4), -1);
}

TEST(RenderPanelOutput, BrowseNamesAndFormats) {
    struct Case {
        const char* fileName;
        const char* defaultExtension;
    } defaults[] = {
        {"/tmp/Shot.tga", "tga"},
        {"/tmp/Walk.avi", "avi"},
        {"/tmp/Walk", "tga"},
        // A dot in a folder's name is no extension.
        {"/tmp/my.renders/Walk", "tga"},
        {"C:\\my.renders\\Walk.Avi", "Avi"},
    };
    for (const Case& c : defaults)
        EXPECT_STREQ(DefaultImageExtension(c.fileName).CStr(), c.defaultExtension) << c.fileName;
    EXPECT_STREQ(NameWithFilterExtension("/tmp/Walk", "avi").CStr(), "/tmp/Walk.avi");
    EXPECT_STREQ(NameWithFilterExtension("/tmp/Walk.tga", "avi").CStr(), "/tmp/Walk.avi");
    EXPECT_STREQ(NameWithFilterExtension("/a.b/Walk", "tga").CStr(), "/a.b/Walk.tga");

    struct Format {
        const char* extension;
        int current, format;
    } formats[] = {
        {"tga", 1, kRenderFileTarga},
        {"TGA", 1, kRenderFileTarga},
        {"avi", 0, kRenderFileAvi},
        {"Mov", 0, kRenderFileMov},
        {"png", 1, 1},
        {"", 0, 0},
    };
    for (const Format& f : formats)
        EXPECT_EQ(FormatOfExtension(f.extension, f.current), f.format) << f.extension;

    ResolutionPreset d1{};
    ASSERT_TRUE(FindResolutionPreset(4, d1));
    EXPECT_EQ(d1.width, 720);
    EXPECT_EQ(d1.height, 486);
    EXPECT_FLOAT_EQ(d1.aspect, 0.909f);
    EXPECT_FALSE(FindResolutionPreset(6, d1));
    float gamma = 0;
    ASSERT_TRUE(FindGammaPreset(2, gamma));
    EXPECT_FLOAT_EQ(gamma, 2.2f);
    EXPECT_FALSE(FindGammaPreset(3, gamma));
}

// A render thread's abort tests hold while a pause is asked for and answer the abort bit as it
// stands when released.
TEST(RenderPauseGate, AbortTestsHoldUntilReleased) {
    ChorRenderInfo context;
    RenderPause pause;
    context.pause = &pause;
    ChorRenderInfo shadow;
    shadow.abortSource = &context;

    for (bool abortWhilePaused : {false, true}) {
        context.ClearFlags(kRenderAbort);
        pause.Request();
        std::atomic<int> answers{0};
        std::atomic<bool> aborted{false};
        std::thread worker([&] {
            aborted = context.IsAborted();
            ++answers;
            aborted = shadow.IsAborted() || aborted;
            ++answers;
        });
        while (pause.Holding() == 0)
            std::this_thread::yield();
        EXPECT_EQ(answers.load(), 0);
        if (abortWhilePaused)
            context.SetFlags(kRenderAbort);
        pause.Release();
        worker.join();
        EXPECT_EQ(answers.load(), 2);
        EXPECT_EQ(aborted.load(), abortWhilePaused);
    }
}

} // namespace
