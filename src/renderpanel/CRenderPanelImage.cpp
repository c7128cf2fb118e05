// The render panel's image window: Show Render, the zoom steps, where the window sits and how
// large the panel grows around it.
#include "renderpanel/CRenderPanel.h"

#include "render/output/RenderFileInfo.h"
#include "renderpanel/RenderPanelResources.h"

#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace {

ImageWindowMetrics WindowMetrics(int marginX, int marginY, int imageTop) {
    ImageWindowMetrics metrics;
    metrics.marginX = marginX;
    metrics.marginY = marginY;
    metrics.imageTop = imageTop;
    // The window's border is one pixel wide.
    metrics.borderWidth = metrics.borderHeight = 1;
    metrics.barHeight = QScrollBar(Qt::Horizontal).sizeHint().height();
    metrics.barWidth = QScrollBar(Qt::Vertical).sizeHint().width();
    return metrics;
}

} // namespace

void CRenderPanel::OnShowRender() {
    const bool on = IsDlgButtonChecked(kRenderPanelShowRender) != 0;
    showRender = on;
    if (on) {
        if (!PageValidates()) {
            showRender = false;
            CheckDlgButton(kRenderPanelShowRender, 0);
            EnableZoomControls();
            return;
        }
        imageWindow_.Create(this, kBitmapWindowId);
        FitToImage();
        imageWindow_.SetImageSize(0, 0, Settings().width - 1, Settings().height - 1);
        // During a render the next finished frame fills the new window.
        if (!rendering_)
            RenderPreview(1);
        LayoutImageWindow();
    } else {
        imageWindow_.Destroy();
        FitToImage();
    }
    EnableZoomControls();
}

void CRenderPanel::ZoomIn() {
    zoom = ZoomInStep(zoom);
    ApplyZoom();
}

void CRenderPanel::ZoomOut() {
    zoom = ZoomOutStep(zoom);
    ApplyZoom();
}

void CRenderPanel::ApplyZoom() {
    EnableZoomControls();
    UpdateZoomLabel();
    LayoutImageWindow();
    imageWindow_.PresentImage();
}

void CRenderPanel::EnableZoomControls() {
    const bool shown = showRender;
    EnableItem(kRenderPanelZoomIn, shown && zoom < kImageZoomMost);
    EnableItem(kRenderPanelZoomOut, shown && zoom > kImageZoomLeast);
    EnableItem(kRenderPanelZoomLabel, shown);
}

void CRenderPanel::UpdateZoomLabel() {
    SetItemText(kRenderPanelZoomLabel, ZoomLabel(zoom));
}

void CRenderPanel::LayoutImageWindow() {
    const ImageWindowPlace place =
        PlaceImageWindow(Settings().width, Settings().height, zoom, width(), height(),
                         WindowMetrics(marginX_, marginY_, imageTop_));
    imageWindow_.Place(place);
    imageWindow_.PresentImage();
}

void CRenderPanel::FitToImage() {
    PanelFit fit;
    fit.minimumWidth = minimumWidth_;
    fit.minimumHeight = minimumHeight_;
    int panelWidth = 0, panelHeight = 0;
    FitPanelToImage(showRender, Settings().width, Settings().height, zoom,
                    WindowMetrics(marginX_, marginY_, imageTop_), fit, panelWidth, panelHeight);
    // Never past the screen the panel is on: a larger image scrolls in the image window.
    if (const QScreen* shown = screen()) {
        const QRect area = shown->availableGeometry();
        const QSize frame = frameGeometry().size() - size();
        panelWidth = std::min(panelWidth, std::max(area.width() - frame.width(), minimumWidth_));
        panelHeight =
            std::min(panelHeight, std::max(area.height() - frame.height(), minimumHeight_));
    }
    resize(panelWidth, panelHeight);
}

void CRenderPanel::SizeImageToOutput() {
    if (imageWindow_.Exists())
        imageWindow_.SetImageSize(0, 0, Settings().width - 1, Settings().height - 1);
}
