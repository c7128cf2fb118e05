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
#include <vector>

namespace {

// A length within [least, room]: shrunk when longer than the room, grown to the least it needs.
int FitLength(int length, int room, int least, bool toThreeQuarters) {
    if (length > room)
        length = toThreeQuarters ? room * 3 / 4 : room;
    return std::min(std::max(length, least), room);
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
    QRect fitted(frame.topLeft(), QSize(width, height));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.right() + 1 - width));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.bottom() + 1 - height));
    // Each move goes below a rectangle it covered, so no rectangle is met twice.
    for (std::size_t moves = 0; moves < rules.keepClear.size(); ++moves) {
        const auto covered =
            std::find_if(rules.keepClear.begin(), rules.keepClear.end(),
                         [&](const QRect& clear) { return fitted.intersects(clear); });
        if (covered == rules.keepClear.end() || covered->bottom() + height > area.bottom())
            break;
        fitted.moveTop(covered->bottom() + 1);
    }
    return fitted;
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
    // A window kept off the screens (a picture's) has no screen to fit.
    if (window.isMaximized() || window.isFullScreen() ||
        window.testAttribute(Qt::WA_DontShowOnScreen))
        return window.frameGeometry();
    // A window drawn without the window manager's frame (a floating bar) lies where it says: the
    // frame the window system reports around it is the one the window manager is still putting
    // up while the window comes back on the screen, seen 1x1 at the screen's corner.
    const QRect frame = window.windowFlags().testFlag(Qt::FramelessWindowHint)
                            ? window.geometry()
                            : window.frameGeometry();
    // The frame's borders and title bar keep their sizes; the window inside takes the rest.
    const QSize borders = frame.size() - window.size();
    ScreenFitRules frameRules = rules;
    if (!rules.least.isEmpty())
        frameRules.least = rules.least + borders;
    const QRect fitted = FitFrameInArea(frame, FreeAreaFor(frame), frameRules);
    if (fitted == frame)
        return frame;
    window.resize((fitted.size() - borders).expandedTo(window.minimumSize()));
    window.move(fitted.topLeft());
    return fitted;
}

void FitWindowAndFloatingBarsOnScreen(QMainWindow& main) {
    FitTopLevelOnScreen(main, {});
    std::vector<QRect> taken;
    if (const QWidget* bar = main.menuWidget(); bar && bar->isVisible())
        taken.emplace_back(main.geometry().topLeft() + bar->pos(), bar->size());
    std::vector<QWidget*> floating;
    for (QDockWidget* bar : main.findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        if (bar->isFloating() && bar->isVisible())
            floating.push_back(bar);
    for (QToolBar* bar : main.findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isFloating() && bar->isVisible())
            floating.push_back(bar);
    for (QWidget* bar : floating)
        taken.push_back(FitTopLevelOnScreen(*bar, {bar->sizeHint(), true, taken}));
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
    new FirstExposure(*window, std::move(fit));
}
