// Reading and applying a document window's placement within the MDI area.
#include "shell/core/FramePlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVariant>

#include <algorithm>
#include <cstdint>

namespace {

// Converts between an MDI subwindow's state and a stored placement record, and brings the
// remembered window of a workbook to the front. Applying a record first fits its rectangle into
// the area and then sets the show state. The remembered window is kept as a dynamic property on
// the subwindows themselves, set while records are read and cleared when the window is shown.
constexpr std::int32_t kShowNormal = 1;
constexpr std::int32_t kShowMinimized = 2;
constexpr std::int32_t kShowMaximized = 3;

// The mark of the window a workbook showed when its project was saved.
const char* const kShownWhenSaved = "veskShownWhenSaved";

} // namespace

WindowPlacementRecord ReadFramePlacement(const QMdiSubWindow& frame) {
    WindowPlacementRecord placement;
    placement.showCommand = frame.isMinimized()   ? kShowMinimized
                            : frame.isMaximized() ? kShowMaximized
                                                  : kShowNormal;
    QRect normal = frame.geometry();
    // A minimized or maximized frame's geometry is that of its present state, so the rectangle it
    // would return to is taken instead, if Qt has a valid one.
    if (placement.showCommand != kShowNormal && frame.normalGeometry().isValid())
        normal = frame.normalGeometry();
    placement.left = normal.x();
    placement.top = normal.y();
    // Computed from the width because QRect::right() is one less: x 10 and width 300 store 310,
    // where right() gives 309.
    placement.right = normal.x() + normal.width();
    placement.bottom = normal.y() + normal.height();
    return placement;
}

std::optional<QRect> PlacementRectInArea(const WindowPlacementRecord& placement,
                                         const QSize& area) {
    // In 64 bits: a hostile file's corners may be anywhere in the 32-bit range.
    const std::int64_t left = placement.left, top = placement.top;
    const std::int64_t right = placement.right, bottom = placement.bottom;
    if (right <= left || bottom <= top || area.isEmpty())
        return std::nullopt;
    if (right <= 0 || bottom <= 0 || left >= area.width() || top >= area.height())
        return std::nullopt;
    // The size is cut first, so that the upper bounds of the clamps below cannot fall under 0. In
    // an area of 800 by 600, corners (700, 100) and (1000, 300) keep their size of 300 by 200 and
    // x moves from 700 to 500.
    const std::int64_t width = std::min<std::int64_t>(right - left, area.width());
    const std::int64_t height = std::min<std::int64_t>(bottom - top, area.height());
    const std::int64_t x = std::clamp<std::int64_t>(left, 0, area.width() - width);
    const std::int64_t y = std::clamp<std::int64_t>(top, 0, area.height() - height);
    return QRect(static_cast<int>(x), static_cast<int>(y), static_cast<int>(width),
                 static_cast<int>(height));
}

void ApplyFramePlacement(QMdiSubWindow& frame, const WindowPlacementRecord& placement) {
    const QMdiArea* area = frame.mdiArea();
    const QSize areaSize = area ? area->viewport()->size() : QSize();
    // Without an area the size is empty and no rectangle results, but the show command below still
    // applies.
    if (const std::optional<QRect> rect = PlacementRectInArea(placement, areaSize)) {
        // The frame leaves its minimized or maximized state first, so that the rectangle is set on
        // the normal window; the switch below then puts the recorded state on top of it.
        if (frame.isMaximized() || frame.isMinimized())
            frame.showNormal();
        frame.setGeometry(*rect);
    }
    switch (placement.showCommand) {
    case kShowMinimized:
        frame.showMinimized();
        break;
    case kShowMaximized:
        frame.showMaximized();
        break;
    default:
        break;
    }
}

void MarkShownWhenSaved(QMdiSubWindow& frame, const WindowPlacementRecord& placement) {
    if (placement.showCommand != kShowMaximized || !frame.mdiArea())
        return;
    // Clearing the mark on all windows of the area first leaves one marked at most, the latest.
    for (QMdiSubWindow* window : frame.mdiArea()->subWindowList())
        window->setProperty(kShownWhenSaved, QVariant());
    frame.setProperty(kShownWhenSaved, true);
}

void ShowWindowShownWhenSaved(QMdiArea& area) {
    QMdiSubWindow* shown = nullptr;
    for (QMdiSubWindow* window : area.subWindowList())
        if (window->property(kShownWhenSaved).toBool()) {
            // The mark is removed before activation, so a later call without new records changes
            // nothing.
            window->setProperty(kShownWhenSaved, QVariant());
            shown = window;
        }
    if (shown)
        area.setActiveSubWindow(shown);
}
