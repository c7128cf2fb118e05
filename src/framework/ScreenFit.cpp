// Fitting restored windows to the screen.
#include "framework/ScreenFit.h"

#include <QDockWidget>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <array>
#include <numeric>
#include <optional>
#include <vector>

namespace {

// A length within [least, room]: shrunk when longer than the room, grown to the least it needs.
int FitLength(int length, int room, int least, bool toThreeQuarters) {
    if (length > room)
        length = toThreeQuarters ? room * 3 / 4 : room;
    return std::min(std::max(length, least), room);
}

// A window's start and length along one side of the area, [start, start + length), put inside
// [first, end): a window over an edge gives up what lies beyond it down to its least length, then
// moves in.
void FitSpan(int& start, int& length, int first, int end, int least) {
    const int over = std::max(first - start, 0) + std::max(start + length - end, 0);
    const int kept = std::max(std::min(length, least), length - over);
    if (start < first)
        start += length - kept;
    length = kept;
    start = std::clamp(start, first, end - length);
}

// The pixels of `rect` that the rectangles cover, counted once for each.
long long Covered(const QRect& rect, const std::vector<QRect>& rects) {
    long long pixels = 0;
    for (const QRect& other : rects) {
        const QRect common = rect & other;
        if (!common.isEmpty())
            pixels += static_cast<long long>(common.width()) * common.height();
    }
    return pixels;
}

// What a place costs, least first: what it covers of the rectangles that must stay clear, then
// of those that should, the size the window gives up, the square of the distance it moves.
using PlaceCost = std::array<long long, 4>;

PlaceCost CostOf(const QRect& placed, const QRect& start, const ScreenFitRules& rules) {
    const QPoint moved = placed.topLeft() - start.topLeft();
    return {Covered(placed, rules.mustClear), Covered(placed, rules.keepClear),
            static_cast<long long>(start.width()) * start.height() -
                static_cast<long long>(placed.width()) * placed.height(),
            static_cast<long long>(moved.x()) * moved.x() +
                static_cast<long long>(moved.y()) * moved.y()};
}

// A top-level window's frame and the size of the window manager's borders and title bar around
// it.
struct TopLevelFrame {
    QRect frame;
    QSize borders;
};

TopLevelFrame FrameOf(const QWidget& window) {
    // A window drawn without the window manager's frame (a floating bar) lies where it says: the
    // frame the window system reports around it is the one the window manager is still putting
    // up while the window comes back on the screen, seen 1x1 at the screen's corner.
    const QRect frame = window.windowFlags().testFlag(Qt::FramelessWindowHint)
                            ? window.geometry()
                            : window.frameGeometry();
    return {frame, frame.size() - window.size()};
}

// Moves and sizes the window so that its frame lies at `fitted`.
void PlaceFrame(QWidget& window, const TopLevelFrame& now, const QRect& fitted) {
    if (fitted == now.frame)
        return;
    window.resize((fitted.size() - now.borders).expandedTo(window.minimumSize()));
    window.move(fitted.topLeft());
}

// Every order of placing the floating windows is tried up to this many of them (120 orders), their
// own order beyond.
constexpr std::size_t kEveryOrderUpTo = 5;

// A window kept off the screens (a picture's), maximised or on the full screen has no place of its
// own to fit.
bool FitsOnScreen(const QWidget& window) {
    return !window.isMaximized() && !window.isFullScreen() &&
           !window.testAttribute(Qt::WA_DontShowOnScreen);
}

// Waits for the first exposure of a window, then runs its task once from the event loop.
class FirstExposure : public QObject {
public:
    FirstExposure(QWindow& window, std::function<void()> task)
        : QObject(&window), window_(&window), task_(std::move(task)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed()) {
            window_->removeEventFilter(this);
            // After the exposure is handled, once the frame around the window is known.
            QTimer::singleShot(0, window_, [task = std::move(task_)] { task(); });
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWindow> window_;
    std::function<void()> task_;
};

} // namespace

QRect FitFrameInArea(const QRect& frame, const QRect& area, const ScreenFitRules& rules) {
    if (area.isEmpty())
        return frame;
    const int width =
        FitLength(frame.width(), area.width(), rules.least.width(), rules.oversizeToThreeQuarters);
    const int height = FitLength(frame.height(), area.height(), rules.least.height(),
                                 rules.oversizeToThreeQuarters);
    // A window shrinks at an edge down to the least size it asks for; one that asks for none
    // keeps its size.
    const QSize least =
        rules.least.isEmpty() ? QSize(width, height) : rules.least.boundedTo(QSize(width, height));
    // Inside the area, starting at `left`, `top`.
    const auto placedAt = [&](int left, int top) {
        int placedWidth = width, placedHeight = height;
        FitSpan(left, placedWidth, area.left(), area.right() + 1, least.width());
        FitSpan(top, placedHeight, area.top(), area.bottom() + 1, least.height());
        return QRect(left, top, placedWidth, placedHeight);
    };
    const QRect start(std::clamp(frame.left(), area.left(), area.right() + 1 - width),
                      std::clamp(frame.top(), area.top(), area.bottom() + 1 - height), width,
                      height);
    // The places worth trying lie against an edge of the area or of a rectangle to keep clear:
    // any other place covers as much, or lies further away.
    std::vector<int> lefts = {start.left(), area.left(), area.right() + 1 - width};
    std::vector<int> tops = {start.top(), area.top(), area.bottom() + 1 - height};
    for (const std::vector<QRect>* rects : {&rules.mustClear, &rules.keepClear})
        for (const QRect& clear : *rects) {
            lefts.insert(lefts.end(), {clear.left() - width, clear.right() + 1});
            tops.insert(tops.end(), {clear.top() - height, clear.bottom() + 1});
        }
    QRect best = start;
    PlaceCost cheapest = CostOf(start, start, rules);
    for (const int left : lefts)
        for (const int top : tops) {
            const QRect placed = placedAt(left, top);
            if (const PlaceCost cost = CostOf(placed, start, rules); cost < cheapest) {
                cheapest = cost;
                best = placed;
            }
        }
    return best;
}

QRect FreeAreaFor(const QRect& frame) {
    QScreen* best = QGuiApplication::primaryScreen();
    int shown = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->geometry() & frame;
        if (common.width() * common.height() > shown) {
            shown = common.width() * common.height();
            best = screen;
        }
    }
    return best ? best->availableGeometry() : QRect();
}

QRect FitTopLevelOnScreen(QWidget& window, const ScreenFitRules& rules) {
    const TopLevelFrame now = FrameOf(window);
    if (!FitsOnScreen(window))
        return now.frame;
    // The frame's borders and title bar keep their sizes; the window inside takes the rest.
    ScreenFitRules frameRules = rules;
    if (!rules.least.isEmpty())
        frameRules.least = rules.least + now.borders;
    const QRect fitted = FitFrameInArea(now.frame, FreeAreaFor(now.frame), frameRules);
    PlaceFrame(window, now, fitted);
    return fitted;
}

std::vector<QRect> ArrangeFloatingFrames(const std::vector<FloatingFrame>& windows,
                                         const std::vector<QRect>& mustClear,
                                         const std::vector<QRect>& keepClear) {
    std::vector<std::size_t> order(windows.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::vector<QRect> best(windows.size());
    std::optional<PlaceCost> cheapest;
    do {
        std::vector<QRect> placed(windows.size());
        std::vector<QRect> taken = keepClear;
        PlaceCost total{};
        for (const std::size_t i : order) {
            const ScreenFitRules rules{windows[i].least, true, mustClear, taken};
            placed[i] = FitFrameInArea(windows[i].frame, windows[i].area, rules);
            const PlaceCost cost = CostOf(placed[i], windows[i].frame, rules);
            for (std::size_t part = 0; part < total.size(); ++part)
                total[part] += cost[part];
            taken.push_back(placed[i]);
        }
        if (!cheapest || total < *cheapest) {
            cheapest = total;
            best = std::move(placed);
        }
    } while (windows.size() <= kEveryOrderUpTo &&
             std::next_permutation(order.begin(), order.end()));
    return best;
}

void FitWindowAndFloatingBarsOnScreen(QMainWindow& main) {
    FitTopLevelOnScreen(main, {});
    const auto onScreen = [&main](const QWidget& child, const QRect& part) {
        return part.translated(main.geometry().topLeft() + child.pos());
    };
    std::vector<QRect> menuBar;
    if (const QWidget* bar = main.menuWidget(); bar && bar->isVisible())
        menuBar.push_back(onScreen(*bar, bar->rect()));
    std::vector<QRect> toolBars;
    std::vector<QWidget*> floating;
    for (QDockWidget* bar : main.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (bar->isFloating() && bar->isVisible())
            floating.push_back(bar);
    for (QToolBar* bar : main.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (!bar->isVisible())
            continue;
        if (bar->isFloating()) {
            floating.push_back(bar);
            continue;
        }
        // A docked bar stretches along its side of the window: its handle and buttons are what
        // a floating bar would hide.
        const QRect shown = QRect(QPoint(0, 0), bar->childrenRect().bottomRight()) & bar->rect();
        if (!shown.isEmpty())
            toolBars.push_back(onScreen(*bar, shown));
    }
    std::erase_if(floating, [](const QWidget* bar) { return !FitsOnScreen(*bar); });
    std::vector<TopLevelFrame> frames;
    std::vector<FloatingFrame> toPlace;
    for (const QWidget* bar : floating) {
        frames.push_back(FrameOf(*bar));
        const QSize least = bar->sizeHint();
        toPlace.push_back({frames.back().frame, FreeAreaFor(frames.back().frame),
                           least.isEmpty() ? least : least + frames.back().borders});
    }
    const std::vector<QRect> placed = ArrangeFloatingFrames(toPlace, menuBar, toolBars);
    for (std::size_t i = 0; i < floating.size(); ++i)
        PlaceFrame(*floating[i], frames[i], placed[i]);
}

void FitWhenFirstExposed(QMainWindow& main, std::function<void()> fit) {
    // Windows drawn off screen (pictures, tests) lie on no screen a user sees: whoever shows them
    // gives them their sizes.
    if (QGuiApplication::platformName() == QLatin1String("offscreen"))
        return;
    QWindow* window = main.windowHandle();
    if (!window) {
        fit();
        return;
    }
    RunWhenFirstExposed(*window, std::move(fit));
}

void RunWhenFirstExposed(QWindow& window, std::function<void()> task) {
    new FirstExposure(window, std::move(task));
}
