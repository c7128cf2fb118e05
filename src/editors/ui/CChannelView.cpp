// The channel view's life, layout, drawing, fitting and drops.
#include "editors/ui/CChannelView.h"

#include "animation/Channel.h"
#include "display/GARect.h"
#include "editors/ui/CChannelDoc.h"
#include "editors/ui/CRulerWnd.h"
#include "editors/ui/ChannelCommands.h"
#include "framework/ViewWindow.h"
#include "platform/ids/CommandIds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/CMainFrame.h"

// Shows a channel document's items as curves and keeps the graph's origin, its mapping and the two
// rulers in step. OnCreate makes the rulers and has to run before PlaceInPane or the mouse
// handlers, which use them unchecked. OnSize moves the origin, and GraphArea hands that origin and
// the client size to the painting, fitting and zooming code. OnDraw rebuilds the whole picture in
// the render buffer and then presents it, while a change of mapping must also redraw the ruler
// scales. Drops go into the document first and are then drawn from it.
CChannelView::CChannelView() : CVeskView(new ChannelRenderInfo) {
    OnUpdate(kCommandTurn, [](CommandUpdate& update) { update.Enable(false); });
    AddKeyCommands();
}

CChannelView::~CChannelView() = default;

// Null both without a document and with one of another type, so callers test the result before
// use.
CChannelDoc* CChannelView::GetChannelDocument() const {
    return dynamic_cast<CChannelDoc*>(GetDocument());
}

ChannelGraphArea CChannelView::GraphArea() const {
    return {originX, originY, clientRight - clientLeft, clientBottom - clientTop};
}

void CChannelView::OnCreate() {
    // The rulers are made ahead of the base's creation, so that anything it sets off in this view
    // already finds them.
    frameRuler_ = std::make_unique<CHRulerWnd>(*this);
    valueRuler_ = std::make_unique<CVRulerWnd>(*this);
    CVeskView::OnCreate();
}

void CChannelView::OnSize(int cx, int cy) {
    CVeskView::OnSize(cx, cy);
    // The client edges are read after the base has handled the new size. The origin lies one pixel
    // inside the left edge: a clientLeft of 0 gives an originX of 1.
    originX = static_cast<std::int16_t>(clientLeft + 1);
    originY = clientBottom;
    RedrawRulerScales();
    if (QWidget* window = GetWidget(); window && window->isVisible())
        DrawNow();
}

void CChannelView::OnInitialUpdate() {
    SetInitialZoom();
    DrawNow();
}

void CChannelView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    CMainFrame* mainFrame = GetMainFrame();
    if (activate && mainFrame && renderInfo &&
        mainFrame->ToolsBarMode != renderInfo->viewMode.GetMode()) {
        // The mode is recorded along with the refill, so the next activation in the same mode
        // finds it equal and leaves the buttons alone.
        mainFrame->ToolsBarMode = static_cast<std::uint8_t>(renderInfo->viewMode.GetMode());
        // Insert, Peak, Smooth and Lasso Mode have no handler in the channel editor.
        mainFrame->RefillToolsBar({{1, kCommandAddMode, ButtonStyle::Check},
                                   {2, kCommandInsert, ButtonStyle::Push},
                                   {3, kCommandDelete, ButtonStyle::Push},
                                   {6, kCommandPeak, ButtonStyle::Check},
                                   {7, kCommandSmooth, ButtonStyle::Check},
                                   {8, kCommandGroupMode, ButtonStyle::Check},
                                   {9, kCommandLassoMode, ButtonStyle::Check}});
    }
    CVeskView::OnActivateView(activate, activated, deactivated);
}

void CChannelView::PlaceInPane(int width, int height) {
    constexpr int kTop = CRulerWnd::kFrameRulerHeight;
    constexpr int kLeft = CRulerWnd::kValueRulerWidth;
    // With rulers 24 high and 50 wide, a 400 by 300 pane gives the view 350 by 276 at (50, 24).
    // The frame ruler spans the full width, corner included. A pane smaller than the rulers yields
    // size 0 instead of a negative one.
    if (QWidget* window = GetWidget())
        window->setGeometry(kLeft, kTop, std::max(width - kLeft, 0), std::max(height - kTop, 0));
    frameRuler_->setGeometry(0, 0, width, kTop);
    valueRuler_->setGeometry(0, kTop, kLeft, std::max(height - kTop, 0));
}

// Either ruler may be missing here, because a resize can arrive before OnCreate has made them.
void CChannelView::RedrawRulerScales() {
    if (frameRuler_)
        frameRuler_->DrawScale();
    if (valueRuler_)
        valueRuler_->DrawScale();
}

void CChannelView::OnDraw() {
    if (!renderInfo || !renderInfo->HasFlag(kRenderBufferReady)) {
        // The base writes "Error" when there is nothing to draw into.
        DrawView();
        return;
    }
    renderInfo->ClearBuffer();
    if (renderInfo->IsGridOn())
        DrawGrid();
    if (CChannelDoc* document = GetChannelDocument()) {
        const std::vector<ChannelItem*> items = document->ListedItems();
        // The flags run parallel to the items: the flag at an index belongs to the item at that
        // index.
        std::vector<int> flags;
        for (ChannelItem* item : items)
            flags.push_back(item == document->currentItem ? kChannelDrawCurrent
                                                          : kChannelDrawPlain);
        // This comes before the painter is given the memory, so that what is remembered is limited
        // to the items listed for this draw.
        tangentMemory_.KeepOnly(items);
        ChannelCurvePainter painter(*renderInfo, GraphArea(), document->currentItem);
        painter.RememberTangentsIn(&tangentMemory_);
        painter.DrawItems(items, flags);
    }
    // The manipulators follow the grid and curves so that they lie on top, and presenting comes
    // last because it shows the finished buffer.
    UpdateViewManipulator(*this, 1);
    PresentRect(GARect{0, 0, clientRight + 1, clientBottom + 1});
}

void CChannelView::DrawGrid() {
    if (!renderInfo)
        return;
    CChannelDoc* document = GetChannelDocument();
    ChannelCurvePainter(*renderInfo, GraphArea(), document ? document->currentItem : nullptr)
        .DrawGrid();
}

// Changes the mapping and the ruler scales but calls no draw of the graph itself.
void CChannelView::ZoomToFit() {
    CChannelDoc* document = GetChannelDocument();
    if (!renderInfo || !document)
        return;
    FitGraphToKeys(*renderInfo, GraphArea(), document->ListedItems());
    RedrawRulerScales();
}

// A null object is refused: the cast yields null and the type test is guarded. DropObject repeats
// the same two tests, and the type id is what permits its static cast to ChannelItem.
bool CChannelView::CanDropObject(VeskObject* object) {
    return dynamic_cast<Channel*>(object) ||
           (object && object->GetTypeId() == ChannelItem::kTypeId);
}

void CChannelView::DropObject(VeskObject* object, int, int) {
    CChannelDoc* document = GetChannelDocument();
    if (!document || !object)
        return;
    if (auto* channel = dynamic_cast<Channel*>(object))
        document->AddChannel(channel);
    else if (object->GetTypeId() == ChannelItem::kTypeId)
        document->AddItem(static_cast<ChannelItem*>(object), 1);
    DrawNow();
}

void DrawChannelViewsWhole(const std::vector<CChannelView*>& views) {
    for (CChannelView* view : views)
        view->DrawAfterStep();
}
