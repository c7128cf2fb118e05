// Rendering from the panel: Start, the worker and its status calls, Stop with its pause, the end
// of a render, and the preview of the start frame.
#include "renderpanel/CRenderPanel.h"

#include "foundation/StringMessages.h"
#include "framework/PanelControls.h"
#include "images/AviWriter.h"
#include "platform/HostServices.h"
#include "platform/ids/RenderStringIds.h"
#include "platform/ids/StringIds.h"
#include "render/output/RenderFileInfo.h"
#include "render/output/RenderPanelRules.h"
#include "renderpanel/CRenderPage.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/CVeskView.h"

#include <QApplication>

#include <chrono>

namespace {

// Between two looks at the worker while waiting for its end.
constexpr auto kWorkerPoll = std::chrono::milliseconds(5);

} // namespace

void CRenderPanel::OnStart() {
    if (!PageValidates())
        return;
    settings_->ClearFlags(kRenderAbort);
    if (!sourceView_ || !sourceView_->renderInfo)
        return;
    // The worker must not read the view: its viewpoint and the render buffer are taken here.
    // A buffer that cannot be had at the output size is said, and nothing starts.
    if (!settings_->PrepareRenderToFiles(*sourceView_->renderInfo, sourceView_->GetViewTime())) {
        ShowMessageById(kStringOutOfMemory, kMessageInformation);
        return;
    }
    settings_->pause = &pause_;
    rendering_ = true;
    CVeskView::HoldSceneDraws();
    EnableForRendering(true);
    if (auto* clip = dynamic_cast<AnimationControl*>(GetDlgItem(kRenderPanelClip)))
        clip->Play();
    ResetStatus();
    SelectPage(kRenderPageStatus);
    statusTimer_.start();
    endTimer_.start();
    workerEnded_ = false;
    worker_ = std::make_unique<std::thread>([this] {
        settings_->RenderPreparedFrames();
        workerEnded_ = true;
    });
}

int CRenderPanel::ConfirmStop() {
    if (!worker_)
        return 1;
    pause_.Request();
    // The time the question stands open is no render time.
    statistics_.Pause(RenderClockSeconds());
    const bool stop = ShowMessageById(kStringAbortRendering, kMessageYesNo) == kAnswerYes;
    statistics_.Resume(RenderClockSeconds());
    if (!stop) {
        pause_.Release();
        return 0;
    }
    settings_->SetFlags(kRenderAbort);
    pause_.Release();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The worker's posted status and paints are handled while it finishes its frame.
    while (!workerEnded_) {
        QApplication::processEvents(QEventLoop::AllEvents);
        std::this_thread::sleep_for(kWorkerPoll);
    }
    QApplication::restoreOverrideCursor();
    return 1;
}

void CRenderPanel::FinishRender(bool playMovie) {
    if (worker_) {
        worker_->join();
        worker_.reset();
    }
    rendering_ = false;
    settings_->pause = nullptr;
    EnableForRendering(false);
    if (auto* clip = dynamic_cast<AnimationControl*>(GetDlgItem(kRenderPanelClip)))
        clip->Stop();
    statusTimer_.stop();
    endTimer_.stop();
    statistics_.End();
    RefreshStatus();
    CVeskView::ReleaseSceneDraws();

    RenderFileInfo& settings = *settings_;
    const bool stoppedInFirstFrame =
        settings.time == settings.startFrame && settings.HasFlag(kRenderAbort);
    // PlayMovie says itself when the movie cannot be played.
    if (playMovie && settings.fileFormat == kRenderFileAvi &&
        settings.HasOption(kRenderFileSucceeded) && !stoppedInFirstFrame)
        PlayMovie(settings.fileName);
}

void CRenderPanel::ResetStatus() {
    const RenderFileInfo& settings = *settings_;
    statistics_.Reset(RenderClockSeconds(), settings.startFrame, settings.endFrame,
                      settings.stepFrame);
    shownFrame_ = settings.startFrame;
    nextFrame_ = settings.startFrame;
    if (auto* status = dynamic_cast<CRenderStatusPage*>(currentPage_))
        status->ClearFrames();
}

void CRenderPanel::RefreshStatus() {
    if (auto* status = dynamic_cast<CRenderStatusPage*>(currentPage_))
        status->Refresh();
}

void CRenderPanel::BeginFrameStatus(RenderFileInfo&) {
    statistics_.BeginFrame(RenderClockSeconds());
    shownFrame_ = nextFrame_;
    QMetaObject::invokeMethod(
        this, [this] { RefreshStatus(); }, Qt::QueuedConnection);
}

void CRenderPanel::EndFrameStatus(RenderFileInfo& settings) {
    statistics_.EndFrame(RenderClockSeconds(), settings.time, settings.startFrame,
                         settings.stepFrame);
    settings.frameProgress = 0;
    shownFrame_ = settings.time;
    nextFrame_ = settings.time + std::max<int>(settings.stepFrame, 1);
    QMetaObject::invokeMethod(
        this, [this] { RefreshStatus(); }, Qt::QueuedConnection);
}

void CRenderPanel::DrawIntoImageWindow(const std::function<void(GABuffer&)>& draw) {
    imageWindow_.DrawLocked(draw);
}

void CRenderPanel::InvalidateImageWindow() {
    QMetaObject::invokeMethod(
        this, [this] { imageWindow_.PresentImage(); }, Qt::QueuedConnection);
}

void CRenderPanel::RenderPreview(int redraw) {
    if (!showRender || rendering_ || !sourceView_ || !sourceView_->renderInfo)
        return;
    if (!PageValidates())
        return;
    RenderFileInfo& settings = *settings_;
    const bool final = settings.HasFlag(kRenderFinal);
    constexpr std::uint32_t kDrawFlags = kRenderWireframe | kRenderShaded | kRenderFinal;
    constexpr std::uint32_t kOverlays = kRenderFileBones | kRenderFileControlPoints;
    const std::uint32_t flags = settings.Flags() & kDrawFlags;
    const std::uint32_t overlays = settings.Options() & kOverlays;
    // A final frame's preview is its wireframe, without bones or control points.
    if (final) {
        settings.SetFlags(kRenderWireframe);
        settings.ClearFlags(kRenderShaded | kRenderFinal);
        settings.SetOptions(kOverlays, false);
    }
    settings.ClearFlags(kRenderAbort);
    if (settings.SetViewRect(0, 0, settings.width - 1, settings.height - 1)) {
        settings.CopySourceView(*sourceView_->renderInfo, sourceView_->GetViewTime());
        const std::int32_t end = settings.endFrame;
        settings.endFrame = settings.startFrame;
        settings.RenderFrames(0, redraw);
        settings.endFrame = end;
    }
    if (final) {
        settings.ClearFlags(kDrawFlags);
        settings.SetFlags(flags);
        settings.SetOptions(overlays, true);
    }
}

float CRenderPanel::ShownFrame() const {
    return shownFrame_;
}
