// The light definition's Attributes page as a person reads it: the example's spot may take its
// shadows from a map; made a bulb, its "Use Shadow Maps" goes grey, and the mouse resting on it
// shows why.
#include "Walk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

// Named: the walk-throughs build as one unit, and their helpers share names.
namespace light_page_walk {

constexpr const char* kUseShadowMaps = "1019";
constexpr const char* kBulb = "1198";
constexpr const char* kBulbTip =
    "A bulb's shadows are always traced: shadow maps are for spots and suns.";

// The mouse moved onto the control from below it and held there past the tool tip's delay, as a
// hand rests it; the tip shown within `seconds`, or nullopt.
std::optional<ScreenWidget> RestOn(Walk& walk, const std::string& control, double seconds = 30) {
    const std::optional<ScreenWidget> box = walk.WaitFor("control", control);
    if (!box)
        return std::nullopt;
    for (const QPoint& at :
         {box->Center() + QPoint(0, 40), box->Center(), box->Center() + QPoint(1, 1)}) {
        walk.Input().MoveTo(at);
        walk.Input().Sync();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const ScreenGeometry shown = walk.Geometry();
        if (const std::vector<const ScreenWidget*> tips = shown.All("tooltip"); !tips.empty())
            return *tips.front();
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

TEST(LightPageWalkTest, ABulbsGreyShadowMapBoxSaysWhy) {
    Walk walk("light_page", {"{files}/Studio.prj"});
    if (!walk.SkipReason().empty())
        GTEST_SKIP() << walk.SkipReason();
    ASSERT_TRUE(walk.Started());

    walk.Step("the spot's page: its shadows may come from a map");
    ASSERT_TRUE(walk.Click("tree", "Studio/Objects/Light1"));
    std::optional<ScreenWidget> box = walk.WaitFor("control", kUseShadowMaps);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->Enabled()) << "greyed for a spot";
    // Three seconds, several times the tip's delay, show that none comes.
    EXPECT_FALSE(RestOn(walk, kUseShadowMaps, 3)) << "a tip on a box that needs no word";
    walk.Picture();

    walk.Step("made a bulb: the box greys and the mouse on it shows why");
    // On the radio's dot: the middle of the wide radio lies beyond its icon.
    const std::optional<ScreenWidget> bulb = walk.WaitFor("control", kBulb);
    ASSERT_TRUE(bulb);
    walk.Input().Click(QPoint(bulb->rect.left() + 6, bulb->Center().y()));
    ASSERT_TRUE(walk.Settle());
    box = walk.WaitFor("control", kUseShadowMaps);
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->Enabled()) << "a bulb's box left enabled";
    const std::optional<ScreenWidget> tip = RestOn(walk, kUseShadowMaps);
    walk.Picture();
    ASSERT_TRUE(tip) << "no tip over the grey box";
    EXPECT_EQ(tip->key, kBulbTip);
    EXPECT_TRUE(tip->rect.intersects(box->rect.adjusted(-40, -40, 40, 40)))
        << "the tip shows away from the box";
}

} // namespace light_page_walk
