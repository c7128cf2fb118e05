// A full redraw of every view, for comparison with what partial redraws left on the screen.
#include "FullRedraw.h"

#include "ViewTitle.h"

#include "framework/ViewWindow.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskView.h"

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

// Qt's quality for PNG files whose pixels are stored as they are.
constexpr int kUnpackedPngQuality = 100;

} // namespace

QString RedrawEveryViewFromScratch(const QString& folder, const QString& prefix) {
    QString lines;
    int count = 0;
    for (CVeskView* view : ShownViews()) {
        ViewWindow& window = *view->GetViewWindow();
        DrawFromScratch(*view, window);
        const QString file = QStringLiteral("%1/%2-%3.png").arg(folder, prefix).arg(++count);
        // Read back at once by whoever asked: stored without packing, which costs the time.
        window.Surface().save(file, "PNG", kUnpackedPngQuality);
        lines += QStringLiteral("view\t%1\t%2\n").arg(ViewPlace(window), file);
    }
    return lines;
}
