// Neighbouring curved patches tessellated in a final render's visibility pass leave no pixel
// inside their common outline without a patch number: shared edges must split alike.
#include "../model/ModelFileTestSupport.h"

#include "model/ControlPointList.h"
#include "render/TessellationContext.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <string>

namespace {

constexpr int kCrackViewSize = 200;

class PatchCracks : public ModelFileTest {
protected:
    FigureCache& LoadModel(const char* name) {
        const std::string text = ReadWholeFile(TestDataPath(std::string("render/") + name));
        FigureCache* model = Load(WriteScratch(name, text));
        EXPECT_NE(model, nullptr);
        EXPECT_EQ(model->FindPatches(), 1);
        return *model;
    }

    // Both models span x and y from -1 to 1 at depth -6 on their outline.
    void SetUpView(ModelRenderInfo& view, bool perspective) {
        view.clipLeft = view.clipTop = 0;
        view.clipRight = view.clipBottom = kCrackViewSize - 1;
        view.windowCenterX = view.windowCenterY = kCrackViewSize / 2;
        view.SetScale(60);
        if (perspective) {
            view.focalFactor = -6;
            view.depthUpperBound = -1;
        }
        view.SetFlags(kRenderFinal | kRenderBoundPass);
        view.subdivisionTolerance = 0.002f;
        ASSERT_TRUE(
            view.frameBuffer.SetRegion(0, 0, kCrackViewSize - 1, kCrackViewSize - 1, false));
    }

    // Every pixel whose centre lies a pixel or more inside the outline carries a patch number;
    // the message draws the pixels that do not.
    void ExpectNoCracks(FigureCache& model, bool perspective) {
        ModelRenderInfo view;
        SetUpView(view, perspective);
        // The screen positions cached by an earlier view are not this one's.
        ForEachModelPoint(model.splines,
                          [](ControlPoint* point) { point->flags &= ~CP_SCREEN_CACHE_BITS; });
        TessellationContext tessellation(view);
        for (std::int32_t i = 0; i < model.patches.count; ++i) {
            tessellation.currentPatch = model.GetPatch(i);
            tessellation.patchNumber = static_cast<std::uint32_t>(i + 1);
            tessellation.SubdividePatch();
        }
        Vec3 outline[4] = {{-1, -1, -6}, {1, -1, -6}, {1, 1, -6}, {-1, 1, -6}};
        for (Vec3& corner : outline)
            view.ProjectViewPoint(corner);
        // A pixel or more on the same side of every edge, whichever way the outline winds.
        auto inside = [&](float x, float y) {
            bool left = true, right = true;
            for (int k = 0; k < 4; ++k) {
                const Vec3 &a = outline[k], &b = outline[(k + 1) % 4];
                float dx = b.x - a.x, dy = b.y - a.y;
                float distance = ((x - a.x) * dy - (y - a.y) * dx) / std::sqrt(dx * dx + dy * dy);
                left = left && distance <= -1.0f;
                right = right && distance >= 1.0f;
            }
            return left || right;
        };
        int missing = 0, checked = 0;
        std::string picture;
        for (int y = 0; y < kCrackViewSize; ++y) {
            for (int x = 0; x < kCrackViewSize; ++x) {
                bool holds = view.frameBuffer.GetId(x, y) != 0;
                bool expected = inside(x + 0.5f, y + 0.5f);
                checked += expected;
                missing += expected && !holds;
                picture += expected && !holds ? 'X' : holds ? '#' : '.';
            }
            picture += '\n';
        }
        EXPECT_GT(checked, kCrackViewSize * kCrackViewSize / 4);
        EXPECT_EQ(missing, 0) << (perspective ? "perspective\n" : "parallel\n") << picture;
    }
};

TEST_F(PatchCracks, CurvedNeighboursLeaveNoPixelEmpty) {
    for (const char* name : {"TwoCurvedPatches.mdl", "FourCurvedPatches.mdl"}) {
        SCOPED_TRACE(name);
        FigureCache& model = LoadModel(name);
        EXPECT_EQ(model.patches.count, std::string(name).starts_with("Two") ? 2 : 4);
        for (bool perspective : {true, false})
            ExpectNoCracks(model, perspective);
    }
}

} // namespace
