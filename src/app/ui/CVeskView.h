// The base of every interactive view of the program: its render context and buffers, its
// dirty-rectangle presents, and the commands every view answers first.
#pragma once

#include "display/GARect.h"
#include "framework/CView.h"

#include <cstdint>

class CVeskDoc;
class DisplayWindow;
class GABuffer;
class RenderInfo;

constexpr std::uint32_t kViewActive = 0x4;
constexpr std::uint32_t kViewRightWhileLeft = 0x2;
constexpr std::uint32_t kViewLeftPressMark = 0x10;

class CVeskView : public CView {
public:
    // Takes the render context the derived view made (owned; null leaves the view drawing
    // "Error").
    explicit CVeskView(RenderInfo* renderContext = nullptr);
    ~CVeskView() override;

    CVeskDoc* GetVeskDocument() const;

    // Makes the window at size 0 and the view's own buffer; the buffers get their size at the
    // first resize, so a failed device leaves the view drawing "Error".
    void OnCreate(QWidget* parent);
    // Sizes the render context's buffer and the view's own buffer to the client area; true when
    // both were made.
    bool CreateViewBuffers();
    void OnSize(int cx, int cy) override;
    // The one way a view is redrawn outside painting.
    void DrawNow() { OnDraw(); }
    // Draws the view; the views of the program draw through DrawView.
    virtual void OnDraw() {}
    // The shared draw body of the views: render, overlays, present, and the "FPS: " status
    // text from the processor time it took; without a ready buffer, "Error".
    void DrawView();
    virtual float GetViewTime() { return 1.0f; }
    // Drawn over each render.
    virtual void DrawOverlays();

    // Buttons: Alt with the left button stands for the right; every release ends a move, zoom
    // or turn, back in edit mode.
    void OnLeftButtonDown(int x, int y) override;
    void OnLeftButtonUp(int x, int y) override;
    void OnRightButtonDown(int x, int y) override;
    void OnRightButtonUp(int x, int y) override;
    void OnEditMode();
    // Opens the view's context menu at a client point.
    virtual void ShowContextMenu(int, int) {}

    void PresentWhole();
    void PresentDirtyRect();
    void RenderDirtyRect();
    void PresentAndRollDirtyRect();
    void PresentAxisCorner();
    void PresentRect(const GARect& rect);

    RenderInfo* renderInfo = nullptr;
    GABuffer* displayBuffer = nullptr;
    float zoom[7] = {-1, -1, -1, -1, -1, -1, -1};
    float panX[7] = {};
    float panY[7] = {};
    int lastMouseX = 0, lastMouseY = 0;
    std::int16_t clientLeft = 0, clientTop = 0, clientRight = 0, clientBottom = 0;
    std::uint32_t viewFlags = 0;
    // Seconds of processor time; tests put a clock of their own here.
    double (*processClock)() = nullptr;

protected:
    // Where presents go: the view's window.
    virtual DisplayWindow* PresentTarget();
};
