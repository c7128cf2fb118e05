// What rendering frames to files asks of the panel that runs it: the per-frame status, the
// image window that shows each frame, and the panel's own settings kept beside the render
// settings. The desktop's render panel and the command-line renderer each answer it.
#pragma once

#include <atomic>
#include <functional>

class GABuffer;
class RenderFileInfo;

// Every hook may be called on the render worker and must never wait for another thread: it
// changes shared values under its own short lock and posts what the user-interface thread is
// to show. A panel without a window keeps the defaults, which do nothing.
class RenderFilePanel {
public:
    virtual ~RenderFilePanel() = default;

    // Before each frame, and after each frame that was finished and not stopped.
    virtual void BeginFrameStatus(RenderFileInfo& /*settings*/) {}
    virtual void EndFrameStatus(RenderFileInfo& /*settings*/) {}
    // Runs `draw` on the image window's display buffer with the window's lock held, so that
    // the buffer is neither presented nor destroyed meanwhile; nothing when there is none.
    virtual void DrawIntoImageWindow(const std::function<void(GABuffer&)>& /*draw*/) {}
    // Queues a repaint of the whole image window, its background erased.
    virtual void InvalidateImageWindow() {}

    // Whether each frame is shown; the user may switch it while a render runs.
    std::atomic<bool> showRender{true};
    int resolutionPreset = 1;
    int gammaPreset = 1;
    int shutterPreset = 1;
    int zoom = 1;
    // Picks the draw flags (RenderFileInfo::ApplyQualityPreset).
    int qualityPreset = 4;
};
