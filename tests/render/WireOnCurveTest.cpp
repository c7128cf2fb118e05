// The wireframe of a model view shows the model's surface: in every view angle, each line that
// the wireframe and the shaded-and-wireframe modes draw lies on a patch edge or on the outline
// of the shaded surface; a two-point spline is drawn straight; a model with a point or a
// tangent that is not a number draws the rest of its lines and no stray one.
#include "TestSupport.h"
#include "ViewDrawing.h"

#include "model/ControlPoint.h"
#include "model/ControlPointList.h"
#include "model/CurveEvaluation.h"
#include "model/Figure.h"
#include "model/FigureCache.h"
#include "model/Patch.h"
#include "render/RenderInfo.h"
#include "render/interactive/InteractiveRenderOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr int kWireViewWidth = 320;
constexpr int kWireViewHeight = 240;
// How far a drawn pixel may lie from the line it stands for.
constexpr float kWireReach = 2;
constexpr int kBirdsEye = 6;
const char* const kViewNames[] = {"front", "back", "left", "right", "top", "bottom", "bird's eye"};

// The pixels of a view's picture that lie within reach of the lines laid into the mask. A line
// is laid as the pixels its points fall on, half a pixel apart, then widened by the reach.
class NearMask {
public:
    explicit NearMask(float reach = kWireReach)
        : reach_(reach), pad_(static_cast<int>(std::ceil(reach))),
          seeds_(std::size_t(kWireViewWidth + 2 * pad_) * (kWireViewHeight + 2 * pad_), 0),
          near_(std::size_t{kWireViewWidth} * kWireViewHeight, 0) {}

    void AddPoint(const Vec3& at) {
        if (!(std::fabs(at.x) < 1e6f && std::fabs(at.y) < 1e6f))
            return;
        const long x = std::lround(at.x) + pad_, y = std::lround(at.y) + pad_;
        if (x >= 0 && y >= 0 && x < kWireViewWidth + 2 * pad_ && y < kWireViewHeight + 2 * pad_)
            seeds_[std::size_t(y) * (kWireViewWidth + 2 * pad_) + std::size_t(x)] = 1;
        widened_ = false;
    }
    void AddLine(const Vec3& a, const Vec3& b) {
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        if (!(length < 1e5f))
            return;
        const int steps = std::max(1, static_cast<int>(std::ceil(length * 2)));
        for (int i = 0; i <= steps; ++i)
            AddPoint(a + (b - a) * (static_cast<float>(i) / steps));
    }
    // The cubic through its four control points; with `chords` only the straight lines between
    // its points at each of that many equal parameter steps.
    void AddCurve(const Vec3 (&c)[4], int chords) {
        const int steps = chords > 0 ? chords : 64;
        Vec3 from = c[0];
        for (int i = 1; i <= steps; ++i) {
            const Vec3 to = BezierPoint(c[0], c[1], c[2], c[3], static_cast<float>(i) / steps);
            AddLine(from, to);
            from = to;
        }
    }
    // A pixel that counts as near whatever the reach.
    void AddPixel(std::size_t pixel) { near_[pixel] = 1; }
    bool Near(std::size_t pixel) {
        if (!widened_)
            Widen();
        return near_[pixel] != 0;
    }

private:
    void Widen() {
        const int stride = kWireViewWidth + 2 * pad_;
        for (int sy = 0; sy < kWireViewHeight + 2 * pad_; ++sy)
            for (int sx = 0; sx < stride; ++sx) {
                if (!seeds_[std::size_t(sy) * stride + sx])
                    continue;
                for (int dy = -pad_; dy <= pad_; ++dy)
                    for (int dx = -pad_; dx <= pad_; ++dx) {
                        const int x = sx - pad_ + dx, y = sy - pad_ + dy;
                        if (dx * dx + dy * dy <= reach_ * reach_ && x >= 0 && y >= 0 &&
                            x < kWireViewWidth && y < kWireViewHeight)
                            near_[std::size_t(y) * kWireViewWidth + x] = 1;
                    }
            }
        widened_ = true;
    }

    float reach_;
    int pad_;
    std::vector<unsigned char> seeds_;
    std::vector<unsigned char> near_;
    bool widened_ = true;
};

// The edges of the shown model's patches as the view projects them: the curves, or the chords
// of `chords` equal steps that the shaded surface is made of.
NearMask PatchEdges(InteractiveView& view, int chords) {
    NearMask mask;
    FigureCache* model = view.ShownFigure()->GetModel();
    EXPECT_EQ(model->FindPatches(), 1);
    const RenderInfo& context = view.View();
    for (std::int32_t i = 0; i < model->patches.count; ++i) {
        const Patch& patch = *model->GetPatch(i);
        for (int edge = 0; edge < (patch.IsThreeSided() ? 3 : 4); ++edge) {
            const Vec3 controls[4] = {*patch.GetCornerScreenPosition(edge, context),
                                      *patch.GetEdgeNearHandle(edge, context),
                                      *patch.GetEdgeFarHandle(edge, context),
                                      *patch.GetCornerScreenPosition((edge + 1) % 4, context)};
            mask.AddCurve(controls, chords);
        }
    }
    return mask;
}

// Pixels of the shaded surface that touch the background or the picture's border.
void AddOutline(NearMask& mask, const ViewPicture& shaded) {
    const std::uint32_t background = shaded.pixels[0];
    auto isBackground = [&](int x, int y) {
        return x < 0 || y < 0 || x >= shaded.width || y >= shaded.height ||
               shaded.pixels[static_cast<std::size_t>(y) * shaded.width + x] == background;
    };
    for (int y = 0; y < shaded.height; ++y)
        for (int x = 0; x < shaded.width; ++x)
            if (!isBackground(x, y) && (isBackground(x - 1, y) || isBackground(x + 1, y) ||
                                        isBackground(x, y - 1) || isBackground(x, y + 1)))
                mask.AddPoint(Vec3(static_cast<float>(x), static_cast<float>(y), 0));
}

// Checks that every pixel `drawn` picks lies in the mask; answers how many it picked.
int ExpectAllNear(const ViewPicture& picture, NearMask& mask,
                  const std::function<bool(std::size_t)>& drawn) {
    int count = 0, astray = 0;
    std::string first;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        if (!drawn(i))
            continue;
        ++count;
        if (!mask.Near(i) && astray++ == 0)
            first = "x " + std::to_string(i % picture.width) + ", y " +
                    std::to_string(i / picture.width);
    }
    EXPECT_EQ(astray, 0) << "of " << count << " drawn pixels; the first at " << first;
    return count;
}

class WireOnCurve : public ::testing::Test {
protected:
    void SetUp() override { FreshHost(); }

    // The model file in a model window's modeling mode, fitted to the view angle.
    void Open(const std::string& file, int viewKind) {
        ViewDrawingRequest request;
        request.file = file;
        request.viewKind = viewKind;
        request.width = kWireViewWidth;
        request.height = kWireViewHeight;
        request.workers = 1;
        view_ = std::make_unique<InteractiveView>();
        std::string error;
        ASSERT_TRUE(view_->Open(request, error)) << error;
    }
    ViewPicture Draw(std::uint32_t modeFlags) {
        RenderInfo& context = view_->View();
        context.ClearFlags(kRenderWireframe | kRenderShaded);
        context.SetFlags(modeFlags | kRenderViewChanged);
        ViewPicture picture;
        std::string error;
        EXPECT_TRUE(view_->Draw(picture, error)) << error;
        return picture;
    }
    FigureCache& Model() { return *view_->ShownFigure()->GetModel(); }

    std::unique_ptr<InteractiveView> view_;
};

const char* const kWireModels[] = {"examples/Box.mdl", "modeler/Lathed.mdl", "render/Extruded.mdl"};

std::string WireModelPath(const std::string& name) {
    return name.rfind("examples/", 0) == 0 ? ExamplePath(name.substr(9)).string()
                                           : TestDataPath(name).string();
}

} // namespace

TEST_F(WireOnCurve, EveryLineLiesOnAPatchEdgeOrTheShadedOutlineInEveryViewAngle) {
    for (const char* name : kWireModels) {
        for (int viewKind = 0; viewKind <= kBirdsEye; ++viewKind) {
            SCOPED_TRACE(std::string(name) + ", " + kViewNames[viewKind] + " view");
            ASSERT_NO_FATAL_FAILURE(Open(WireModelPath(name), viewKind));
            const ViewPicture shaded = Draw(kRenderShaded);
            const ViewPicture wire = Draw(kRenderWireframe);
            const ViewPicture both = Draw(kRenderWireframe | kRenderShaded);
            const std::uint32_t background = wire.pixels[0];
            {
                SCOPED_TRACE("wireframe");
                NearMask curves = PatchEdges(*view_, 0);
                AddOutline(curves, shaded);
                EXPECT_GT(
                    ExpectAllNear(wire, curves,
                                  [&](std::size_t i) { return wire.pixels[i] != background; }),
                    0);
            }
            {
                // The lines step as the shaded surface does, so they follow its edges.
                SCOPED_TRACE("shaded and wireframe");
                NearMask chords = PatchEdges(*view_, InteractiveRenderOptions.Subdivisions.load());
                AddOutline(chords, shaded);
                EXPECT_GT(ExpectAllNear(
                              both, chords,
                              [&](std::size_t i) { return both.pixels[i] != shaded.pixels[i]; }),
                          0);
            }
        }
    }
}

TEST_F(WireOnCurve, ATwoPointSplineIsDrawnAsTheStraightLineBetweenItsPoints) {
    int splines = 0;
    for (const char* name : {"examples/Box.mdl", "render/Extruded.mdl"}) {
        for (int viewKind = 0; viewKind <= kBirdsEye; ++viewKind) {
            SCOPED_TRACE(std::string(name) + ", " + kViewNames[viewKind] + " view");
            ASSERT_NO_FATAL_FAILURE(Open(WireModelPath(name), viewKind));
            const std::uint32_t background = Draw(kRenderWireframe).pixels[0];
            for (ListNode* node = Model().splines; node; node = node->next) {
                ControlPoint* first = node->item;
                if (!first || !first->next || first->next->next)
                    continue;
                SCOPED_TRACE("the spline from point " + std::to_string(first->cpid));
                splines += viewKind == 0;
                // The points' handles drawn out as a person draws them, to 2.5 times the
                // tangents' own length: still short of crossing, so the curve keeps to the line
                // between the points, while handles facing away from each other would carry it
                // past both ends.
                for (ControlPoint* point : {first, first->next}) {
                    point->bias1.z = point->bias2.z = 2.5f;
                    point->InvalidateStackAndNeighbours();
                }
                // Only this spline is shown.
                std::vector<std::uint32_t> flags;
                ForEachModelPoint(Model().splines, [&](ControlPoint* point) {
                    flags.push_back(point->flags);
                    if (point != first && point != first->next)
                        point->flags |= CP_HIDDEN;
                });
                const ViewPicture alone = Draw(kRenderWireframe);
                std::size_t k = 0;
                ForEachModelPoint(Model().splines,
                                  [&](ControlPoint* point) { point->flags = flags[k++]; });
                // The marks at its ends reach a pixel and a half from its points.
                NearMask line(1.5f);
                line.AddLine(*first->GetScreenPosition(view_->View()),
                             *first->next->GetScreenPosition(view_->View()));
                EXPECT_GT(
                    ExpectAllNear(alone, line,
                                  [&](std::size_t i) { return alone.pixels[i] != background; }),
                    0);
            }
        }
    }
    EXPECT_EQ(splines, 7); // two of the box's, five of the extrusion's
}

// Bad input: the box with one point, or one point's tangent, not a finite number. What can be
// placed is drawn, on the edges of the box as it was, and nothing else.
TEST_F(WireOnCurve, PointsOrTangentsThatAreNotNumbersDrawTheRestAndNoStrayLines) {
    const struct {
        const char* name;
        std::function<void(ControlPoint&)> breakPoint;
    } breaks[] = {
        {"a position",
         [](ControlPoint& p) { p.position.y = std::numeric_limits<float>::quiet_NaN(); }},
        {"an infinite position",
         [](ControlPoint& p) { p.position.x = std::numeric_limits<float>::infinity(); }},
        {"a tangent",
         [](ControlPoint& p) { p.bias1 = Vec3(0, 0, std::numeric_limits<float>::infinity()); }},
    };
    for (const auto& broken : breaks) {
        for (int viewKind = 0; viewKind <= kBirdsEye; ++viewKind) {
            SCOPED_TRACE(std::string(broken.name) + ", " + kViewNames[viewKind] + " view");
            ASSERT_NO_FATAL_FAILURE(Open(ExamplePath("Box.mdl").string(), viewKind));
            const ViewPicture whole = Draw(kRenderWireframe);
            const ViewPicture shadedWhole = Draw(kRenderShaded);
            const std::uint32_t background = whole.pixels[0];
            NearMask edges = PatchEdges(*view_, 0);
            NearMask surface;
            AddOutline(surface, shadedWhole);
            for (std::size_t i = 0; i < shadedWhole.pixels.size(); ++i)
                if (shadedWhole.pixels[i] != background)
                    surface.AddPixel(i);
            int wholeCount = 0;
            for (std::uint32_t pixel : whole.pixels)
                wholeCount += pixel != background;

            ControlPoint* point = Model().splines->item;
            broken.breakPoint(*point);
            point->InvalidateStackAndNeighbours();
            const ViewPicture wire = Draw(kRenderWireframe);
            const int drawn = ExpectAllNear(
                wire, edges, [&](std::size_t i) { return wire.pixels[i] != background; });
            EXPECT_GT(drawn, wholeCount / 3);
            const ViewPicture shaded = Draw(kRenderShaded);
            ExpectAllNear(shaded, surface,
                          [&](std::size_t i) { return shaded.pixels[i] != background; });
        }
    }
}
