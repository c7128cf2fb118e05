// The modal panel that renders a frame range to files: the settings on three tab pages, Start,
// Stop and Show Render, the range rendered on a worker thread with its statistics, and the
// rendered image in a zoomable window below the controls.
#pragma once

#include "framework/CDialog.h"
#include "render/RenderPause.h"
#include "render/output/RenderFilePanel.h"
#include "render/output/RenderStatistics.h"
#include "renderpanel/CBitmapWnd.h"

#include <QRect>
#include <QTimer>

#include <atomic>
#include <memory>
#include <thread>

class CRenderPage;
class CVeskView;
class RenderFileInfo;
class TabControl;

class CRenderPanel : public CDialog, public RenderFilePanel {
public:
    // The settings are read from the profile here and written back by the destructor.
    CRenderPanel(int templateId, QWidget* parent);
    ~CRenderPanel() override;

    // The view whose viewpoint and time the renders take (not owned).
    void SetSourceView(CVeskView* view) { sourceView_ = view; }
    CVeskView* SourceView() const { return sourceView_; }
    RenderFileInfo& Settings() const { return *settings_; }
    bool IsRendering() const { return rendering_; }
    bool IsShowingRender() const { return showRender; }
    CRenderPage* CurrentPage() const { return currentPage_; }
    CBitmapWnd& ImageWindow() { return imageWindow_; }
    const RenderStatistics& Statistics() const { return statistics_; }
    // The frame the render is at: the one being rendered, or the last finished.
    float ShownFrame() const;

    void EnableForRendering(bool rendering);
    // 1 when the page of that kind is shown (made if need be), 0 when no tab has that kind.
    int SelectPage(int kind);
    int GetCurrentPageKind() const;
    // The one-frame preview of the start frame in the image window, while idle.
    void RenderPreview(int redraw);

    // ---- the image window (Show Render, zoom, layout)
    void OnShowRender();
    void ZoomIn();
    void ZoomOut();
    void LayoutImageWindow();
    void FitToImage();
    // The image window's buffer at the output's size.
    void SizeImageToOutput();

    // ---- Start, Stop and the end of a render
    void OnStart();
    // Pauses the worker and asks; 1 when the render was stopped and the worker has ended.
    int ConfirmStop();
    void FinishRender(bool playMovie = true);

    // ---- RenderFilePanel: called on the render worker
    void BeginFrameStatus(RenderFileInfo& settings) override;
    void EndFrameStatus(RenderFileInfo& settings) override;
    void DrawIntoImageWindow(const std::function<void(GABuffer&)>& draw) override;
    void InvalidateImageWindow() override;

    void OnOK() override;
    void OnCancel() override;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& exchange) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    void ApplyZoom();
    void UpdateZoomLabel();
    void EnableZoomControls();
    void OnTabChanged();
    void ResetStatus();
    void RefreshStatus();
    void OnClose();
    // Whether the current page's values validate (true without a page).
    bool PageValidates();

    CRenderPage* currentPage_ = nullptr;
    int minimumWidth_ = 0;
    int minimumHeight_ = 0;
    int imageTop_ = 0;
    QRect pageRect_;
    QRect tabRect_;
    TabControl* tabControl_ = nullptr;
    std::unique_ptr<RenderFileInfo> settings_;
    CBitmapWnd imageWindow_{zoom};
    int marginX_ = 0;
    int marginY_ = 0;
    CVeskView* sourceView_ = nullptr;

    bool rendering_ = false;
    std::unique_ptr<std::thread> worker_;
    std::atomic<bool> workerEnded_{false};
    RenderPause pause_;
    RenderStatistics statistics_;
    // The worker's frames as the Status page shows them; the worker alone writes them.
    std::atomic<float> shownFrame_{0};
    float nextFrame_ = 0;
    QTimer statusTimer_;
    QTimer endTimer_;
};
