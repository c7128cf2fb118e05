// The property panel follows the Frame bar: a placed light whose Intensity is keyed at frames 1
// and 30 in the example's choreography shows, after each frame change by typing or by the
// bar's buttons, its value at the new frame as the program evaluates it there.
#include "FrameSteps.h"
#include "Walk.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace panel_follows_frame_walk {

constexpr const char* kFrameNumber = "61403";
constexpr const char* kIntensity = "1214";
constexpr const char* kLight = "Studio/Stage/Shortcut to Light1";

std::string Shown(Walk& walk, const std::string& control) {
    const ScreenGeometry shown = walk.Geometry();
    const ScreenWidget* widget = shown.Find("control", control);
    return widget ? widget->text : std::string();
}

// The light's intensity at the frame as the program's report evaluates it, as the Attributes
// page writes it: in percent, two decimals.
std::string IntensityAt(Walk& walk, const std::string& frame) {
    const std::string value = ReportValue(walk.Report(frame), "Stage/Shortcut to Light1 intensity");
    if (value.empty())
        return "no intensity at frame " + frame;
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", std::stof(value) * 100);
    return text;
}

TEST(PanelFollowsFrameWalkTest, TheLightsPageShowsTheValueAtEachNewFrame) {
    Walk walk("panel-follows-frame", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the property panel made taller by the edge above it");
    const std::optional<ScreenWidget> panel = walk.WaitFor("bar", "59400");
    ASSERT_TRUE(panel);
    const QPoint edge(panel->rect.center().x(), panel->rect.top() - 3);
    ASSERT_TRUE(walk.Drag(edge, edge + QPoint(0, -200), 6));

    walk.Step("the light's Intensity keyed 120 at frame 1 and 40 at frame 30");
    ASSERT_TRUE(walk.DoubleClick("tree", "Studio/Stage"));
    ASSERT_TRUE(walk.View("Stage"));
    ASSERT_TRUE(walk.Click("tree", "Studio/Stage") && walk.Key("Right"));
    ASSERT_TRUE(walk.Click("tree", kLight));
    ASSERT_TRUE(walk.Click("tab", "Attributes"));
    ASSERT_TRUE(walk.TypeInto("control", kFrameNumber, "1"));
    ASSERT_TRUE(walk.TypeInto("control", kIntensity, "120"));
    ASSERT_TRUE(walk.TypeInto("control", kFrameNumber, "30"));
    ASSERT_TRUE(walk.TypeInto("control", kIntensity, "40"));
    walk.Picture("keyed");

    const std::vector<FrameStep> changes = {
        {"1 typed", [](Walk& w) { return w.TypeInto("control", kFrameNumber, "1"); }, "1"},
        {"30 typed", [](Walk& w) { return w.TypeInto("control", kFrameNumber, "30"); }, "30"},
        {"15 typed", [](Walk& w) { return w.TypeInto("control", kFrameNumber, "15"); }, "15"},
        {"Next Frame", [](Walk& w) { return ClickButton(w, 32842); }, "16"},
        {"Previous Frame", [](Walk& w) { return ClickButton(w, 32841); }, "15"},
        {"Next Frame again", [](Walk& w) { return ClickButton(w, 32842); }, "16"},
    };
    for (const FrameStep& change : changes) {
        walk.Step(std::string("the Frame bar: ") + change.what);
        ASSERT_TRUE(change.act(walk));
        EXPECT_EQ(Shown(walk, kFrameNumber), change.frame);
        // The panel first: the report evaluates the scene at its own frame.
        const std::string shown = Shown(walk, kIntensity);
        EXPECT_EQ(shown, IntensityAt(walk, change.frame))
            << "the panel's Intensity at frame " << change.frame;
    }
}

} // namespace panel_follows_frame_walk
