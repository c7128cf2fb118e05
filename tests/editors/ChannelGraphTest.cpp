// The channel graph's arithmetic: step tables, ruler and grid positions, pan, zoom and fit, and
// the grid preference.
#include "TestSupport.h"

#include "animation/ChannelItem.h"
#include "editors/ChannelGraph.h"
#include "platform/Profile.h"
#include "render/interactive/ChannelViewPrefs.h"
#include "render/interactive/InterfaceRenderInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A 400 x 300 client: origin (1, 300).
constexpr ChannelGraphArea kGraphArea{1, 300, 400, 300};

// Drops the positions, so a whole ruler can be compared with a list of strings in one check.
std::vector<std::string> TickLabels(const std::vector<RulerTick>& ticks) {
    std::vector<std::string> labels;
    for (const RulerTick& tick : ticks)
        labels.push_back(tick.label);
    return labels;
}

// The caller owns the item. The fit tests pass raw pointers from it, so the returned pointer has
// to outlive those calls.
std::unique_ptr<ChannelItem>
GraphItemWithKeys(std::initializer_list<std::pair<float, float>> keys) {
    auto item = std::make_unique<ChannelItem>();
    for (auto [frame, value] : keys)
        item->SetKey(frame, value);
    return item;
}

} // namespace

TEST(ChannelGraph, StepsAreTheFirstLongerThanTheThresholdOrTheLargest) {
    struct Case {
        float pixels, frameStep, valueStep;
    };
    // The two axes choose differently at the same scale. At 30 pixels a unit, a frame step of 1
    // gives 30 pixels and is passed over for 2, while the value axis accepts 1. At 0.001 even a
    // step of 10000 covers just 10 pixels, so the largest entry is the fallback.
    for (Case c : {Case{10, 5, 5}, Case{2, 20, 25}, Case{500, 1, 0.05f}, Case{2500, 1, 0.01f},
                   Case{30, 2, 1}, Case{0.3f, 100, 100}, Case{0.001f, 100, 10000}}) {
        EXPECT_EQ(ChooseFrameStep(c.pixels), c.frameStep) << c.pixels;
        EXPECT_EQ(ChooseValueStep(c.pixels), c.valueStep) << c.pixels;
    }
}

TEST(ChannelGraph, TheInitialMappingLabelsEveryFiveFramesAndTwentyFiveUnits) {
    ChannelRenderInfo mapping;
    EXPECT_EQ(mapping.GetDocumentKind(), kDocumentChannel);
    EXPECT_EQ(mapping.viewMode.GetMode(), 6);
    // The vertical scale is the horizontal one times the aspect: 10 * 0.2 = 2 pixels a unit.
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 10);
    EXPECT_FLOAT_EQ(mapping.aspect, 0.2f);
    EXPECT_FLOAT_EQ(mapping.VerticalScale(), 2);

    const std::vector<RulerTick> frames = FrameRulerTicks(mapping, kGraphArea);
    ASSERT_GE(frames.size(), 8u);
    // Frame 0 would sit 10 pixels left of the view: it has no label.
    EXPECT_EQ(frames.front().label, "5");
    // Ruler labels count frames from one, so frame 1 is at the origin and frame 5 at 1 + (5 - 1) *
    // 10 = 41.
    EXPECT_EQ(frames.front().position, 41);
    EXPECT_EQ(frames[1].label, "10");
    EXPECT_EQ(frames.back().label, "45"); // one step past the right edge at frame 41
    const std::vector<RulerTick> values = ValueRulerTicks(mapping, kGraphArea);
    EXPECT_EQ(TickLabels(values),
              (std::vector<std::string>{"0", "25", "50", "75", "100", "125", "150"}));
    EXPECT_EQ(values.front().position, 300);
    EXPECT_EQ(values[1].position, 250);

    // Grid lines stop inside the view, unlike the ruler: frame 40 at 391 is the last, and value
    // 150, labelled at y 0, gets no line.
    EXPECT_EQ(GridFrameLines(mapping, kGraphArea),
              (std::vector<int>{41, 91, 141, 191, 241, 291, 341, 391}));
    EXPECT_EQ(GridValueLines(mapping, kGraphArea), (std::vector<int>{300, 250, 200, 150, 100, 50}));
}

TEST(ChannelGraph, SmallValueStepsKeepTheirDecimals) {
    struct Case {
        float pixelsPerUnit;
        std::vector<std::string> first;
    };
    for (const Case& c : {Case{500, {"0.00", "0.05", "0.10", "0.15"}},
                          Case{2500, {"0.000", "0.010", "0.020", "0.030"}},
                          Case{100, {"0.0", "0.5", "1.0", "1.5"}}}) {
        ChannelRenderInfo mapping;
        // Dividing by the horizontal scale set next makes the vertical scale equal pixelsPerUnit:
        // 500 / 10 = 50, and 50 * 10 = 500.
        mapping.aspect = c.pixelsPerUnit / 10;
        mapping.SetScale(10);
        const std::vector<std::string> labels = TickLabels(ValueRulerTicks(mapping, kGraphArea));
        // Has to stop the test when labels are too few, because the next check reads up to begin()
        // + 4.
        ASSERT_GE(labels.size(), c.first.size()) << c.pixelsPerUnit;
        EXPECT_EQ(std::vector<std::string>(labels.begin(), labels.begin() + 4), c.first)
            << c.pixelsPerUnit;
    }
}

TEST(ChannelGraph, RulerAndGridLoopsStayBoundedAtExtremeMappings) {
    struct Case {
        float sx, sy, px, py;
    };
    // Each case threatens a naive loop. Near 1e9 neighbouring floats are 64 apart, so adding a
    // step of 5 changes nothing. At 1e-7 pixels a frame the largest step, 100, covers 0.00001
    // pixel, or 40 million ticks across the width. Comparisons with NaN are false, so an end test
    // may never be met.
    for (Case c : {Case{10, 2, -1e9f, 1e9f}, Case{1e-7f, 1e-7f, 0, 0},
                   Case{10, 2, -std::numeric_limits<float>::infinity(), 0},
                   Case{std::numeric_limits<float>::quiet_NaN(), 2, 0, 0}}) {
        ChannelRenderInfo mapping;
        mapping.aspect = c.sy / c.sx;
        mapping.SetScale(c.sx);
        mapping.panX = c.px;
        mapping.panY = c.py;
        // At most a line or tick for every pixel and a few more.
        EXPECT_LE(FrameRulerTicks(mapping, kGraphArea).size(), 404u) << c.sx << " " << c.px;
        EXPECT_LE(ValueRulerTicks(mapping, kGraphArea).size(), 304u) << c.sy << " " << c.py;
        EXPECT_LE(GridFrameLines(mapping, kGraphArea).size(), 404u) << c.sx;
        EXPECT_LE(GridValueLines(mapping, kGraphArea).size(), 304u) << c.sy;
    }
    // A large pan still reaches the edge: the ticks cover the whole width.
    ChannelRenderInfo far;
    // Floats near a million are still 0.0625 apart, so steps of 5 frames can be added here and the
    // bound must not cut the ruler short.
    far.panX = -1e6f;
    const std::vector<RulerTick> ticks = FrameRulerTicks(far, kGraphArea);
    ASSERT_FALSE(ticks.empty());
    EXPECT_GT(ticks.back().position, kGraphArea.width);
}

TEST(ChannelGraph, ThePanNeverShowsFramesBeforeOneAndResumesWhereItStopped) {
    ChannelRenderInfo mapping;
    mapping.panX = -2; // frame 3 at the left edge
    // The drag remembers the pointer and the pan at the press; each step works from that start.
    GraphPanDrag drag = BeginGraphPan(mapping, 100, 100);
    GraphPanStep(mapping, drag, 110, 100);
    EXPECT_FLOAT_EQ(mapping.panX, -1);
    // 50 pixels from the press is 5 frames, so -2 would become 3 and is held at 0. Moving up 10
    // pixels at 2 a unit adds 5 to panY.
    GraphPanStep(mapping, drag, 150, 90); // 30 pixels past the limit
    EXPECT_FLOAT_EQ(mapping.panX, 0);
    EXPECT_FLOAT_EQ(mapping.panY, 5);
    // Hitting the limit restarts the drag at the pointer. Measured from the old start at 100, the
    // move back to 140 would still ask for +2 and the view would not move until the excess was
    // undone.
    EXPECT_EQ(drag.startX, 150);
    GraphPanStep(mapping, drag, 140, 90); // back left: at once from where it stopped
    EXPECT_FLOAT_EQ(mapping.panX, -1);

    // The start pan keeps its fraction.
    mapping.panX = -2.75f;
    drag = BeginGraphPan(mapping, 0, 0);
    // A step without movement must give back the same pan, which would fail if the start were
    // rounded to whole frames.
    GraphPanStep(mapping, drag, 0, 0);
    EXPECT_FLOAT_EQ(mapping.panX, -2.75f);
}

TEST(ChannelGraph, ADirectZoomCrossingTheOriginStopsChangingThatScale) {
    ChannelRenderInfo mapping;
    const ChannelGraphArea area = kGraphArea; // origin (1, 300)
    // The press is 100 pixels right of the origin and 100 above it. Each scale is multiplied by
    // the pointer's new distance over this one, so 200 / 100 doubles both.
    const GraphZoomDrag drag = BeginGraphZoom(mapping, 101, 200);
    GraphZoomStep(mapping, drag, area, 201, 100);
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 20);
    EXPECT_FLOAT_EQ(mapping.VerticalScale(), 4); // 200 / 100 of the height above the origin
    // A distance of zero or less would give a zero or negative scale, so both axes keep the values
    // of the last step.
    GraphZoomStep(mapping, drag, area, -5, 350); // left of and below the origin
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 20);
    EXPECT_FLOAT_EQ(mapping.VerticalScale(), 4);
    // One pixel from the origin against 100 at the press gives 10 * 1 / 100 = 0.1.
    GraphZoomStep(mapping, drag, area, 2, 299); // just inside: the smallest scales hold
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 0.1f);
    EXPECT_GE(mapping.aspect, kSmallestChannelScale);

    ChannelRenderInfo fromBelow;
    // This press is 10 pixels below the origin, so the height has no usable start and the vertical
    // scale stays at 2 even when the pointer moves above it.
    const GraphZoomDrag below = BeginGraphZoom(fromBelow, 101, 310);
    GraphZoomStep(fromBelow, below, area, 101, 100);
    EXPECT_FLOAT_EQ(fromBelow.VerticalScale(), 2);
}

TEST(ChannelGraph, AZoomRectangleFillsTheViewFromItsLowerLeftCorner) {
    ChannelRenderInfo mapping;
    // A rectangle without width, then one without height: both are refused before the mapping
    // changes, since the scale would divide by zero.
    EXPECT_FALSE(ZoomGraphToRect(mapping, kGraphArea, 50, 10, 50, 200));
    EXPECT_FALSE(ZoomGraphToRect(mapping, kGraphArea, 10, 200, 150, 200));
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 10);
    // Frames 10 to 20, values 25 to 100.
    ASSERT_TRUE(ZoomGraphToRect(mapping, kGraphArea, 201, 100, 101, 250));
    // The corners came right to left, so their order does not matter. Ten frames across 400 pixels
    // give 40, and 75 units across 300 pixels give 4.
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 40);
    EXPECT_FLOAT_EQ(mapping.VerticalScale(), 4);
    // Frames here count from zero, one less than the ruler's labels: frame 10 was at x 101 before
    // the zoom.
    EXPECT_FLOAT_EQ(GraphWindowX(mapping, kGraphArea, 10), 1);
    EXPECT_FLOAT_EQ(GraphWindowY(mapping, kGraphArea, 25), 300);
}

TEST(ChannelGraph, FittingSpreadsTheVisibleKeysAndSkipsDamagedOnes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Only these two keys may count. The hidden item would stretch the spans to 499 frames and
    // 2000 units, and the NaN would spoil any minimum or maximum it entered.
    std::unique_ptr<ChannelItem> item = GraphItemWithKeys({{1, 0}, {22, 100}});
    std::unique_ptr<ChannelItem> hidden = GraphItemWithKeys({{1, -1000}, {500, 1000}});
    hidden->SetVisible(false);
    std::unique_ptr<ChannelItem> damaged = GraphItemWithKeys({{5, 50}});
    damaged->firstKey->value = nan;

    ChannelRenderInfo mapping;
    ASSERT_TRUE(FitGraphToKeys(mapping, kGraphArea, {item.get(), hidden.get(), damaged.get()}));
    EXPECT_FLOAT_EQ(mapping.panX, 0);
    // The 21 frames get 5 percent extra width, all of it on the right because the pan stays at 0.
    EXPECT_FLOAT_EQ(mapping.HorizontalScale(), 400 / 21.0f / 1.05f);
    EXPECT_FLOAT_EQ(mapping.VerticalScale(), 300 / 100.0f / 1.1f);
    // The 10 percent of extra height is split evenly: 5 units below value 0 and 5 above value 100.
    EXPECT_NEAR(GraphWindowY(mapping, kGraphArea, 0), 300 - 5 * mapping.VerticalScale(), 1e-3);

    // Fewer than two keys, a single frame, a single value.
    ChannelRenderInfo kept;
    // Its one key is skipped, which leaves nothing to fit, so the mapping keeps its scale.
    EXPECT_FALSE(FitGraphToKeys(kept, kGraphArea, {damaged.get()}));
    EXPECT_FLOAT_EQ(kept.HorizontalScale(), 10);
    std::unique_ptr<ChannelItem> flat = GraphItemWithKeys({{1, 5}, {11, 5}});
    ASSERT_TRUE(FitGraphToKeys(kept, kGraphArea, {flat.get()}));
    // Equal values give no height to divide by, so the aspect is kept and the pan puts value 5 on
    // the bottom edge.
    EXPECT_FLOAT_EQ(kept.aspect, 0.2f);
    EXPECT_FLOAT_EQ(kept.panY, -5);
}

TEST(ChannelGraph, TheGridPreferenceReadsOnInAnyCaseAndIsSharedByEveryView) {
    FreshHost();
    MemoryProfile profile;
    InstallProfile(&profile);
    struct Case {
        const char* stored; // null: no entry
        int shown;
    };
    // The case without an entry has to come first, because the texts written by later cases stay
    // in the profile.
    for (Case c :
         {Case{nullptr, 1}, Case{"on", 1}, Case{"ON", 1}, Case{"OFF", 0}, Case{"yes", 0}}) {
        if (c.stored)
            profile.WriteText("Channel Document Prefs", "Grid", c.stored);
        // Starts from the opposite value, so the check passes only if loading really sets the
        // flag.
        ChannelGridOn = 1 - c.shown;
        LoadChannelViewPrefs();
        EXPECT_EQ(ChannelGridOn, c.shown) << (c.stored ? c.stored : "(none)");
    }
    // The grid flag is one global, so switching it through either view shows in the other and in
    // what is saved.
    ChannelRenderInfo one, other;
    one.SetGridOff();
    EXPECT_FALSE(other.IsGridOn());
    SaveChannelViewPrefs();
    EXPECT_EQ(profile.ReadText("Channel Document Prefs", "Grid"), "OFF");
    other.SetGridOn();
    EXPECT_TRUE(one.IsGridOn());
    SaveChannelViewPrefs();
    EXPECT_EQ(profile.ReadText("Channel Document Prefs", "Grid"), "ON");
    // Detaches the profile before the local object is destroyed. The checks above are all EXPECTs,
    // so a failed one still reaches this line.
    InstallProfile(nullptr);
}
