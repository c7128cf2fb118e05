// The main window's settings kept between runs.
#include "app/ui/MainFrameState.h"

#include "app/Project.h"
#include "foundation/ProfileHelpers.h"

#include <QByteArray>
#include <QMainWindow>

namespace {

constexpr const char* kGeneral = "General";
constexpr const char* kBarLayout = "Bar Layout";
constexpr std::uint32_t kRestoreToMaximized = 2;
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kShowMinimized = 2;
constexpr std::uint32_t kShowMaximized = 3;
// Bumped when the bars change in a way an old layout must not be applied to.
constexpr int kBarLayoutVersion = 1;

} // namespace

bool CloseProjectForExit() {
    Project* project = GetCurrentProject();
    if (project)
        return project->Close();
    ProfileWriteString(kGeneral, "Last Project", "");
    return true;
}

void SaveBarLayout(const QMainWindow& frame) {
    const QByteArray state = frame.saveState(kBarLayoutVersion).toBase64();
    ProfileWriteString(kGeneral, kBarLayout, state.constData());
}

bool RestoreBarLayout(QMainWindow& frame) {
    String text;
    ProfileReadString(text, kGeneral, kBarLayout, "");
    if (text.IsEmpty())
        return false;
    const QByteArray state = QByteArray::fromBase64(QByteArray(text.CStr()));
    return !state.isEmpty() && frame.restoreState(state, kBarLayoutVersion);
}

void SaveWindowPlacement(const QMainWindow& frame) {
    WindowPlacement placement;
    placement.flags = frame.isMaximized() ? kRestoreToMaximized : 0;
    placement.showCommand = frame.isMaximized()   ? kShowMaximized
                            : frame.isMinimized() ? kShowMinimized
                                                  : kShowNormal;
    placement.minimizedX = placement.minimizedY = -1;
    placement.maximizedX = placement.maximizedY = -1;
    const QRect normal =
        frame.normalGeometry().isValid() ? frame.normalGeometry() : frame.geometry();
    placement.left = normal.left();
    placement.top = normal.top();
    placement.right = normal.left() + normal.width();
    placement.bottom = normal.top() + normal.height();
    SaveMainWindowPlacement(placement);
}

bool RestoreWindowPlacement(QMainWindow& frame, bool& maximized) {
    WindowPlacement placement;
    if (!LoadMainWindowPlacement(placement))
        return false;
    const int width = placement.right - placement.left;
    const int height = placement.bottom - placement.top;
    if (width > 0 && height > 0)
        frame.setGeometry(placement.left, placement.top, width, height);
    maximized =
        (placement.flags & kRestoreToMaximized) != 0 || placement.showCommand == kShowMaximized;
    return true;
}
