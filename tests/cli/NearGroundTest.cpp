// A flat ground thousands of times wider than the camera is high, and a crate on a thin slab
// seen from below, rendered by vesk-render through tables of cameras that the choreography keys
// frame by frame. Each picture is judged against the test's own geometry: the camera rays met
// with the ground, and the ground's edges cut at the near plane and projected.
#include "IndependentReaders.h"
#include "NearGroundScene.h"
#include "RendererRun.h"

#include "TestSupport.h"
#include "foundation/Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

Vec3 RayThrough(const CameraAxes& axes, float x, float y) {
    return axes.forward * axes.focalDepth + axes.right * ((x - kNearWidth / 2.0f) / kNearScale) +
           axes.up * ((kNearHeight / 2.0f - y) / kNearScale);
}

// What a pixel must show, from the rays through the 4 x 4 window points one pixel around it and
// beyond: ground where they all meet the ground past the near plane, background where none
// meets it at all.
enum class GroundPixel { kUnsure, kGround, kBackground };

GroundPixel ExpectedGround(const CameraAxes& axes, float reach, int x, int y) {
    int ground = 0, none = 0;
    for (int j = -1; j <= 2; ++j)
        for (int i = -1; i <= 2; ++i) {
            const Vec3 direction = RayThrough(axes, float(x + i), float(y + j));
            const float along = direction.y < 0 ? -axes.eye.y / direction.y : -1;
            const Vec3 hit = axes.eye + direction * along;
            const bool onGround = along > 0 && std::fabs(hit.x) < reach && std::fabs(hit.z) < reach;
            if (!onGround)
                ++none;
            // A little past the near plane, for the sliver at the eye that is never drawn.
            else if ((hit - axes.eye).Dot(axes.forward) > kNearDepth * 1.02f)
                ++ground;
        }
    return ground == 16 ? GroundPixel::kGround
                        : (none == 16 ? GroundPixel::kBackground : GroundPixel::kUnsure);
}

// The sum of a pixel's red, green and blue bytes.
int PixelSum(const RgbPicture& picture, int x, int y) {
    const std::size_t at = (std::size_t(y) * picture.width + x) * 3;
    return static_cast<unsigned char>(picture.rgb[at]) +
           static_cast<unsigned char>(picture.rgb[at + 1]) +
           static_cast<unsigned char>(picture.rgb[at + 2]);
}

class NearGround : public ::testing::Test {
protected:
    // Every frame of the choreography rendered at the quality; empty when the run failed.
    std::vector<RgbPicture> RenderFrames(const std::string& chor, int frames,
                                         const std::string& quality) {
        WriteWholeFile(scratch_ / "Near.prj", kNearProject);
        WriteWholeFile(scratch_ / "Ground.mdl", kUnitGround);
        WriteWholeFile(scratch_ / "Near.cho", chor);
        const std::string name = "near" + quality;
        const RendererResult result = RunRenderer(
            {"--width", std::to_string(kNearWidth), "--height", std::to_string(kNearHeight),
             "--end", std::to_string(frames), "--quality", quality, "--no-dither", "--no-shadows",
             "--output", (scratch_ / (name + ".tga")).string(), (scratch_ / "Near.prj").string()});
        EXPECT_EQ(result.status, 0) << result.AllLines();
        std::vector<RgbPicture> pictures;
        for (int frame = 1; frame <= frames; ++frame) {
            RgbPicture picture =
                DecodeTargaWithTgatoppm(scratch_ / (name + std::to_string(frame) + ".tga"));
            if (picture.width != kNearWidth || picture.height != kNearHeight) {
                ADD_FAILURE() << "frame " << frame << " unreadable";
                return {};
            }
            pictures.push_back(std::move(picture));
        }
        return pictures;
    }

    ScratchFolder scratch_;
};

TEST_F(NearGround, EveryPixelWhoseRaysMeetTheGroundShowsItAtFinalAndQuickQuality) {
    std::string chor;
    const std::vector<GroundFrame> frames = GroundTable(chor);
    for (const char* quality : {"final", "quick"}) {
        SCOPED_TRACE(quality);
        const std::vector<RgbPicture> pictures =
            RenderFrames(chor, static_cast<int>(frames.size()), quality);
        ASSERT_EQ(pictures.size(), frames.size());
        int wrongFrames = 0;
        for (std::size_t f = 0; f < frames.size(); ++f) {
            int lost = 0, stray = 0, ground = 0;
            for (int y = 0; y < kNearHeight; ++y)
                for (int x = 0; x < kNearWidth; ++x) {
                    const GroundPixel expected =
                        ExpectedGround(frames[f].axes, frames[f].reach, x, y);
                    const bool drawn = PixelSum(pictures[f], x, y) != 0;
                    if (expected == GroundPixel::kGround)
                        ++ground, lost += !drawn;
                    else if (expected == GroundPixel::kBackground)
                        stray += drawn;
                }
            if ((lost || stray) && ++wrongFrames <= 5)
                ADD_FAILURE() << "frame " << f + 1 << " (" << frames[f].label << "): " << lost
                              << " of " << ground << " ground pixels show the background, " << stray
                              << " pixels off the ground are drawn";
        }
        EXPECT_EQ(wrongFrames, 0);
    }
}

// ---- the wireframe

TEST_F(NearGround, TheWireframeDrawsOnlyTheEdgesInFrontOfTheEye) {
    std::string chor;
    const std::vector<GroundFrame> frames = GroundTable(chor);
    const std::vector<RgbPicture> pictures =
        RenderFrames(chor, static_cast<int>(frames.size()), "wireframe");
    ASSERT_EQ(pictures.size(), frames.size());
    int wrongFrames = 0, lit = 0;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        const auto edges = VisibleEdges(frames[f].axes, frames[f].reach);
        int astray = 0;
        std::string first;
        for (int y = 0; y < kNearHeight; ++y)
            for (int x = 0; x < kNearWidth; ++x) {
                if (PixelSum(pictures[f], x, y) == 0)
                    continue;
                ++lit;
                const bool nearAnEdge = std::any_of(edges.begin(), edges.end(), [&](auto& e) {
                    return DistanceToSegment(x, y, e) <= 2;
                });
                if (!nearAnEdge && astray++ == 0)
                    first = std::to_string(x) + ", " + std::to_string(y);
            }
        if (astray && ++wrongFrames <= 5)
            ADD_FAILURE() << "frame " << f + 1 << " (" << frames[f].label << "): " << astray
                          << " lit pixels lie off every edge in front of the eye, first at "
                          << first;
    }
    EXPECT_EQ(wrongFrames, 0);
    // The level cameras over the nearer edge see the far edge on the horizon.
    EXPECT_GT(lit, 0);
}

// ---- a crate on a thin slab, seen from below

// More red than green and blue in a pixel than rounding gives a grey one.
constexpr int kCrateTint = 3;

TEST_F(NearGround, ASlabHidesTheCrateOnItFromBelowAtQuickAndFinalQuality) {
    const std::string box = ReadWholeFile(ExamplePath("Box.mdl"));
    WriteWholeFile(scratch_ / "Box.mdl", box);
    std::string crate = box;
    const std::size_t diffuse = crate.find("DiffuseColor=1 1 1");
    ASSERT_NE(diffuse, std::string::npos);
    crate.replace(diffuse, 18, "DiffuseColor=1 0 0");
    WriteWholeFile(scratch_ / "Crate.mdl", crate);

    // The example box is 10 units on a side: the slab 10000 x 0.1 x 10000 with its top at
    // y = 0, the crate 200 units on a side standing on it 2000 units ahead.
    const Vec3 crateCentre(0, 100, -1900);
    const std::vector<Vec3> eyes = {
        {0, -2, -1500}, {0, -30, -1500}, {150, -5, -1700}, {0, -0.5f, -1000}, {-400, -60, -2300}};
    std::vector<Vec3> aims;
    for (const Vec3& eye : eyes) {
        // Aimed at the crate's bottom, where its edge meets the slab.
        Vec3 aim = Vec3(crateCentre.x, 0, crateCentre.z) - eye;
        aim.Normalize();
        aims.push_back(aim);
    }
    const std::vector<float> focals(eyes.size(), 50);
    const int frames = static_cast<int>(eyes.size());
    const std::string chor = "[CHORFILE]\nFrames=" + std::to_string(frames) + "\n" +
                             FigureOf("Slab", "Box.mdl", frames,
                                      {{"X-Translate", {-5000}},
                                       {"Y-Translate", {-0.1f}},
                                       {"Z-Translate", {-5000}},
                                       {"X-Scale", {100000}},
                                       {"Y-Scale", {1}},
                                       {"Z-Scale", {100000}}}) +
                             FigureOf("Crate", "Crate.mdl", frames,
                                      {{"X-Translate", {-100}},
                                       {"Z-Translate", {-2000}},
                                       {"X-Scale", {2000}},
                                       {"Y-Scale", {2000}},
                                       {"Z-Scale", {2000}}}) +
                             CameraOf(frames, CameraKeys(eyes, aims, focals)) + "[ENDCHORFILE]\n";
    for (const char* quality : {"quick", "final"}) {
        SCOPED_TRACE(quality);
        const std::vector<RgbPicture> pictures = RenderFrames(chor, frames, quality);
        ASSERT_EQ(static_cast<int>(pictures.size()), frames);
        for (int f = 0; f < frames; ++f) {
            // The slab is grey: any red above its green and blue is the crate's.
            int tinted = 0, slab = 0, reddest = 0;
            for (int y = 0; y < kNearHeight; ++y)
                for (int x = 0; x < kNearWidth; ++x) {
                    const std::size_t at = (std::size_t(y) * kNearWidth + x) * 3;
                    const int r = static_cast<unsigned char>(pictures[f].rgb[at]),
                              g = static_cast<unsigned char>(pictures[f].rgb[at + 1]),
                              b = static_cast<unsigned char>(pictures[f].rgb[at + 2]);
                    const int red = r - std::max(g, b);
                    tinted += red > kCrateTint;
                    reddest = std::max(reddest, red);
                    slab += r + g + b != 0;
                }
            EXPECT_EQ(tinted, 0) << "frame " << f + 1 << ", red up to " << reddest
                                 << " above green and blue";
            // The slab fills the part of the picture above its horizon, the crate's foot in
            // the middle of it.
            EXPECT_GT(slab, kNearWidth * kNearHeight / 3) << "frame " << f + 1;
        }
    }
}

} // namespace
