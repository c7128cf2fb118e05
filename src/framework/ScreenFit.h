// Windows that come back on a screen other than the one they were left on: a layout saved on a
// large screen and restored on a small one keeps every window and floating bar on the screen,
// of a size that can be used, and clear of the main window's menu bar.
#pragma once

#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

class QMainWindow;
class QWidget;

struct ScreenFitRules {
    // The size a window grows to when it is smaller, as far as the area allows: a floating bar
    // restored at its smallest would hide its controls. The frame's size in FitFrameInArea, the
    // window's own (inside its frame) in FitTopLevelOnScreen.
    QSize least;
    // A side longer than the area shrinks to three quarters of it (a bar floated from across the
    // frame, which would cover the whole screen), not to the whole of it (a main window).
    bool oversizeToThreeQuarters = false;
    // Rectangles the window must not cover (the main window's menu bar, the bars placed
    // before it).
    std::vector<QRect> keepClear;
};

// Where a window whose frame (title bar and borders included) lies at `frame` goes in `area`, a
// screen's free area: sized by the rules, then moved no further than it takes to lie wholly in
// the area, then moved down below each rectangle to keep clear that it covers, as long as the
// area has room there.
QRect FitFrameInArea(const QRect& frame, const QRect& area, const ScreenFitRules& rules);

// The free area of the screen that shows most of `frame` (the primary screen when none does).
QRect FreeAreaFor(const QRect& frame);

// Moves and sizes the top-level window as FitFrameInArea says for its frame on the free area of
// its screen; nothing for a window that is maximised, shown on the full screen or kept off the
// screens. Answers where
// its frame lies then.
QRect FitTopLevelOnScreen(QWidget& window, const ScreenFitRules& rules);

// The main window fitted to its screen (its size kept unless larger than the screen's free area),
// then each bar floating over it, at least the size it asks for, clear of its menu bar and, where
// the screen has room, of the bars placed before it: a bar restored under another would hide
// its controls.
void FitWindowAndFloatingBarsOnScreen(QMainWindow& main);

// Runs `fit` once, when the main window is first shown on the screen: only then does the window
// manager's frame around it have its size. Nothing on the off-screen platform.
void FitWhenFirstExposed(QMainWindow& main, std::function<void()> fit);
