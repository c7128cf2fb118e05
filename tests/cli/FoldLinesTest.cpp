// tests/data/render/refscene10: a wavy sheet of 10 x 10 patches, 800 units square, whose height
// crosses zero along two lines across it (its fold lines), under a dome, seen from above at a
// slant; a solid checker of 50-unit cells, one of whose walls is the plane y = 0, colours it. A
// saddle of the sheet near a fold line has four straight edges: drawn as two flat triangles it
// put the checker's far side in wedges, tens of pixels across, into the near side's cells. The
// picture vesk-render writes (without shadows and reflections, which the wedges showed through
// alike) is held against the cells of the exact surface, sampled densely through the patches'
// own Bezier form, and the visibility pass against the sheet's rows.
#include "RenderSource.h"
#include "RendererRun.h"

#include "PatchSurface.h"
#include "TestSupport.h"
#include "app/CommandLineDocument.h"
#include "app/Project.h"
#include "choreography/Chor.h"
#include "model/ControlPoint.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "render/PatchBounds.h"
#include "render/RenderInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kFoldSceneWidth = 640, kFoldSceneHeight = 480;
constexpr float kCellSize = 50;
// The sheet lies within 25 units of y = 0; the dome starts 100 units up.
constexpr float kSheetTop = 60;

// What a pixel shows: a cell of either colour, the dome, a wall between cells, or nothing known.
enum FoldCell { kFoldUnknown = -1, kFoldBlue = 0, kFoldOrange = 1, kFoldDome = 2, kFoldWall = 3 };

// The checker's cell at a world point: cells whose indices add up to an odd number take its
// first colour, orange; the others its second, blue.
FoldCell CellAt(const Vec3& point) {
    if (point.y > kSheetTop)
        return kFoldDome;
    const int sum =
        static_cast<int>(std::floor(point.x / kCellSize) + std::floor(point.y / kCellSize) +
                         std::floor(point.z / kCellSize));
    return (sum & 1) ? kFoldOrange : kFoldBlue;
}

// The cell each pixel of the view shows, from every patch's surface sampled at about two points
// a pixel each way: the nearest sample's cell, or a wall where samples of another cell lie as
// near.
std::vector<FoldCell> ExactCells(const RenderInfo& view, FigureCache& model) {
    const std::size_t count = std::size_t(kFoldSceneWidth) * kFoldSceneHeight;
    std::vector<FoldCell> cells(count, kFoldUnknown);
    std::vector<float> depths(count, -1e30f);
    for (std::int32_t i = 0; i < model.patches.count; ++i) {
        PatchGeometry geometry;
        geometry.patch = model.GetPatch(i);
        geometry.Update();
        const PatchPiece& p = geometry.piece;
        auto toView = [&](const Vec3& world) {
            Vec3 point = view.worldToView.TransformPoint(world);
            const float depth = point.z;
            view.ProjectViewPoint(point);
            point.z = depth;
            return point;
        };
        float left = 1e30f, right = -1e30f, top = 1e30f, bottom = -1e30f;
        for (const Vec3& corner : {p.P00, p.P03, p.P33, p.P30}) {
            const Vec3 screen = toView(corner);
            left = std::min(left, screen.x), right = std::max(right, screen.x);
            top = std::min(top, screen.y), bottom = std::max(bottom, screen.y);
        }
        const int steps =
            std::clamp(static_cast<int>(2 * std::max(right - left, bottom - top)) + 16, 16, 1000);
        for (int a = 0; a <= steps; ++a) {
            const float s = float(a) / float(steps);
            for (int b = 0; b <= steps; ++b) {
                const Vec3 world = PatchSurfacePoint(p, s, float(b) / float(steps));
                const Vec3 screen = toView(world);
                const int x = static_cast<int>(std::floor(screen.x));
                const int y = static_cast<int>(std::floor(screen.y));
                if (x < 0 || y < 0 || x >= kFoldSceneWidth || y >= kFoldSceneHeight)
                    continue;
                const std::size_t k = std::size_t(y) * kFoldSceneWidth + std::size_t(x);
                const FoldCell cell = CellAt(world);
                if (screen.z > depths[k] + 0.5f) {
                    depths[k] = screen.z;
                    cells[k] = cell;
                } else if (screen.z > depths[k] - 0.5f && cell != cells[k]) {
                    cells[k] = kFoldWall;
                }
            }
        }
    }
    return cells;
}

// The cell colour a rendered pixel plainly shows, or unknown for the dome's greys and the
// blends along cell walls. Shading darkens a cell but keeps its hue.
FoldCell RenderedCell(const std::string& ppm, int x, int y) {
    const std::size_t pixels = std::size_t(kFoldSceneWidth) * kFoldSceneHeight * 3;
    const std::size_t at = ppm.size() - pixels + (std::size_t(y) * kFoldSceneWidth + x) * 3;
    const int red = static_cast<unsigned char>(ppm[at]);
    const int blue = static_cast<unsigned char>(ppm[at + 2]);
    if (red > 2 * blue)
        return kFoldOrange;
    if (blue > 2 * red)
        return kFoldBlue;
    return kFoldUnknown;
}

// The row of the sheet's patch grid (0 the farthest) of each patch number of the visibility
// pass; -1 for the dome's patches.
std::vector<int> SheetRows(FigureCache& model) {
    std::vector<int> rows(static_cast<std::size_t>(model.patches.count) + 1, -1);
    for (std::int32_t i = 0; i < model.patches.count; ++i) {
        Vec3 middle(0, 0, 0);
        for (ControlPoint* corner : model.GetPatch(i)->corners)
            middle += corner->PosedPosition() * 0.25f;
        if (middle.y < kSheetTop)
            rows[std::size_t(i) + 1] = static_cast<int>(std::floor(middle.z / 80 + 5));
    }
    return rows;
}

class FoldLines : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }
    void TearDown() override { delete GetCurrentProject(); }
};

TEST_F(FoldLines, EachPixelShowsTheCellOfTheExactSurfaceAndRowsKeepTheirOrder) {
    const std::string scene = TestDataPath("render/refscene10/refscene10.prj").string();
    ScratchFolder scratch;
    RendererResult result =
        RunRenderer({"--width", std::to_string(kFoldSceneWidth), "--height",
                     std::to_string(kFoldSceneHeight), "--start", "1", "--end", "1", "--quality",
                     "final", "--antialias", "--output", (scratch / "Fold.tga").string(), scene});
    ASSERT_EQ(result.status, 0) << result.AllLines();
    bool read = false;
    const std::string ppm = RunProgram({"tgatoppm", (scratch / "Fold1.tga").string()}, read);
    ASSERT_TRUE(read);
    ASSERT_GE(ppm.size(), std::size_t(kFoldSceneWidth) * kFoldSceneHeight * 3);

    // The same view in this process, its visibility pass posing the sheet and numbering its
    // patches.
    ASSERT_TRUE(OpenCommandLineDocument(scene.c_str()));
    Project& project = *GetCurrentProject();
    RenderSource source;
    RenderOptions options;
    options.file = scene;
    std::string error;
    int status = 0;
    ASSERT_TRUE(ChooseRenderSource(project, options, kFoldSceneWidth, kFoldSceneHeight, 1, 1,
                                   source, error, status))
        << error;
    RenderInfo& view = *source.view;
    view.SetFlags(kRenderFinal | kRenderViewChanged | kRenderBoundPass);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    FigureCache& model = *source.scene->firstFigure->GetModel();

    // Up every column the sheet goes farther off: a row once passed never shows again above.
    const std::vector<int> rows = SheetRows(model);
    int reordered = 0;
    for (int x = 0; x < kFoldSceneWidth; ++x) {
        int farthest = 10;
        for (int y = kFoldSceneHeight - 1; y >= 0; --y) {
            const std::uint32_t id = view.frameBuffer.GetId(x, y);
            const int row = id < rows.size() ? rows[id] : -1;
            if (row < 0)
                continue;
            if (row > farthest && ++reordered <= 5)
                ADD_FAILURE() << "column " << x << ": row " << row << " shows again at " << y
                              << " beyond row " << farthest;
            farthest = std::min(farthest, row);
        }
    }
    EXPECT_EQ(reordered, 0);
    view.frameBuffer.FreeIdList();

    // Three pixels off any wall between cells, where anti-aliasing blends the colours and the
    // tessellation's tolerance may move the wall, each pixel shows its exact cell.
    constexpr int kMargin = 3;
    const std::vector<FoldCell> exact = ExactCells(view, model);
    auto exactAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= kFoldSceneWidth || y >= kFoldSceneHeight)
            return kFoldUnknown;
        return exact[std::size_t(y) * kFoldSceneWidth + std::size_t(x)];
    };
    int held = 0, wrong = 0;
    for (int y = 0; y < kFoldSceneHeight; ++y)
        for (int x = 0; x < kFoldSceneWidth; ++x) {
            const FoldCell cell = exactAt(x, y);
            if (cell != kFoldBlue && cell != kFoldOrange)
                continue;
            bool inside = true;
            for (int dy = -kMargin; dy <= kMargin && inside; ++dy)
                for (int dx = -kMargin; dx <= kMargin && inside; ++dx)
                    inside = exactAt(x + dx, y + dy) == cell;
            const FoldCell shown = inside ? RenderedCell(ppm, x, y) : kFoldUnknown;
            if (shown == kFoldUnknown)
                continue;
            ++held;
            if (shown != cell && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << x << ", " << y << " shows the "
                              << (shown == kFoldOrange ? "orange" : "blue") << " cell";
        }
    EXPECT_EQ(wrong, 0);
    // Most of the sheet lies well inside its cells.
    EXPECT_GT(held, 80000);
}

} // namespace
