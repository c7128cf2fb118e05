// Where a restored window goes on a screen smaller than the one it was left on.
#include "framework/ScreenFit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Describe(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

} // namespace

TEST(ScreenFitTest, AWindowComesWhollyOnTheAreaAtAUsableSizeAndClearOfTheMenuBar) {
    const QRect screen(0, 0, 1024, 768);
    const std::vector<QRect> menuBar = {{0, 20, 1024, 22}};
    // A bar placed below the menu bar before.
    const std::vector<QRect> barBelow = {{0, 42, 600, 200}};
    struct Case {
        const char* what;
        QRect frame;
        QRect area;
        ScreenFitRules rules;
        QRect fitted;
    };
    // Two rectangles that leave no room for a tall window between them.
    const std::vector<QRect> topAndSide = {{0, 0, 400, 100}, {300, 100, 100, 300}};
    const Case cases[] = {
        {"whole already", {100, 100, 400, 300}, screen, {}, {100, 100, 400, 300}},
        {"a main window from a larger screen", {0, 0, 1600, 1000}, screen, {}, screen},
        {"a bar wider than the area",
         {900, 50, 1600, 300},
         screen,
         {{}, true, {}, {}},
         {256, 50, 768, 300}},
        {"partly off to the right and below",
         {900, 700, 300, 200},
         screen,
         {},
         {724, 568, 300, 200}},
        {"left of the area, on a second screen",
         {-500, -40, 300, 200},
         {1024, 0, 800, 600},
         {},
         {1024, 0, 300, 200}},
        {"restored at its smallest",
         {0, 0, 75, 75},
         screen,
         {{700, 60}, true, {}, {}},
         {0, 0, 700, 75}},
        {"asking for more than the area",
         {10, 10, 75, 75},
         screen,
         {{2000, 60}, true, {}, {}},
         {0, 10, 1024, 75}},
        {"over the menu bar",
         {0, 0, 75, 75},
         screen,
         {{700, 60}, true, menuBar, {}},
         {0, 42, 700, 75}},
        {"below the menu bar already",
         {0, 42, 700, 75},
         screen,
         {{}, true, menuBar, {}},
         {0, 42, 700, 75}},
        {"too tall to go below the menu bar",
         {0, 0, 500, 750},
         screen,
         {{}, true, menuBar, {}},
         {0, 0, 500, 750}},
        {"taller than the room below the menu bar, shrinking down to its least",
         {0, 0, 500, 750},
         screen,
         {{100, 700}, true, menuBar, {}},
         {0, 42, 500, 726}},
        {"no room clear of them: the least covered",
         {0, 0, 350, 350},
         {0, 0, 400, 400},
         {{}, true, {}, topAndSide},
         {0, 50, 350, 350}},
        {"covering what should stay clear before what must",
         {0, 0, 300, 100},
         {0, 0, 400, 300},
         {{}, true, {{0, 0, 400, 20}}, {{0, 20, 400, 280}}},
         {0, 20, 300, 100}},
        {"over the menu bar and a bar below it",
         {0, 0, 75, 75},
         screen,
         {{700, 60}, true, menuBar, barBelow},
         {0, 242, 700, 75}},
        {"beside the bar placed before",
         {650, 100, 300, 100},
         screen,
         {{}, true, menuBar, barBelow},
         {650, 100, 300, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFrameInArea(c.frame, c.area, c.rules), c.fitted)
            << c.what << ": " << Describe(FitFrameInArea(c.frame, c.area, c.rules));
}

TEST(ScreenFitTest, FloatingWindowsComeBackClearOfTheToolBarsAndOfOneAnother) {
    // A layout left on a large screen: a wide bar at the corner, over the menu bar and the tool
    // bar row; a panel, and a tall one beside it over both it and the wide bar.
    const QRect screen(0, 0, 1024, 768);
    const std::vector<QRect> menuBar = {{0, 20, 1024, 19}};
    const std::vector<QRect> toolBars = {{0, 39, 1024, 35}};
    const std::vector<FloatingFrame> bars = {{{0, 0, 826, 60}, screen, {826, 60}},
                                             {{580, 412, 444, 157}, screen, {200, 100}},
                                             {{824, 107, 200, 661}, screen, {150, 100}}};
    const std::vector<QRect> placed = ArrangeFloatingFrames(bars, menuBar, toolBars);
    // Below the tool bars; the tall bar narrowed beside the wide one; the panel beside the tall.
    const std::vector<QRect> expected = {
        {0, 74, 826, 60}, {382, 412, 444, 157}, {826, 107, 198, 661}};
    ASSERT_EQ(placed.size(), expected.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        EXPECT_EQ(placed[i], expected[i]) << i << ": " << Describe(placed[i]);
}
