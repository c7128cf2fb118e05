// Render Mode and Progressive Render Mode of the model view: a left click renders the whole view
// with the final renderer, a right drag marks the region to render. The render runs on a worker
// while the user-interface thread waits in 500 ms steps, watching for Escape; a progressive
// render paints into a copy of the region that the waiting thread shows at each wake-up.
#include "modeler/ui/CFigureView.h"

#include "app/CommandModeContainer.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "foundation/Interrupts.h"
#include "framework/ViewWindow.h"
#include "modeler/RegionPreviewSink.h"
#include "modeler/RegionRender.h"
#include "platform/HostServices.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/ViewCursors.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// The longest sleep between two looks at Escape, and so also the longest gap between two updates
// of a progressive picture.
constexpr auto kEscapePollStep = std::chrono::milliseconds(500);

struct RegionBand {
    int startX = 0, startY = 0;
    int endX = 0, endY = 0;
    bool active = false;
};

// One band serves the whole program, since only one drag can be under way; begin, track and end
// all work on it.
RegionBand& TheRegionBand() {
    static RegionBand band;
    return band;
}

// The background is folded into the colour because the band is mixed by XOR: over plain background
// the selected-point colour comes out.
QColor RegionBandColour() {
    const std::uint32_t colour = SchemeItemTable()[kSchemeSelectedControlPoints].colour ^
                                 SchemeItemTable()[kSchemeBackground].colour;
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

// The worker's end, which the waiting thread polls between its steps.
struct WorkerEnd {
    std::mutex mutex;
    std::condition_variable ended;
    // Read and written only with the mutex held.
    bool done = false;
};

void RegionRenderWorker(RenderInfo& context, WorkerEnd& end) {
    if (const auto& hook = GetRegionRenderHooks().beforeRender)
        hook(context);
    // An abort asked for before the render starts would be cleared by its start.
    if (!context.HasFlag(kRenderAbort))
        context.Render(nullptr, 1, RenderKind::kWhole);
    // Setting the flag under the lock closes the gap between the waiter's test and its sleep,
    // where a notification would otherwise be lost.
    std::lock_guard guard(end.mutex);
    end.done = true;
    end.ended.notify_all();
}

// Blue ends up in the lowest byte: the bytes 0x10, 0x20, 0x30 give 0x302010.
std::uint32_t PackedBackground(const RenderInfo& context) {
    const ColorBytes colour = context.GetBackgroundColor();
    // ColorBytes hold blue, green, red.
    return std::uint32_t(colour[2]) << 16 | std::uint32_t(colour[1]) << 8 | colour[0];
}

} // namespace

RegionRenderHooks& GetRegionRenderHooks() {
    static RegionRenderHooks hooks;
    return hooks;
}

void CFigureView::AddRenderModeCommands() {
    OnCommand(kCommandRenderMode, [this] { OnRenderMode(); });
    OnUpdate(kCommandRenderMode, [](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.IsMode(kCommandModeRender));
    });
    OnCommand(kCommandProgressiveRenderMode, [this] { OnProgressiveRenderMode(); });
    OnUpdate(kCommandProgressiveRenderMode, [](CommandUpdate& update) {
        update.SetCheck(GetApp().CommandMode.IsMode(kCommandModeProgressiveRender));
    });
}

void CFigureView::OnRenderMode() {
    GetApp().CommandMode.SetMode(kCommandModeRender);
    SetModeCursor();
}

void CFigureView::OnProgressiveRenderMode() {
    GetApp().CommandMode.SetMode(kCommandModeProgressiveRender);
    SetModeCursor();
}

// The band starts with both corners on the press, and stays that way if the mouse doesn't move,
// which EndRenderRegion uses to tell a click from a drag.
void CFigureView::BeginRenderRegion() {
    RegionBand& band = TheRegionBand();
    band.startX = band.endX = lastMouseX;
    band.startY = band.endY = lastMouseY;
    band.active = true;
    if (ViewWindow* window = GetViewWindow())
        window->SetRubberBand({band.startX, band.startY}, {band.endX, band.endY},
                              RegionBandColour(), true, PenMix::kXor);
}

void CFigureView::TrackRenderRegion() {
    RegionBand& band = TheRegionBand();
    // Moves without a press before them are ignored.
    if (!band.active)
        return;
    band.endX = lastMouseX;
    band.endY = lastMouseY;
    if (ViewWindow* window = GetViewWindow())
        window->SetRubberBand({band.startX, band.startY}, {band.endX, band.endY},
                              RegionBandColour(), true, PenMix::kXor);
}

void CFigureView::EndRenderRegion() {
    RegionBand& band = TheRegionBand();
    if (!band.active)
        return;
    // Cleared before anything else, so neither the menu nor the render below runs with a band
    // still being tracked.
    band.active = false;
    if (ViewWindow* window = GetViewWindow())
        window->ClearRubberBand();
    // A secondary press that ends where it began is a request for the menu, not a region.
    if (Host().IsAltOrSecondaryButtonDown() && band.startX == band.endX &&
        band.startY == band.endY) {
        ShowContextMenu(band.startX, band.startY);
        return;
    }
    // The drag may go in any direction: from (200, 150) to (120, 40) it gives left 120, top 40,
    // right 200, bottom 150.
    RenderRegion(std::min(band.startX, band.endX), std::min(band.startY, band.endY),
                 std::max(band.startX, band.endX), std::max(band.startY, band.endY));
}

// Answers 0 when the view has no render info or the rectangle is refused; the caller must then
// drop the context.
int CFigureView::SetupRegionRender(RenderInfo& context, int left, int top, int right, int bottom) {
    if (!renderInfo || !context.SetViewRect(left, top, right, bottom))
        return 0;
    const RenderInfo& view = *renderInfo;
    context.time = GetViewTime();
    context.sceneRoot = view.sceneRoot;
    // The region keeps the view's projection and window coordinates: its buffer holds the
    // clip rectangle.
    static_cast<ViewProjection&>(context) = view;
    // The assignment above copies only the projection base, so the view's other settings are
    // carried over one by one.
    context.viewKind = view.viewKind;
    context.camera = view.camera;
    context.light = view.light;
    context.viewMode = view.viewMode;
    for (int i = 0; i < 3; ++i) {
        context.viewAngles[i] = view.viewAngles[i];
        context.userViewAngles[i] = view.userViewAngles[i];
    }
    // The region's origin on the screen is the view's origin moved by its corner: a view at 300
    // with left 120 gives 420.
    context.screenX = view.screenX + left;
    context.screenY = view.screenY + top;
    // Runs after the angles and the camera have been copied, since it works from the context's own
    // values.
    context.ApplyViewAngle();
    context.SetFlags(kRenderViewChanged);
    // The mode is read once, here; RenderRegion goes by the flag from then on.
    if (GetApp().CommandMode.IsMode(kCommandModeProgressiveRender))
        context.SetFlags(kRenderProgressive);
    return 1;
}

void CFigureView::RenderRegion(int left, int top, int right, int bottom) {
    ViewWindow* window = GetViewWindow();
    if (!renderInfo || !window)
        return;
    // Pixels past the client area would be rendered for nothing.
    right = std::min(right, window->ClientWidth() - 1);
    // Both corners belong to the region, so a client height of 480 allows 479 as the last row.
    bottom = std::min(bottom, window->ClientHeight() - 1);
    // A region that lies wholly past the client area is empty after the clamping.
    if (right < left || bottom < top)
        return;
    std::unique_ptr<BoundQualityRenderInfo> context(
        new BoundQualityRenderInfo(renderInfo->GetDocumentKind()));
    if (!context)
        return;
    context->SetFlags(kRenderFinal);
    if (!SetupRegionRender(*context, left, top, right, bottom))
        return;
    const bool progressive = context->HasFlag(kRenderProgressive);
    std::unique_ptr<RegionPreviewSink> preview;
    if (progressive) {
        // The context gets a plain pointer and the sink stays owned here, so it has to live until
        // the worker has been joined.
        preview = std::make_unique<RegionPreviewSink>(left, top, right, bottom,
                                                      PackedBackground(*context));
        context->previewWindow = preview.get();
    }

    HostServices& host = Host();
    host.BeginWaitCursor();
    // The worker holds references to this and to the context, so no path may leave the method
    // between the thread's start and its join.
    WorkerEnd end;
    std::thread worker;
    try {
        worker = std::thread(RegionRenderWorker, std::ref(*context), std::ref(end));
    } catch (const std::system_error&) {
        // If no thread can be started, nothing is rendered, but the wait cursor must still be
        // taken back.
        host.EndWaitCursor();
        return;
    }
    bool escaped = false;
    {
        std::unique_lock lock(end.mutex);
        while (!end.done) {
            // The lock is dropped while the window is painted and Escape is polled, so the worker
            // can report its end meanwhile. The flag is therefore looked at again once the lock is
            // back.
            lock.unlock();
            if (preview)
                preview->PresentChanges(*window);
            const bool escape = EscapePressed();
            lock.lock();
            if (escape) {
                // Only a render still running is stopped.
                escaped = !end.done;
                break;
            }
            // The worker's end wakes this early, and the predicate keeps a stray wake-up from
            // counting as the end.
            end.ended.wait_for(lock, kEscapePollStep, [&] { return end.done; });
        }
    }
    // The worker isn't killed: the flag asks the render to stop, and the join below waits until it
    // has.
    if (escaped)
        context->SetFlags(kRenderAbort);
    worker.join();
    // Shows what was painted after the last wake-up, including the part finished before an Escape.
    if (preview)
        preview->PresentChanges(*window);
    // A progressive picture is already on the window. A final one is shown only when complete, so
    // an aborted render leaves the view's picture as it was.
    if (!progressive && !escaped && !context->HasFlag(kRenderAbort)) {
        context->PresentAtClipRect(window);
        if (const auto& presented = GetRegionRenderHooks().presented)
            presented();
    }
    host.EndWaitCursor();
}
