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
    // The menu bar and a bar placed below it before.
    const std::vector<QRect> menuAndBar = {{0, 20, 1024, 22}, {0, 42, 600, 200}};
    struct Case {
        const char* what;
        QRect frame;
        QRect area;
        ScreenFitRules rules;
        QRect fitted;
    };
    const Case cases[] = {
        {"whole already", {100, 100, 400, 300}, screen, {}, {100, 100, 400, 300}},
        {"a main window from a larger screen", {0, 0, 1600, 1000}, screen, {}, screen},
        {"a bar wider than the area",
         {900, 50, 1600, 300},
         screen,
         {{}, true, {}},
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
         {{700, 60}, true, {}},
         {0, 0, 700, 75}},
        {"asking for more than the area",
         {10, 10, 75, 75},
         screen,
         {{2000, 60}, true, {}},
         {0, 10, 1024, 75}},
        {"over the menu bar", {0, 0, 75, 75}, screen, {{700, 60}, true, menuBar}, {0, 42, 700, 75}},
        {"below the menu bar already",
         {0, 42, 700, 75},
         screen,
         {{}, true, menuBar},
         {0, 42, 700, 75}},
        {"too tall to go below the menu bar",
         {0, 0, 500, 750},
         screen,
         {{}, true, menuBar},
         {0, 0, 500, 750}},
        {"over the menu bar and a bar below it",
         {0, 0, 75, 75},
         screen,
         {{700, 60}, true, menuAndBar},
         {0, 242, 700, 75}},
        {"beside the bar placed before",
         {650, 100, 300, 100},
         screen,
         {{}, true, menuAndBar},
         {650, 100, 300, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitFrameInArea(c.frame, c.area, c.rules), c.fitted)
            << c.what << ": " << Describe(FitFrameInArea(c.frame, c.area, c.rules));
}
