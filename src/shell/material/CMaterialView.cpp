// The material window's preview.
#include "shell/material/CMaterialView.h"

#include "app/MaterialPreview.h"
#include "display/D3DGABuffer.h"
#include "framework/ViewWindow.h"
#include "materials/MaterialCache.h"
#include "platform/WaitCursor.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/material/CMaterialDoc.h"

// Shades the document's material into the view's display buffer and copies it to the window while
// the work goes on. OnDraw passes the buffer's pixels to DrawMaterialPreview, whose callback
// presents what is finished. OnSize lets the base take the new size before it draws again. The
// render context made in the constructor is shared with the base; OnDraw and ZoomToFit both check
// it for null.
CMaterialView::CMaterialView() : CVeskView(new MaterialRenderInfo) {}

CMaterialDoc* CMaterialView::GetMaterialDocument() const {
    return dynamic_cast<CMaterialDoc*>(GetDocument());
}

void CMaterialView::OnDraw() {
    auto* buffer = dynamic_cast<D3DGABuffer*>(displayBuffer);
    CMaterialDoc* document = GetMaterialDocument();
    // A buffer of another kind fails the cast above and counts as none.
    if (!renderInfo || !renderInfo->HasFlag(kRenderBufferReady) || !buffer ||
        !buffer->Picture().Exists() || !document || !document->material) {
        // The base draws "Error" when there is nothing to draw into.
        DrawView();
        return;
    }
    WaitCursor wait;
    SurfacePlane<std::uint32_t>& picture = buffer->Picture();
    PreviewPixels target{picture.Row(0), picture.Width(), picture.Width(), picture.Height()};
    const WindowRect rect{0, clientRight, 0, clientBottom};
    DisplayWindow* window = PresentTarget();
    DrawMaterialPreview(
        *document->material, *renderInfo, GetViewTime(), rect, target, [&](int row) {
            // A negative row asks for the whole client area at once; row 5 presents just the band
            // from 5 to 6.
            const GARect shown = row < 0 ? GARect{0, 0, clientRight + 1, clientBottom + 1}
                                         : GARect{0, row, clientRight, row + 1};
            buffer->Present(shown, window, 0, 0);
        });
}

void CMaterialView::OnSize(int cx, int cy) {
    CVeskView::OnSize(cx, cy);
    // A hidden window is left alone, which spares a slow shading nobody would see.
    if (ViewWindow* window = GetViewWindow(); window && window->isVisible())
        DrawNow();
}

void CMaterialView::ZoomToFit() {
    if (!renderInfo)
        return;
    renderInfo->panX = 0;
    renderInfo->panY = 0;
    renderInfo->unitScale = 1.0f;
    renderInfo->SetZoom(1.0f);
}
