// A full redraw of every view, for comparison with what partial redraws left on the screen.
#include "FullRedraw.h"

#include "ViewTitle.h"

#include "framework/ViewWindow.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

namespace {

// What a resize does to a view, with nothing kept from earlier draws, then the draw a user's
// Redraw makes.
void DrawFromScratch(CVeskView& view, ViewWindow& window) {
    if (auto* interactive = dynamic_cast<InterfaceRenderInfo*>(view.renderInfo))
        interactive->keptFigures = FigureDrawCache();
    view.OnSize(window.width(), window.height());
    if (view.renderInfo)
        view.renderInfo->SetFlags(kRenderViewChanged);
    view.DrawNow();
    view.RefreshManipulators();
}

} // namespace

QString RedrawEveryViewFromScratch(const QString& folder, const QString& prefix) {
    QString lines;
    int count = 0;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument) {
        for (CVeskView* view : VeskViewsOf(*document)) {
            ViewWindow* window = view->GetViewWindow();
            if (!window || !window->isVisible() || window->width() == 0 || window->height() == 0)
                continue;
            DrawFromScratch(*view, *window);
            const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, prefix).arg(++count);
            window->Surface().save(file, "PNG");
            const QString title = ViewTitle(*window);
            const QPoint corner = window->mapToGlobal(QPoint(0, 0));
            // Windows over it hide part of it, which the screen shows instead.
            const QRect seen = window->visibleRegion().boundingRect().translated(corner);
            lines += QStringLiteral("view\t%1\t%2 %3 %4 %5\t%6 %7 %8 %9\t%10\n")
                         .arg(title)
                         .arg(corner.x())
                         .arg(corner.y())
                         .arg(window->width())
                         .arg(window->height())
                         .arg(seen.x())
                         .arg(seen.y())
                         .arg(seen.width())
                         .arg(seen.height())
                         .arg(file);
        }
    }
    return lines;
}
