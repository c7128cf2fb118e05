// The material window's preview drawn into memory.
#include "app/MaterialPreview.h"
#include "app/Project.h"
#include "materials/AttributeNode.h"
#include "materials/MaterialCache.h"
#include "materials/MaterialCacheContainer.h"
#include "materials/MaterialNodeChannel.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kPreviewWidth = 40;
constexpr int kPreviewHeight = 30;
constexpr std::uint32_t kUntouched = 0x12345678;

class MaterialPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        project = CreateProject("Project1");
        material = project->GetMaterialsFolder()->NewMaterial(false);
        pixels.assign((kPreviewWidth + 1) * (kPreviewHeight + 1), kUntouched);
        target = {pixels.data(), kPreviewWidth + 1, kPreviewWidth + 1, kPreviewHeight + 1};
        context.windowCenterX = kPreviewWidth / 2;
        context.windowCenterY = kPreviewHeight / 2;
    }
    void TearDown() override { delete GetCurrentProject(); }

    void KeyRoot(std::initializer_list<std::pair<int, float>> keys, float frame = 1) {
        MaterialNode* root = material->GetRootNode();
        for (const auto& [item, value] : keys)
            root->GetOrCreateChannel()->SetItemKey(item, frame, value);
        root->ClearAnimatedFlags();
    }
    bool Draw(float time = 1) {
        return DrawMaterialPreview(*material, context, time, rect, target);
    }
    std::uint32_t At(int x, int y) const { return pixels[y * (kPreviewWidth + 1) + x]; }

    Project* project = nullptr;
    MaterialCache* material = nullptr;
    MaterialRenderInfo context;
    WindowRect rect{0, kPreviewWidth, 0, kPreviewHeight};
    std::vector<std::uint32_t> pixels;
    PreviewPixels target;
};

TEST_F(MaterialPreviewTest, AnAttributeRootFillsTheAreaAndOneMoreInItsColour) {
    // Diffuse blue, green, red = 1, 0, 0: pure blue.
    KeyRoot({{2, 255}});
    EXPECT_TRUE(Draw());
    for (int y = 0; y <= kPreviewHeight; ++y)
        for (int x = 0; x <= kPreviewWidth; ++x)
            ASSERT_EQ(At(x, y), 0xff0000ffu) << x << "," << y;
    EXPECT_EQ(context.dirtyRect.right, kPreviewWidth);
    EXPECT_EQ(context.dirtyRect.bottom, kPreviewHeight);

    KeyRoot({{0, 255}, {2, 0}});
    Draw();
    EXPECT_EQ(At(3, 4), 0xffff0000u);
}

TEST_F(MaterialPreviewTest, AKeyedMaterialShowsTheValuesOfTheTimeGiven) {
    KeyRoot({{0, 255}});
    KeyRoot({{0, 0}}, 20);
    Draw(1);
    EXPECT_EQ(At(5, 5), 0xffff0000u);
    material->GetRootNode()->ClearAnimatedFlags();
    Draw(20);
    EXPECT_EQ(At(5, 5), 0xff000000u);
}

TEST_F(MaterialPreviewTest, AStopBeforeARowKeepsTheRowsAboveAndTheDirtyRectangle) {
    MaterialNode* checker = material->GetRootNode()->ChangeType(33026);
    ASSERT_NE(checker, nullptr);
    auto* second = static_cast<AttributeNode*>(checker->FirstChildNode()->NextSiblingNode());
    second->GetOrCreateChannel()->SetItemKey(1, 1, 255);
    checker->ClearAnimatedFlags();
    context.SetScale(0.5f);
    const WindowRect before = context.dirtyRect;
    constexpr int kStopRow = 12;
    const bool finished = DrawMaterialPreview(*material, context, 1, rect, target, [&](int row) {
        if (row == kStopRow - 1)
            context.SetFlags(kRenderAbort);
    });
    EXPECT_FALSE(finished);
    std::set<std::uint32_t> colours;
    for (int y = 0; y < kStopRow; ++y)
        for (int x = 0; x < kPreviewWidth; ++x)
            colours.insert(At(x, y));
    EXPECT_GT(colours.size(), 1u);
    EXPECT_EQ(colours.count(kUntouched), 0u);
    for (int x = 0; x < kPreviewWidth; ++x)
        ASSERT_EQ(At(x, kStopRow), kUntouched);
    EXPECT_EQ(context.dirtyRect.left, before.left);
    EXPECT_EQ(context.dirtyRect.right, before.right);
    // The column past the right edge is not drawn for a pattern.
    EXPECT_EQ(At(kPreviewWidth, 0), kUntouched);
}

// The shortest run of one colour along a row or a column of the preview that does not touch the
// preview's edge.
int ShortestInnerRun(const std::vector<std::uint32_t>& pixels, int stride, int width, int height) {
    int shortest = std::numeric_limits<int>::max();
    auto runs = [&](int lines, int length, auto at) {
        for (int line = 0; line < lines; ++line) {
            int start = 0;
            for (int i = 1; i <= length; ++i)
                if (i == length || at(line, i) != at(line, start)) {
                    if (start > 0 && i < length)
                        shortest = std::min(shortest, i - start);
                    start = i;
                }
        }
    };
    runs(height, width, [&](int y, int x) { return pixels[std::size_t(y) * stride + x]; });
    runs(width, height, [&](int x, int y) { return pixels[std::size_t(y) * stride + x]; });
    return shortest;
}

// A user's checker whose cell faces lie on the planes through the origin, as they lie on the
// example box's faces (tests/data/materials/CellsOnBoxFaces.mat: cells five units across in x
// and y and ten in z): the plane of every fixed view is a cell face, whose points reach the
// checker through the view's turn, off the face by its rounding. At a pixel a unit, the preview
// shows whole cells from every side, five pixels or ten across, and no pixel of one cell among
// the other's.
TEST_F(MaterialPreviewTest, CellFacesOnTheViewPlaneShowWholeCellsFromEveryFixedView) {
    const std::string path = TestDataPath("materials/CellsOnBoxFaces.mat").string();
    MaterialCache* user = FindOrLoadMaterialFile(String(path.c_str()), true, false);
    ASSERT_NE(user, nullptr);
    const char* views[] = {"front", "back", "left", "right", "top", "bottom"};
    for (int kind = 0; kind < 6; ++kind) {
        context.viewKind = static_cast<std::int16_t>(kind);
        context.ApplyViewAngle();
        context.SetScale(1);
        ASSERT_TRUE(DrawMaterialPreview(*user, context, 1, rect, target));
        std::set<std::uint32_t> colours;
        for (int y = 0; y < kPreviewHeight; ++y)
            for (int x = 0; x < kPreviewWidth; ++x)
                colours.insert(At(x, y));
        EXPECT_EQ(colours.size(), 2u) << views[kind];
        EXPECT_GE(ShortestInnerRun(pixels, kPreviewWidth + 1, kPreviewWidth, kPreviewHeight), 5)
            << views[kind];
    }
}

TEST_F(MaterialPreviewTest, AMaterialWithoutNodesDrawsNothing) {
    delete material->GetRootNode();
    EXPECT_TRUE(Draw());
    EXPECT_EQ(At(0, 0), kUntouched);
}

} // namespace
