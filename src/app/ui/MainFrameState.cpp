// Restoring the main window's placement.
#include "app/ui/MainFrameState.h"

#include "foundation/ProfileHelpers.h"

#include <QMainWindow>

namespace {

// Puts the stored rectangle on the main window and reports separately whether to show it
// maximized, which is left to the caller.
constexpr std::uint32_t kRestoreToMaximized = 2;
constexpr std::uint32_t kShowMaximized = 3;

} // namespace

bool RestoreWindowPlacement(QMainWindow& frame, bool& maximized) {
    WindowPlacement placement;
    if (!LoadMainWindowPlacement(placement))
        return false;
    // Widened before subtracting, since edges far apart overflow 32 bits: 2147483647 less -1 is
    // 2147483648.
    const std::int64_t width = std::int64_t(placement.right) - placement.left;
    const std::int64_t height = std::int64_t(placement.bottom) - placement.top;
    // An empty or inverted rectangle keeps the window's own size.
    if (width > 0 && height > 0 && width <= QWIDGETSIZE_MAX && height <= QWIDGETSIZE_MAX)
        frame.setGeometry(placement.left, placement.top, static_cast<int>(width),
                          static_cast<int>(height));
    // A window closed while minimized has show command 2, so the flag has to tell that it was
    // maximized before.
    maximized =
        (placement.flags & kRestoreToMaximized) != 0 || placement.showCommand == kShowMaximized;
    return true;
}
