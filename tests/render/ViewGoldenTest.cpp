// Interactive views drawn as a new document window shows them, against golden pictures made by
// bench/tools/draw_view: the example box with its control points, in bones mode with a bone
// selected, and shaded with its bones; the example project's choreography from above with its
// floor grid; the box in an action window, walking a stride, at two frames. The same on one
// worker and on all, and when the redraw runs on an interruptible worker.
#include "TestSupport.h"
#include "ViewDrawing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct GoldenViewCase {
    const char* golden;
    ViewDrawingRequest request;
};

ViewDrawingRequest BoxView(int viewMode, const char* selectedBone, bool shaded) {
    ViewDrawingRequest request;
    request.file = ExamplePath("Box.mdl").string();
    request.viewMode = viewMode;
    request.selectedBone = selectedBone;
    request.shaded = shaded;
    return request;
}

// The example project's choreography from above, its floor grid 10 units apart.
ViewDrawingRequest StudioFloorView() {
    ViewDrawingRequest request;
    request.file = ExamplePath("Studio.prj").string();
    request.viewKind = 4;
    request.gridSpacing = 10;
    return request;
}

// The example project's choreography through its camera: nothing of the camera itself, only
// the outline of its frame, fitted to the view.
ViewDrawingRequest StudioCameraView() {
    ViewDrawingRequest request;
    request.file = ExamplePath("Studio.prj").string();
    request.viewKind = 100;
    return request;
}

// The box lifting its lid in an action window from above, in skeletal mode with the view's
// grid, walking examples/Walk.act's stride, zoomed out until the whole stride shows.
ViewDrawingRequest StrideActionView(float frame) {
    ViewDrawingRequest request = BoxView(4, "", false);
    request.action = TestDataPath("render/LiftStride.act").string();
    request.viewKind = 4;
    request.frame = frame;
    request.gridSpacing = 5;
    request.zoom = 0.09f;
    request.height = 320;
    return request;
}

// The pixels of a P6 file as 0xAARRGGBB words with alpha 0xFF, or none when it is not one.
bool ReadGoldenPpm(const std::string& path, ViewPicture& picture) {
    const std::string bytes = ReadWholeFile(path);
    int width = 0, height = 0, maximum = 0, consumed = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &width, &height, &maximum, &consumed) != 3 ||
        maximum != 255 || width <= 0 || height <= 0)
        return false;
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    if (bytes.size() != start + 3 * count)
        return false;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = [&](int k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[start + 3 * i + k]));
        };
        picture.pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
    }
    return true;
}

// The number of pixels that differ; the first one's place in `where`.
int DifferentPixels(const ViewPicture& drawn, const ViewPicture& golden, std::string& where) {
    int differ = 0;
    for (std::size_t i = 0; i < drawn.pixels.size(); ++i) {
        if ((drawn.pixels[i] & 0xFFFFFF) == golden.pixels[i])
            continue;
        if (differ++ == 0)
            where = "first at x " + std::to_string(i % drawn.width) + ", y " +
                    std::to_string(i / drawn.width);
    }
    return differ;
}

} // namespace

TEST(ViewGolden, TheExampleViewsMatchTheirPicturesHoweverTheyAreDrawn) {
    FreshHost();
    const GoldenViewCase cases[] = {
        {"view_modeling.ppm", BoxView(1, "", false)},
        {"view_bones_lid.ppm", BoxView(2, "Lid", false)},
        {"view_shaded_bones.ppm", BoxView(4, "", true)},
        {"view_chor_floor_grid.ppm", StudioFloorView()},
        {"view_chor_camera_frame.ppm", StudioCameraView()},
        {"view_stride_frame1.ppm", StrideActionView(1)},
        {"view_stride_frame15.ppm", StrideActionView(15)},
    };
    for (const GoldenViewCase& c : cases) {
        SCOPED_TRACE(c.golden);
        ViewPicture golden;
        ASSERT_TRUE(
            ReadGoldenPpm(TestDataPath(std::string("render/") + c.golden).string(), golden));
        struct Way {
            int workers;
            bool interrupt;
        };
        for (const Way way : {Way{1, false}, Way{0, false}, Way{1, true}}) {
            SCOPED_TRACE("workers " + std::to_string(way.workers) +
                         (way.interrupt ? ", interruptible" : ""));
            ViewDrawingRequest request = c.request;
            request.workers = way.workers;
            request.interruptDrawing = way.interrupt;
            ViewPicture drawn;
            std::string error;
            ASSERT_TRUE(DrawInteractiveView(request, drawn, error)) << error;
            ASSERT_EQ(drawn.width, golden.width);
            ASSERT_EQ(drawn.height, golden.height);
            std::string where;
            EXPECT_EQ(DifferentPixels(drawn, golden, where), 0) << where;
        }
    }
}
