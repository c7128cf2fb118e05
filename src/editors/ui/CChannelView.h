// The graph of a channel window: time across and value up, the curves of the document's items,
// a frame ruler above and a value ruler to the left. Its pan and zoom drags change the graph's
// mapping (editors/ChannelGraph.h) instead of a 3D view's; it has no turn and no context menu.
#pragma once

#include "editors/ChannelCurveDrawing.h"
#include "editors/ChannelGraph.h"
#include "shell/core/CVeskView.h"

#include <memory>
#include <vector>

class CChannelDoc;
class CHRulerWnd;
class CVRulerWnd;
class ChannelItem;
class QWidget;
struct ChannelKey;
struct ChannelRow;

class CChannelView : public CVeskView {
public:
    // Its render context is a channel one; Turn (32814) is always disabled.
    CChannelView();
    ~CChannelView() override;

    CChannelDoc* GetChannelDocument() const;
    CHRulerWnd& FrameRuler() const { return *frameRuler_; }
    CVRulerWnd& ValueRuler() const { return *valueRuler_; }
    // The origin at the client's lower left and the client's size.
    ChannelGraphArea GraphArea() const;

    // Makes the rulers, without a parent until the frame places them.
    void OnCreate() override;
    // Keeps the origin at the lower left, renews the rulers and draws.
    void OnSize(int cx, int cy) override;
    // The graph, fitted to the keys, is drawn without a view angle.
    void OnInitialUpdate() override;
    // On activation the Tools bar carries the channel editor's seven buttons, unless it already
    // does for view mode 6.
    void OnActivateView(bool activate, CView* activated, CView* deactivated) override;
    // Lays out a pane of `width` x `height` pixels: the frame ruler over its top 24 pixels, the
    // value ruler down its left 50, the view in the rest.
    void PlaceInPane(int width, int height);

    // Grid, every listed item (the current one in its own colours), the manipulators; presents.
    void OnDraw() override;
    void DrawGrid();
    // Both rulers follow the mapping.
    void RedrawRulerScales();

    void BeginPan() override;
    void PanStep() override;
    void EndPan() override;
    // With Alt or the right button a rectangle to zoom into, else a direct zoom about the origin.
    void BeginZoomBox() override;
    void ZoomBoxStep() override;
    void EndZoomBox() override;
    // Add, group and lasso have cursors of their own.
    bool SetModeCursor() override;
    // Fits the visible keys of the listed items and renews the rulers.
    void ZoomToFit() override;
    // Channels (any kind) and channel items.
    bool CanDropObject(VeskObject* object) override;
    void DropObject(VeskObject* object, int x, int y) override;
    // The graph has no context menu.
    void ShowContextMenu(int, int) override {}

    // A key group becomes current: this view makes its manipulator.
    void OnObjectSelected(VeskObject* object) override;

    // ---- key editing (ChannelKeyInput.cpp)
    // The key within 8 pixels nearest the point over the listed items, its row and whether the
    // point lies left of it; null when none.
    ChannelKey* PickKey(float x, float y, bool& leftOfKey, ChannelRow*& row);
    // The last key of the current item not past the stored frame.
    ChannelKey* FindKeyAtOrBefore(float frame);
    // Edit mode's click: a plain click makes the key the group, Ctrl adds it, Shift toggles it;
    // the key's item becomes current. 1 when a key was picked.
    int PickKeyAndSelect();
    // Add mode's click: a key of the current item at the nearest whole frame, which then follows
    // the mouse until the button is released.
    void AddKeyAtMouse();
    void BeginKeyDrag();
    void DragKeys();
    void EndKeyDrag();
    // Group mode: a dotted rectangle whose keys make the group (a left drag), join it (a right
    // or Ctrl drag) or, with Shift at the end, leave it.
    void BeginRubberBand();
    void RubberBandStep();
    void EndRubberBand();
    void SelectKeysInRect(int x0, int y0, int x1, int y1, int shift);
    // The left-button drags of Edit, Add and Group mode; one step of the current mode's.
    static bool HasDragStep(int mode);
    void DragStep(int x, int y);
    // Group Mode (32785) and Delete (32800).
    void OnGroupMode();
    void OnDelete();
    // The Delete key is the Delete command's, as in the model views.
    void OnKeyDown(int key) override;

    void OnLeftButtonDown(int x, int y) override;
    void OnLeftButtonUp(int x, int y) override;
    void OnRightButtonDown(int x, int y) override;
    void OnRightButtonUp(int x, int y) override;
    // Moves both rulers' markers, then the base's drags.
    void OnMouseMove(int x, int y) override;

    std::int16_t originX = 1;
    std::int16_t originY = 0;

private:
    void AddKeyCommands();
    // The last mouse point as a stored frame and value, snapped while Snap To Grid is on.
    void SnappedMouseFrameAndValue(float& frame, float& value) const;

    std::unique_ptr<CHRulerWnd> frameRuler_;
    std::unique_ptr<CVRulerWnd> valueRuler_;
    // The keys' tangents as the last draws left them, so that unchanged keys are not worked out
    // again at every draw.
    ChannelTangentMemory tangentMemory_;
};

// Each view draws whole, its picture cleared of whatever was drawn since its last whole draw.
void DrawChannelViewsWhole(const std::vector<CChannelView*>& views);
