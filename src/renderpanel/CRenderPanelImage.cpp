// The render panel's image window: Show Render, the zoom steps, where the window sits and how
// large the panel grows around it.
#include "renderpanel/CRenderPanel.h"

#include "render/output/RenderFileInfo.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/CVeskView.h"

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
    const QScreen* shown = screen();
    if (!shown) {
        resize(panelWidth, panelHeight);
        return;
    }
    // Never past the screen the panel is on, its frame included: a larger image scrolls in the
    // image window. Before the panel is first shown its frame is not known yet: the program's
    // main window has one of the same kind.
    const QRect area = shown->availableGeometry();
    QSize frame = frameGeometry().size() - size();
    if (!isVisible() && sourceView_ && sourceView_->GetWidget())
        if (const QWidget* main = sourceView_->GetWidget()->window(); main && main != this)
            frame = main->frameGeometry().size() - main->size();
    panelWidth = std::min(panelWidth, std::max(area.width() - frame.width(), minimumWidth_));
    panelHeight = std::min(panelHeight, std::max(area.height() - frame.height(), minimumHeight_));
    resize(panelWidth, panelHeight);
    // A panel that grew where it stands keeps its frame on the screen.
    if (isVisible()) {
        const QSize outer = QSize(panelWidth, panelHeight) + frame;
        move(std::clamp(x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())),
             std::clamp(y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    }
}

void CRenderPanel::SizeImageToOutput() {
    if (imageWindow_.Exists())
        imageWindow_.SetImageSize(0, 0, Settings().width - 1, Settings().height - 1);
}
