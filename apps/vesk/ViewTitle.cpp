/*
 * Finds the workbook frame that holds a view and derives from it the title and the screen position
 * that reports write. The title lookup climbs the widget's parents to the nearest frame and falls
 * back to the view's own window; the place line starts with that same title, so lines from
 * different reports can be matched by it. Listing the shown views is separate and goes through the
 * open documents rather than the widget tree.
 */
#include "ViewTitle.h"

#include "framework/ViewWindow.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

#include <QMdiSubWindow>

// The climb starts at the parent, so a frame passed in as `view` is not its own answer, and the
// nearest enclosing frame wins.
QMdiSubWindow* FrameAround(const QWidget& view) {
    for (QWidget* parent = view.parentWidget(); parent; parent = parent->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parent))
            return frame;
    return nullptr;
}

QString ViewTitle(const QWidget& view) {
    const QMdiSubWindow* frame = FrameAround(view);
    return frame ? frame->windowTitle() : view.window()->windowTitle();
}

std::vector<CVeskView*> ShownViews() {
    std::vector<CVeskView*> shown;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document)) {
            const ViewWindow* window = view->GetViewWindow();
            // A visible window can still have no area, for instance when a splitter has squeezed
            // it to nothing, so the size is tested too.
            if (window && window->isVisible() && window->width() > 0 && window->height() > 0)
                shown.push_back(view);
        }
    return shown;
}

QString ViewPlace(const QWidget& view) {
    // visibleRegion() is in the view's own coordinates, hence the shift by the corner. The
    // bounding rectangle stands for the whole region, so an L-shaped visible part is given as the
    // box around it, and a region with nothing visible gives a width and height of 0.
    const QPoint corner = view.mapToGlobal(QPoint(0, 0));
    // Windows over it hide part of it, which the screen shows instead.
    const QRect seen = view.visibleRegion().boundingRect().translated(corner);
    return QStringLiteral("%1\t%2 %3 %4 %5\t%6 %7 %8 %9")
        .arg(ViewTitle(view))
        .arg(corner.x())
        .arg(corner.y())
        .arg(view.width())
        .arg(view.height())
        .arg(seen.x())
        .arg(seen.y())
        .arg(seen.width())
        .arg(seen.height());
}
