// The choreography view through the camera, in wireframe, over a flat ground thousands of times
// wider than the camera is high (tests/support/NearGroundScene.h): every line it draws lies
// along an edge of the ground cut at the near plane and projected by the test.
#include "NearGroundScene.h"
#include "TestSupport.h"
#include "ViewDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace {

TEST(NearGroundView, TheCameraViewDrawsOnlyTheEdgesInFrontOfTheEye) {
    FreshHost();
    ScratchFolder scratch;
    std::string chor;
    const std::vector<GroundFrame> frames = GroundTable(chor);
    WriteWholeFile(scratch / "Near.prj", kNearProject);
    WriteWholeFile(scratch / "Near.cho", chor);
    WriteWholeFile(scratch / "Ground.mdl", kUnitGround);
    // The cameras over the smaller ground; the larger one differs only in its far edges.
    const std::size_t cameras = frames.size() / std::size(kGroundReaches);
    int wrongFrames = 0, drawn = 0;
    for (std::size_t f = 0; f < cameras; ++f) {
        ViewDrawingRequest request;
        request.file = (scratch / "Near.prj").string();
        request.viewKind = 100;
        request.frame = static_cast<float>(f + 1);
        request.width = kNearWidth;
        request.height = kNearHeight;
        ViewPicture picture;
        std::string error;
        ASSERT_TRUE(DrawInteractiveView(request, picture, error)) << error;
        ASSERT_EQ(picture.width, kNearWidth);
        // The view's own background is its most common colour; its frame's outline lies on the
        // border, which is left out.
        std::map<std::uint32_t, int> counts;
        for (std::uint32_t pixel : picture.pixels)
            ++counts[pixel];
        const std::uint32_t background =
            std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                return a.second < b.second;
            })->first;
        const auto edges = VisibleEdges(frames[f].axes, frames[f].reach);
        int astray = 0;
        for (int y = 1; y < kNearHeight - 1; ++y)
            for (int x = 1; x < kNearWidth - 1; ++x) {
                if (picture.pixels[std::size_t(y) * kNearWidth + x] == background)
                    continue;
                ++drawn;
                astray += std::none_of(edges.begin(), edges.end(),
                                       [&](auto& e) { return DistanceToSegment(x, y, e) <= 2; });
            }
        if (astray && ++wrongFrames <= 5)
            ADD_FAILURE() << "frame " << f + 1 << " (" << frames[f].label << "): " << astray
                          << " drawn pixels lie off every edge in front of the eye";
    }
    EXPECT_EQ(wrongFrames, 0);
    // The level cameras see the ground's far edge on the horizon.
    EXPECT_GT(drawn, 0);
}

} // namespace
