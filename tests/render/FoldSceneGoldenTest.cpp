// The fold scene (bench/scenes/make_fold_scene.py, its models copied to tests/data/render):
// shadows darken the sheet only where the dome truly shades it, found by exact rays against the
// dome alone, and the rows of the sheet folding behind one another meet in clean edges; the
// picture against a golden image looked at once (tests/data/render/make_golden.sh).
#include "../../bench/support/FoldScene.h"
#include "SceneTestSupport.h"

#include "images/ImageBuffer.h"
#include "images/ImageSource.h"
#include "images/Targa.h"
#include "model/ControlPoint.h"
#include "model/Patch.h"
#include "render/RayQuery.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFoldWidth = 240;
constexpr int kFoldHeight = 180;

class FoldView : public RenderInfo {
public:
    std::int16_t GetDocumentKind() const override { return kDocumentChoreography; }
    bool IsAntiAliased() const override { return true; }
    bool IsDithered() const override { return false; }
    bool ShowShadows() const override { return shadows; }
    bool shadows = false;
};

std::string FoldDataFolder() {
    return std::filesystem::path(TestDataPath("render/FoldSheet.mdl")).parent_path().string();
}

// The resolved picture of the scene's camera, one packed pixel a point, row by row.
std::vector<std::uint32_t> RenderFold(FoldScene& scene, bool shadows, ImageBuffer& image) {
    FoldView view;
    view.shadows = shadows;
    SetFoldCameraView(view, kFoldWidth, kFoldHeight);
    view.sceneRoot = scene.Scene();
    view.SetFlags(kRenderFinal | kRenderViewChanged);
    EXPECT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    EXPECT_TRUE(image.Allocate(kFoldWidth, kFoldHeight, 4, nullptr));
    EXPECT_TRUE(view.frameBuffer.Resolve(true, &image, false, false));
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < kFoldHeight; ++y)
        for (int x = 0; x < kFoldWidth; ++x)
            pixels.push_back(image.GetPixel(x, y));
    return pixels;
}

// How much darker `on` is than `off` in its darkest channel.
int FoldDarkening(std::uint32_t on, std::uint32_t off) {
    int most = 0;
    for (int c = 0; c < 3; ++c)
        most = std::max(most, int((off >> (8 * c)) & 0xFF) - int((on >> (8 * c)) & 0xFF));
    return most;
}

// Per pixel, where the scene's camera ray through its centre meets the sheet, when it is the
// sheet that the pixel shows, and whether it shows the dome.
struct FoldSheetPoints {
    std::vector<bool> onSheet;
    std::vector<bool> onDome;
    std::vector<Vec3> points;
};

float FoldNearestDistance(Chor* scene, const Vec3& origin, const Vec3& direction, RayHit& hit) {
    RayQuery query;
    query.scene = scene;
    return query.FindNearestHit(origin, direction, hit, kNoHitDistance) ? hit.t : kNoHitDistance;
}

FoldSheetPoints FoldSheetPointsOf(FoldScene& scene, Chor* sheetAlone) {
    FoldView view;
    SetFoldCameraView(view, kFoldWidth, kFoldHeight);
    const Vec3 eye = view.viewToWorld.TransformPoint(Vec3(0, 0, 0));
    FoldSheetPoints result;
    RayQueryScope scope;
    for (int y = 0; y < kFoldHeight; ++y)
        for (int x = 0; x < kFoldWidth; ++x) {
            Vec3 direction(x + 0.5f - view.windowCenterX, view.windowCenterY - (y + 0.5f),
                           -view.HorizontalScale());
            view.viewToWorld.RotateVector(direction);
            direction.Normalize();
            RayHit nearest, sheet;
            const float all = FoldNearestDistance(scene.Scene(), eye, direction, nearest);
            const float alone = FoldNearestDistance(sheetAlone, eye, direction, sheet);
            const bool shows = alone < kNoHitDistance && std::fabs(all - alone) <= 1e-3f * alone;
            result.onSheet.push_back(shows);
            result.onDome.push_back(!shows && all < kNoHitDistance);
            result.points.push_back(shows ? sheet.point : Vec3(0, 0, 0));
        }
    return result;
}

// Pixels of the sheet that the dome alone hides from `light`, exactly, and those within
// `margin` pixels of one of them or of the dome, where anti-aliasing mixes in the shadow or the
// dome's contact with the sheet.
void FoldExactShadow(const FoldSheetPoints& sheet, Chor* domeAlone, const Vec3& light,
                     std::vector<bool>& shaded, std::vector<bool>& nearShade, int margin) {
    const std::size_t count = sheet.points.size();
    shaded.assign(count, false);
    nearShade.assign(count, false);
    RayQueryScope scope;
    for (std::size_t i = 0; i < count; ++i) {
        if (!sheet.onSheet[i])
            continue;
        Vec3 toLight = light - sheet.points[i];
        const float distance = toLight.Length();
        toLight.Normalize();
        RayHit hit;
        shaded[i] = FoldNearestDistance(domeAlone, sheet.points[i], toLight, hit) < distance;
    }
    for (int y = 0; y < kFoldHeight; ++y)
        for (int x = 0; x < kFoldWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>(y * kFoldWidth + x);
            if (!shaded[i] && !sheet.onDome[i])
                continue;
            for (int dy = -margin; dy <= margin; ++dy)
                for (int dx = -margin; dx <= margin; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < kFoldWidth && ny < kFoldHeight)
                        nearShade[ny * kFoldWidth + nx] = true;
                }
        }
}

TEST(FoldSceneRender, ShadowsDarkenTheSheetOnlyWhereTheDomeTrulyShadesIt) {
    // Anti-aliasing blends a pixel with its neighbours; depth-map shadows are softened over
    // two map pixels.
    constexpr int kTolerance = 3;
    constexpr int kMargin = 3;
    struct Case {
        const char* light;
        bool bulb;
        Vec3 position;
        bool checkArea;
    };
    for (const Case& c : {Case{"traced bulb", true, FoldBulbPosition(), true},
                          Case{"mapped spot", false, FoldSpotPosition(), false}}) {
        SCOPED_TRACE(c.light);
        FoldSceneParts parts;
        parts.bulb = c.bulb;
        parts.spot = !c.bulb;
        FoldScene scene(FoldDataFolder(), parts);
        ASSERT_EQ(scene.Unusable(), "");
        ImageBuffer offImage, onImage;
        const std::vector<std::uint32_t> off = RenderFold(scene, false, offImage);
        const std::vector<std::uint32_t> on = RenderFold(scene, true, onImage);
        Chor* sheetAlone = scene.Alone(scene.Sheet());
        Chor* domeAlone = scene.Alone(scene.Dome());
        ASSERT_TRUE(sheetAlone && domeAlone);
        const FoldSheetPoints sheet = FoldSheetPointsOf(scene, sheetAlone);
        std::vector<bool> shaded, nearShade;
        FoldExactShadow(sheet, domeAlone, c.position, shaded, nearShade, kMargin);

        int wrong = 0, exactArea = 0, darkened = 0;
        for (std::size_t i = 0; i < on.size(); ++i) {
            if (!sheet.onSheet[i])
                continue;
            const int darker = FoldDarkening(on[i], off[i]);
            exactArea += shaded[i];
            darkened += darker > 12;
            if (!nearShade[i] && darker > kTolerance && ++wrong <= 5)
                ADD_FAILURE() << "pixel " << i % kFoldWidth << ", " << i / kFoldWidth
                              << " darkened by " << darker << " outside the dome's shadow";
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(exactArea, 80);
        if (c.checkArea) {
            EXPECT_NEAR(darkened, exactArea, 0.05 * exactArea);
        }
    }
}

// The row of the sheet's patch grid that each patch lies in, by the patches' numbers in the
// visibility pass (the sheet is the scene's first figure, numbered from 1).
std::vector<int> FoldPatchRows(FigureCache& sheet) {
    std::vector<int> rows(static_cast<std::size_t>(sheet.patches.count) + 1, -1);
    for (std::int32_t i = 0; i < sheet.patches.count; ++i) {
        float y = 0;
        for (ControlPoint* corner : sheet.GetPatch(i)->corners)
            y += corner->PosedPosition().y / 4;
        rows[static_cast<std::size_t>(i) + 1] = static_cast<int>(std::floor(y / kFoldUnit + 5));
    }
    return rows;
}

TEST(FoldSceneRender, RowsFoldingBehindOneAnotherMeetInCleanEdges) {
    FoldSceneParts parts;
    parts.dome = false;
    FoldScene scene(FoldDataFolder(), parts);
    ASSERT_EQ(scene.Unusable(), "");
    FoldView view;
    SetFoldCameraView(view, kFoldWidth, kFoldHeight);
    view.sceneRoot = scene.Scene();
    view.SetFlags(kRenderFinal | kRenderViewChanged | kRenderBoundPass);
    ASSERT_EQ(view.RenderScene(nullptr, 1, RenderKind::kWhole), kRenderDrawn);
    const std::vector<int> rows = FoldPatchRows(*scene.Sheet());

    // Down every column the sheet comes nearer: a row once passed never shows again below,
    // which a notched edge between a near row and the far one behind it would break.
    constexpr int kNone = 1 << 20;
    int folds = 0, notched = 0;
    for (int x = 0; x < kFoldWidth; ++x) {
        int nearest = kNone;
        for (int y = 0; y < kFoldHeight; ++y) {
            const std::uint32_t id = view.frameBuffer.GetId(x, y);
            if (id == 0 || id >= rows.size())
                continue;
            const int row = rows[id];
            if (row > nearest) {
                if (++notched <= 5)
                    ADD_FAILURE() << "column " << x << ": row " << row << " shows again at " << y
                                  << " below row " << nearest;
                break;
            }
            if (nearest != kNone && nearest - row > 1)
                ++folds; // a row hidden wholly behind the one in front
            nearest = row;
        }
    }
    EXPECT_EQ(notched, 0);
    // The camera looks low enough that some rows hide others.
    EXPECT_GT(folds, 0);
    view.frameBuffer.FreeIdList();
}

TEST(FoldSceneRender, MatchesTheGoldenImage) {
    FoldScene scene(FoldDataFolder());
    ASSERT_EQ(scene.Unusable(), "");
    ImageBuffer made;
    RenderFold(scene, true, made);
    const char* regenerate = std::getenv("VESK_RENDER_GOLDEN_DIR");
    const std::string path = regenerate ? std::string(regenerate) + "/fold_scene.tga"
                                        : TestDataPath("render/fold_scene.tga").string();
    if (regenerate) {
        ASSERT_TRUE(WriteTargaFile(made, path.c_str(), true));
        return;
    }
    const std::string bytes = ReadWholeFile(path);
    ImageSource source(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ImageBuffer golden;
    ASSERT_EQ(ReadTargaFile(source, golden, 0), 0);
    ASSERT_EQ(golden.width, made.width);
    ASSERT_EQ(golden.height, made.height);
    int differing = 0;
    for (int y = 0; y < made.height; ++y)
        for (int x = 0; x < made.width; ++x)
            if (FoldDarkening(made.GetPixel(x, y), golden.GetPixel(x, y)) > 2 ||
                FoldDarkening(golden.GetPixel(x, y), made.GetPixel(x, y)) > 2)
                if (++differing <= 5)
                    ADD_FAILURE() << "pixel " << x << ", " << y << " differs";
}

} // namespace
