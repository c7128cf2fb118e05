// A user's checker whose cell faces lie on the example box's faces
// (tests/data/materials/CellsOnBoxFaces.mat: cells five units across in x and y and ten in z, the
// box ten units square from the origin), given to the box: the picture vesk-render writes of the
// box from the front is held against the material window's preview of the same material drawn
// through the same view, its plane laid on the box's front face. The face, ten units off the
// origin, reaches the checker off the cell face it lies on by the rounding of the renderer's
// interpolation, to either side from one pixel to the next.
#include "RenderSource.h"
#include "RendererRun.h"

#include "TestSupport.h"
#include "app/CommandLineDocument.h"
#include "app/MaterialPreview.h"
#include "app/Project.h"
#include "materials/MaterialCache.h"
#include "render/RenderInfo.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kWidth = 160, kHeight = 120;
constexpr float kFrontFace = 10;

// What a pixel shows: 0 the checker's first attribute, red; 1 its second, blue; -1 a blend of
// the two; -2 the background, the colour scheme's for a model alone. Shading darkens a cell but
// keeps its hue.
int AttributeShown(int red, int green, int blue) {
    if (red == 0 && green == 128 && blue == 128)
        return -2;
    if (red > 2 * blue)
        return 0;
    if (blue > 2 * red)
        return 1;
    return -1;
}

class MaterialOnBoxFaces : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }
    void TearDown() override { delete GetCurrentProject(); }
};

TEST_F(MaterialOnBoxFaces, TheRenderedFrontFaceShowsTheCellsOfThePreviewWithoutSpeckle) {
    ScratchFolder scratch;
    const std::filesystem::path material = scratch / "CellsOnBoxFaces.mat";
    WriteWholeFile(material, ReadWholeFile(TestDataPath("materials/CellsOnBoxFaces.mat")));
    std::string box = ReadWholeFile(ExamplePath("Box.mdl"));
    const auto group = box.find("[GROUP]"), groupEnd = box.find("[ENDGROUP]\r\n");
    ASSERT_TRUE(group != std::string::npos && groupEnd != std::string::npos);
    box.erase(group, groupEnd + 12 - group);
    box.insert(box.find("[PATCHES]"),
               "[MATERIALSHORTCUT]\r\nName=Shortcut to CellsOnBoxFaces\r\nShortcutTo=" +
                   material.string() + "\r\n[ENDMATERIALSHORTCUT]\r\n");
    const std::filesystem::path model = scratch / "CellsBox.mdl";
    WriteWholeFile(model, box);

    RendererResult result = RunRenderer({"--width", std::to_string(kWidth), "--height",
                                         std::to_string(kHeight), "--end", "1", "--output",
                                         (scratch / "CellsBox.tga").string(), model.string()});
    ASSERT_EQ(result.status, 0) << result.AllLines();
    bool read = false;
    const std::string ppm = RunProgram({"tgatoppm", (scratch / "CellsBox1.tga").string()}, read);
    ASSERT_TRUE(read);
    const std::size_t pictureBytes = std::size_t(kWidth) * kHeight * 3;
    ASSERT_GE(ppm.size(), pictureBytes);
    auto rendered = [&](int x, int y) {
        const std::size_t at = ppm.size() - pictureBytes + (std::size_t(y) * kWidth + x) * 3;
        return AttributeShown(static_cast<unsigned char>(ppm[at]),
                              static_cast<unsigned char>(ppm[at + 1]),
                              static_cast<unsigned char>(ppm[at + 2]));
    };

    // The renderer's own view of the model, and the preview drawn through it with its plane
    // moved from the view's origin onto the front face.
    ASSERT_TRUE(OpenCommandLineDocument(String(model.string().c_str())));
    RenderSource source;
    RenderOptions options;
    options.file = model.string();
    std::string error;
    int status = 0;
    ASSERT_TRUE(ChooseRenderSource(*GetCurrentProject(), options, kWidth, kHeight, 1, 1, source,
                                   error, status))
        << error;
    const RenderInfo& view = *source.view;
    MaterialRenderInfo preview;
    preview.windowCenterX = view.windowCenterX;
    preview.windowCenterY = view.windowCenterY;
    preview.aspect = view.aspect;
    preview.SetScale(view.HorizontalScale());
    preview.panX = view.panX;
    preview.panY = view.panY;
    preview.viewToWorld = view.viewToWorld;
    const float faceDepth = view.worldToView.TransformPoint(Vec3(0, 0, kFrontFace)).z;
    for (Vec4& row : preview.viewToWorld.row)
        row.w += row.z * faceDepth;
    MaterialCache* shown = FindOrLoadMaterialFile(String(material.string().c_str()), true, false);
    ASSERT_NE(shown, nullptr);
    std::vector<std::uint32_t> pixels(std::size_t(kWidth + 1) * (kHeight + 1));
    PreviewPixels target{pixels.data(), kWidth + 1, kWidth + 1, kHeight + 1};
    ASSERT_TRUE(DrawMaterialPreview(*shown, preview, 1, WindowRect{0, kWidth, 0, kHeight}, target));
    auto previewed = [&](int x, int y) {
        const std::uint32_t pixel = pixels[std::size_t(y) * (kWidth + 1) + x];
        return AttributeShown(pixel >> 16 & 0xff, pixel >> 8 & 0xff, pixel & 0xff);
    };

    // Two pixels off the preview's cell walls, where the renderer's anti-aliasing blends the
    // cells and its pixels are sampled half a pixel from the preview's, every pixel of the face
    // shows the preview's cell alone: a pixel some of whose samples fell in the other cell
    // shows a blend.
    constexpr int kMargin = 2;
    int held = 0, wrong = 0;
    for (int y = kMargin; y < kHeight - kMargin; ++y)
        for (int x = kMargin; x < kWidth - kMargin; ++x) {
            const int cell = previewed(x, y), seen = rendered(x, y);
            bool inside = cell >= 0 && seen != -2;
            for (int dy = -kMargin; dy <= kMargin && inside; ++dy)
                for (int dx = -kMargin; dx <= kMargin && inside; ++dx)
                    inside = previewed(x + dx, y + dy) == cell;
            if (!inside)
                continue;
            ++held;
            if (seen != cell && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " shows "
                              << (seen < 0    ? "a blend"
                                  : seen == 0 ? "the red cell"
                                              : "the blue cell");
        }
    EXPECT_EQ(wrong, 0);
    // The face is some ninety pixels square, four cells of it.
    EXPECT_GT(held, 5000);
}

} // namespace
