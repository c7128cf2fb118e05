// The model editor's redraw of changed splines on hand-built networks: which segments are drawn
// and which marks cleared, the markers, the draw modes, erasing, the quick points, an abort, hooks
// and the variant for points that know their stack's top.
#include "../model/ModelTestSupport.h"
#include "TestDisplayDriver.h"
#include "TestSupport.h"

#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "display/DisplayList.h"
#include "display/GANativeColor.h"
#include "display/GAObjectRef.h"
#include "model/SplineEditing.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Records the segments, markers and points a drawing asks for; the hook walk is the list's own.
class NetworkRecordingList : public DisplayList {
public:
    explicit NetworkRecordingList(RenderInfo* view) : DisplayList(view) {}

    void DrawSplineSegment(ControlPoint* point, bool fixedSteps) override {
        segments.push_back(point);
        fixed.push_back(fixedSteps);
    }
    void DrawControlPointMarker(const Vec3* point, const GAObjectRef* colour) override {
        markers.push_back(*point);
        markerColours.push_back(PackedColorOf(colour));
        if (static_cast<int>(markers.size()) == abortAtMarker)
            renderInfo->SetFlags(kRenderAbort);
    }
    void SetColor(const GAObjectRef* colour) override { colours.push_back(PackedColorOf(colour)); }
    void BeginPoints() override { ++pointRuns; }
    void AddScreenPoint(const Vec3* point) override { points.push_back(*point); }

    DisplayListNode* NewNode(DisplayListNode*, RenderInfo*, int, int) override { return nullptr; }
    int SetTexture(GATexture*, int) override { return 1; }
    int AddVertex(const Vec3&, const GAObjectRef*) override { return 1; }
    int AddTexturedVertex(const Vec3&, const GAObjectRef*, float, float) override { return 1; }
    int AddColoredVertex(const Vec3&, const GAObjectRef*) override { return 1; }
    int AddCurrentColorVertex(const Vec3&) override { return 1; }
    int AddVertexNoExtent(const Vec3&, const GAObjectRef*) override { return 1; }
    int AddWorldVertex(float, float, float, const GAObjectRef*) override { return 1; }
    void AddLine(int, int) override {}
    void AddPoint(int) override {}
    int AddTriangle(int, int, int) override { return 1; }
    int Execute() override { return 1; }

    std::vector<ControlPoint*> segments;
    std::vector<bool> fixed;
    std::vector<Vec3> markers;
    std::vector<std::uint32_t> markerColours;
    std::vector<std::uint32_t> colours;
    std::vector<Vec3> points;
    int pointRuns = 0;
    int abortAtMarker = -1;
};

// The packed form a display colour of a scheme item has.
std::uint32_t PackedScheme(int item) {
    const std::uint32_t rgb = SchemeItemTable()[item].colour;
    return 0xFF000000u | (rgb & 0xff) << 16 | (rgb & 0xff00) | (rgb >> 16 & 0xff);
}

// Spline a: a0-a1-a2; spline b: b0-b1 with b0 stacked under a1; spline c: c0-c1 apart. Every
// segment waits to be drawn.
class SplineNetworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshHost();
        FillDefaultSchemeItems();
        InstallApp(&app);
        driver.emplace();
        a = model.AddSpline({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
        b = model.AddSpline({{10, 0, 0}, {10, 10, 0}});
        c = model.AddSpline({{50, 50, 0}, {60, 50, 0}});
        Stack({a[1], b[0]});
        for (const auto* spline : {&a, &b, &c})
            for (ControlPoint* point : *spline)
                if (point->next)
                    point->flags |= CP_REDRAW;
        view.renderInfo->SetFlags(kRenderWireframe);
    }
    void TearDown() override {
        FreeCPList(list);
        driver.reset();
        InstallApp(nullptr);
    }
    // The points listed, each marked listed when `mark`.
    void List(std::initializer_list<ControlPoint*> points, bool mark = true) {
        FreeCPList(list);
        for (ControlPoint* point : points) {
            point->flags &= ~CP_IN_LIST;
            AddCPToList(list, point, mark);
        }
    }
    std::vector<ControlPoint*> Draw(int flags = 0, bool variant = false) {
        recording = std::make_unique<NetworkRecordingList>(view.renderInfo);
        if (variant)
            view.DrawSplineNetworkVariant(list, *recording, flags, false, 0);
        else
            view.DrawSplineNetwork(list, *recording, flags, false, 0);
        std::vector<ControlPoint*> drawn = recording->segments;
        std::sort(drawn.begin(), drawn.end());
        return drawn;
    }
    static std::vector<ControlPoint*> Sorted(std::vector<ControlPoint*> points) {
        std::sort(points.begin(), points.end());
        return points;
    }
    static bool Waits(const ControlPoint* point) { return point->flags & CP_REDRAW; }

    CVeskApp app;
    std::optional<InstalledDisplayDriver> driver;
    TestModel model;
    std::vector<ControlPoint*> a, b, c;
    CVeskView view{new ModelRenderInfo};
    ListNode* list = nullptr;
    std::unique_ptr<NetworkRecordingList> recording;
};

TEST_F(SplineNetworkTest, DrawsTheWaitingSegmentsAroundTheListedStackAndClearsOnlyTheirMarks) {
    List({a[1]});
    EXPECT_EQ(Draw(), Sorted({a[0], a[1], b[0]}));
    EXPECT_FALSE(Waits(a[0]) || Waits(a[1]) || Waits(b[0]));
    EXPECT_TRUE(Waits(c[0])); // not around the list
    ASSERT_EQ(recording->markers.size(), 1u);
    EXPECT_EQ(recording->markers[0].x, a[1]->GetScreenPosition(*view.renderInfo)->x);
    EXPECT_EQ(recording->markerColours[0], PackedScheme(kSchemeSelectedControlPoints));
    EXPECT_EQ(recording->colours, std::vector<std::uint32_t>{PackedScheme(kSchemeObjects)});
    EXPECT_EQ(recording->pointRuns, 0); // "Interrupt Drawing" is off

    // A hidden far end keeps its segment waiting.
    for (ControlPoint* point : {a[0], a[1], b[0]})
        point->flags |= CP_REDRAW;
    a[2]->flags |= CP_HIDDEN;
    EXPECT_EQ(Draw(), Sorted({a[0], b[0]}));
    EXPECT_TRUE(Waits(a[1]));

    // Unselected points take the plain colour.
    List({c[1]}, false);
    EXPECT_EQ(Draw(), Sorted({c[0]}));
    EXPECT_EQ(recording->markerColours[0], PackedScheme(kSchemeControlPoints));
}

TEST_F(SplineNetworkTest, TwoListedPointsOfOneStackDrawItOnceWithOneMarker) {
    List({a[1], b[0]});
    const std::vector<ControlPoint*> drawn = Draw();
    EXPECT_EQ(drawn, Sorted({a[0], a[1], b[0]}));
    EXPECT_EQ(recording->markers.size(), 1u);
}

TEST_F(SplineNetworkTest, EachDrawModeDrawsItsSegmentsWithItsStepKind) {
    const struct {
        std::uint32_t viewFlags;
        std::uint32_t segmentFlags;
        bool drawn, fixedSteps;
    } cases[] = {
        {0, kBoneWireframe, true, false},                  // default mode: the segment is shown
        {0, 0, false, false},                              // default mode: not shown
        {kRenderWireframe, 0, true, false},                // wireframe draws every segment
        {kRenderWireframe, kBoneShaded, true, true},       // the segment asks for fixed steps
        {kRenderWireframe | kRenderShaded, 0, true, true}, // shaded wireframe: fixed steps
        {kRenderShaded, kBoneWireframe, false, false},     // shaded draws nothing
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.viewFlags + k.segmentFlags);
        view.renderInfo->ClearFlags(kRenderWireframe | kRenderShaded);
        view.renderInfo->SetFlags(k.viewFlags);
        model.segment->boneFlags = k.segmentFlags;
        c[0]->flags |= CP_REDRAW;
        List({c[1]});
        EXPECT_EQ(Draw().size(), k.drawn ? 1u : 0u);
        EXPECT_EQ(Waits(c[0]), !k.drawn);
        if (k.drawn) {
            EXPECT_EQ(recording->fixed[0], k.fixedSteps);
        }
        // Shaded stops before any marker; the others mark the point.
        EXPECT_EQ(recording->markers.size(), k.viewFlags == kRenderShaded ? 0u : 1u);
    }
    // The caller's kind wins over the segment's.
    view.renderInfo->SetFlags(kRenderWireframe);
    model.segment->boneFlags = 0;
    c[0]->flags |= CP_REDRAW;
    recording = std::make_unique<NetworkRecordingList>(view.renderInfo);
    view.DrawSplineNetwork(list, *recording, 0, true, 1);
    ASSERT_EQ(recording->fixed.size(), 1u);
    EXPECT_TRUE(recording->fixed[0]);
}

TEST_F(SplineNetworkTest, ErasingDrawsInTheBackgroundSoARedrawFindsNothingWaiting) {
    app.SetFlag(kAppInterruptDrawing, true);
    List({a[1]});
    EXPECT_EQ(Draw(0x2).size(), 3u);
    EXPECT_EQ(recording->colours, std::vector<std::uint32_t>{PackedScheme(kSchemeBackground)});
    EXPECT_EQ(recording->markerColours,
              std::vector<std::uint32_t>{PackedScheme(kSchemeBackground)});
    EXPECT_EQ(recording->pointRuns, 0); // no quick points while erasing
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(recording->markers.size(), 1u);
}

TEST_F(SplineNetworkTest, QuickPointsOnlyWithInterruptDrawingAndASelectedList) {
    List({a[1], b[0], c[0]});
    Draw();
    EXPECT_EQ(recording->pointRuns, 0);
    app.SetFlag(kAppInterruptDrawing, true);
    Draw();
    EXPECT_EQ(recording->pointRuns, 1);
    // a1 leaves its place to b0, listed below it in the same stack.
    ASSERT_EQ(recording->points.size(), 2u);
    EXPECT_EQ(recording->points[1].x, c[0]->GetScreenPosition(*view.renderInfo)->x);
    List({a[1], c[0]}, false);
    Draw();
    EXPECT_EQ(recording->pointRuns, 0);
}

TEST_F(SplineNetworkTest, AnAbortStopsAtTheNextEntryAndKeepsTheLaterMarks) {
    auto d = model.AddSpline({{80, 0, 0}, {90, 0, 0}});
    d[0]->flags |= CP_REDRAW;
    List({a[0], c[0], d[0]});
    recording = std::make_unique<NetworkRecordingList>(view.renderInfo);
    recording->abortAtMarker = 2;
    view.DrawSplineNetwork(list, *recording, 0, false, 0);
    // a0's entry also draws a1's waiting segment, the next one along its spline.
    EXPECT_EQ(Sorted(recording->segments), Sorted({a[0], a[1], c[0]}));
    EXPECT_TRUE(Waits(d[0]));
    EXPECT_TRUE(Waits(b[0]));
    EXPECT_EQ(recording->markers.size(), 2u);
}

TEST_F(SplineNetworkTest, HooksStackedOnAListedPointsNeighbourAreDrawnWithIt) {
    auto e = model.AddSpline({{30, 0, 0}, {30, 10, 0}});
    auto f = model.AddSpline({{40, 0, 0}, {40, 10, 0}});
    HookControlPoint* first = ConvertToHook(e[0], 0.25f);
    HookControlPoint* second = ConvertToHook(f[0], 0.5f);
    Stack({a[0], first, second});
    ASSERT_TRUE(a[0]->flags & CP_HOSTS_HOOKS);
    second->flags |= CP_REDRAW;
    List({a[1]});
    const std::vector<ControlPoint*> drawn = Draw();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), second), drawn.end());
    EXPECT_FALSE(Waits(second));
}

TEST_F(SplineNetworkTest, TheVariantDrawsAroundEachMemberOfAClosedSpline) {
    auto loop = model.AddSpline({{0, 30, 0}, {10, 30, 0}, {5, 40, 0}}, true);
    for (ControlPoint* point : loop)
        point->flags |= CP_REDRAW;
    List({loop[1]});
    EXPECT_EQ(Draw(0, true), Sorted({loop[0], loop[1], loop[2]}));
    EXPECT_EQ(recording->markers.size(), 1u);
    // From a stacked point the variant starts at the stack's top.
    List({b[0]});
    EXPECT_EQ(Draw(0, true), Sorted({a[0], a[1], b[0]}));
    EXPECT_TRUE(Draw(0, true).empty());
}

} // namespace
