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
class QWindow;

struct ScreenFitRules {
    // The size a window grows to when it is smaller, as far as the area allows: a floating bar
    // restored at its smallest would hide its controls. The frame's size in FitFrameInArea, the
    // window's own (inside its frame) in FitTopLevelOnScreen.
    QSize least;
    // A side longer than the area shrinks to three quarters of it (a bar floated from across the
    // frame, which would cover the whole screen), not to the whole of it (a main window).
    bool oversizeToThreeQuarters = false;
    // Rectangles the window covers only where the area has no place clear of them (the main
    // window's menu bar).
    std::vector<QRect> mustClear;
    // Rectangles the window covers as little as the area allows (the main window's docked tool
    // bars, the bars placed before it).
    std::vector<QRect> keepClear;
};

// Where a window whose frame (title bar and borders included) lies at `frame` goes in `area`, a
// screen's free area: sized by the rules, moved no further than it takes to lie wholly in the
// area, then, when it covers a rectangle to keep clear, moved to the nearest place in the area
// that covers the least of them.
QRect FitFrameInArea(const QRect& frame, const QRect& area, const ScreenFitRules& rules);

// The free area of the screen that shows most of `frame` (the primary screen when none does).
QRect FreeAreaFor(const QRect& frame);

// Moves and sizes the top-level window as FitFrameInArea says for its frame on the free area of
// its screen; nothing for a window that is maximised, shown on the full screen or kept off the
// screens. Answers where
// its frame lies then.
QRect FitTopLevelOnScreen(QWidget& window, const ScreenFitRules& rules);

// A floating window to place: where its frame lies, the free area of its screen, and the least
// size its frame keeps.
struct FloatingFrame {
    QRect frame;
    QRect area;
    QSize least;
};

// Where each floating window's frame goes: fitted in its area as FitFrameInArea says, a side
// longer than the area shrunk to three quarters of it, clear of `mustClear` and, as far as the
// area has room, of `keepClear` and of one another. Each is placed clear of those placed before
// it; of the orders of placing them (every order for up to five windows), the one that leaves the
// least covered, then gives up the least size, then moves them the least.
std::vector<QRect> ArrangeFloatingFrames(const std::vector<FloatingFrame>& windows,
                                         const std::vector<QRect>& mustClear,
                                         const std::vector<QRect>& keepClear);

// The main window fitted to its screen (its size kept unless larger than the screen's free area),
// then the bars floating over it arranged as ArrangeFloatingFrames says, at least the size they
// ask for, clear of its menu bar and, where the screen has room, of its docked tool bars and of
// one another: a bar restored over another, or over a tool bar, would hide their controls.
void FitWindowAndFloatingBarsOnScreen(QMainWindow& main);

// Runs `task` once from the event loop, after the window's first exposure: once the window manager
// has put it on the screen.
void RunWhenFirstExposed(QWindow& window, std::function<void()> task);

// Runs `fit` once, when the main window is first shown on the screen: only then does the window
// manager's frame around it have its size. Nothing on the off-screen platform.
void FitWhenFirstExposed(QMainWindow& main, std::function<void()> fit);
