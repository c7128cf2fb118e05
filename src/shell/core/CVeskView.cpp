// The base of every interactive view of the program: its life, drawing and presents.
#include "shell/core/CVeskView.h"

#include "app/DirtyRects.h"
#include "app/Project.h"
#include "app/SchemeItems.h"
#include "app/VeskApp.h"
#include "choreography/Chor.h"
#include "display/GABuffer.h"
#include "display/GADriver.h"
#include "display/GAObjectRef.h"
#include "foundation/NumberText.h"
#include "foundation/TimeText.h"
#include "framework/ViewWindow.h"
#include "model/TypeCodes.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "render/RenderHost.h"
#include "render/RenderInfo.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/Manipulator.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Scheme colours keep red, green, blue in memory order.
QColor SchemeColour(int item) {
    // The lowest byte is red: 0x00408020 gives red 32, green 128 and blue 64.
    const std::uint32_t colour = SchemeItemTable()[item].colour;
    return QColor(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
}

// The axis corner as the render context draws it, but turned by the manipulator's axes.
void DrawAxisGizmoTurnedBy(RenderInfo& context, const Matrix34& axes) {
    const Mat3 orientation = Mat3::FromMatrix34(axes);
    // The gizmo's centre lies 30 pixels in from the left and bottom of the clip area: with
    // clipLeft 0 and clipBottom 400 it is at 30, 370.
    const int x = context.clipLeft + 30, y = context.clipBottom - 30;
    const RenderHost& host = GetRenderHost();
    context.DrawAxis(orientation, x, y, {1, 0, 0}, host.Scheme(SchemeColor::XAxis), "X");
    context.DrawAxis(orientation, x, y, {0, 1, 0}, host.Scheme(SchemeColor::YAxis), "Y");
    context.DrawAxis(orientation, x, y, {0, 0, 1}, host.Scheme(SchemeColor::ZAxis), "Z");
}

} // namespace

CVeskView::CVeskView(RenderInfo* renderContext)
    : renderInfo(renderContext), processClock(GetProcessSeconds) {
    AddCommands();
    AddNavigationCommands();
    AddManipulatorCommands();
}

CVeskView::~CVeskView() {
    // Replaced manipulators are retired, not deleted at once, so the second call is needed to free
    // them. Both run while the render context and the buffer still exist.
    SetManipulator(nullptr);
    DeleteRetiredManipulators();
    delete displayBuffer;
    delete renderInfo;
}

CVeskDoc* CVeskView::GetVeskDocument() const {
    // Null when the view has no document or one of another class, so callers test the result.
    return dynamic_cast<CVeskDoc*>(GetDocument());
}

void CVeskView::OnCreate() {
    if (renderInfo) {
        for (int axis = 0; axis < 3; ++axis)
            renderInfo->viewAngles[axis] = 0;
        renderInfo->userViewAngles[0] = 30;
        renderInfo->userViewAngles[1] = 0;
        renderInfo->userViewAngles[2] = 30;
    }
    GADriver* driver = GetApp().Driver;
    // A buffer that is already there is kept; making a second would lose the only pointer to the
    // first.
    if (driver && !displayBuffer)
        displayBuffer = driver->NewRenderBuffer();
    Project* project = GetCurrentProject();
    CVeskDoc* document = GetVeskDocument();
    if (project && document) {
        VeskObject* current = project->GetCurrentObject();
        if (current && document->FindObject(current))
            OnObjectSelected(current);
    }
}

bool CVeskView::CreateViewBuffers() {
    if (!renderInfo || !displayBuffer)
        return false;
    if (!renderInfo->SetViewRect(clientLeft, clientTop, clientRight, clientBottom))
        return false;
    // OnSize has released the frame buffer before this runs, so renderBuffer is looked at only
    // after SetViewRect has succeeded.
    if (!renderInfo->renderBuffer || !renderInfo->renderBuffer->SetClipperWindow(PresentTarget()))
        return false;
    // OnSize stores the client size itself in clientRight and clientBottom, so a client 400 wide
    // gets a buffer of 401, matching renderInfo->width.
    return displayBuffer->Create(clientRight + 1, clientBottom + 1, true, true) != 0;
}

void CVeskView::OnSize(int cx, int cy) {
    if (!renderInfo)
        return;
    renderInfo->ReleaseFrameBuffer();
    if (cx == 0 || cy == 0)
        return;
    clientLeft = clientTop = 0;
    clientRight = static_cast<std::int16_t>(cx);
    clientBottom = static_cast<std::int16_t>(cy);
    renderInfo->width = cx + 1;
    renderInfo->height = cy + 1;
    renderInfo->windowCenterX = static_cast<std::int16_t>(renderInfo->width / 2);
    renderInfo->windowCenterY = static_cast<std::int16_t>(renderInfo->height / 2);
    // DrawView and ShowSelectionChange test this flag before they touch the buffers. A failed
    // resize must clear it, or they would go on with buffers that were not made.
    if (CreateViewBuffers())
        renderInfo->SetFlags(kRenderBufferReady);
    else
        renderInfo->ClearFlags(kRenderBufferReady);
    DirtyWholeClient(*renderInfo, cx, cy);
}

void CVeskView::OnInitialUpdate() {
    if (!renderInfo)
        return;
    CVeskDoc* document = GetVeskDocument();
    // A scene root set earlier is kept. A document scene that is not a Chor leaves the root null.
    if (!renderInfo->sceneRoot && document)
        renderInfo->sceneRoot = dynamic_cast<Chor*>(document->scene);
    const Project* project = GetCurrentProject();
    if (project && project->IsRestoringWindows())
        return;
    renderInfo->ApplyViewAngle();
    SetInitialZoom();
    DrawNow();
}

void CVeskView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    if (activate) {
        ShowFrameNumber();
        viewFlags |= kViewActive;
    } else {
        viewFlags &= ~kViewActive;
    }
    CView::OnActivateView(activate, activated, deactivated);
}

namespace {

// One count serves all views, and holds may nest. While it is above zero DrawView draws nothing
// and only marks its view.
int sceneDrawHolds = 0;

} // namespace

void CVeskView::HoldSceneDraws() {
    ++sceneDrawHolds;
}

void CVeskView::ReleaseSceneDraws() {
    // A release without a hold is ignored, so the count never goes negative. With two holds the
    // first release takes it from 2 to 1 and returns; the second reaches 0 and draws the marked
    // views of every open document.
    if (sceneDrawHolds == 0 || --sceneDrawHolds > 0)
        return;
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            if (view->drawHeld_) {
                // Cleared before the draw: should a new hold stop that draw, DrawView sets the
                // mark again and it must survive for the next release.
                view->drawHeld_ = false;
                view->DrawNow();
            }
}

bool CVeskView::SceneDrawsHeld() {
    return sceneDrawHolds > 0;
}

void CVeskView::DrawView() {
    if (sceneDrawHolds > 0) {
        drawHeld_ = true;
        return;
    }
    if (!renderInfo || !renderInfo->HasFlag(kRenderBufferReady)) {
        if (ViewWindow* window = GetViewWindow())
            window->FillWithText(SchemeColour(kSchemeBackground), SchemeColour(kSchemeObjects),
                                 QStringLiteral("Error"));
        return;
    }
    const double start = processClock();
    renderInfo->time = GetViewTime();
    renderInfo->Render(nullptr, 1, RenderKind::kWhole);
    // What was drawn over the picture since (handles) is erased by copying this back.
    PresentWhole();
    // Overlays come after the clean copy is taken, so the copy holds no handles, and before the
    // presents, so the window shows them.
    DrawOverlays();
    PresentAndRollDirtyRect();
    PresentAxisCorner();

    // Only whole seconds count: a draw of 2.7 seconds becomes 2 and shows a rate of 0.5, while one
    // under a second becomes 0, leaves the text empty and avoids a division by zero.
    const double elapsed = std::trunc(processClock() - start);
    std::string text;
    if (elapsed != 0) {
        char number[64];
        FormatFloatG(1.0 / elapsed, number, sizeof number);
        text = std::string("FPS: ") + number;
    }
    // The rate stays in the pane after the draw.
    StatusMessage status(text);
    status.SetSavedText(text);

    renderInfo->ReleaseRenderCaches();
    renderInfo->ClearFlags(kRenderViewChanged);
}

void CVeskView::DrawAfterStep() {
    // A draw clears only what the last whole draw drew: what the step drew beyond it is
    // cleared first, the region itself kept for the next draws to compare their clears with.
    if (renderInfo) {
        RenderInfo& view = *renderInfo;
        const WindowRect presented = view.presentedRect;
        const WindowRect reach = UnionOf(presented, view.dirtyRect);
        if (reach.left < presented.left || reach.right > presented.right ||
            reach.top < presented.top || reach.bottom > presented.bottom) {
            // The clear takes its region from presentedRect, so the field is widened for this one
            // call and then put back. With a presented span of 10 to 100 and a dirty one of 90 to
            // 130, the clear covers 10 to 130; a dirty span of 20 to 90 needs no extra clear.
            view.presentedRect = reach;
            view.ClearBuffer();
            view.presentedRect = presented;
        }
    }
    // Runs without a render context too, so that the view can still show its "Error" text.
    DrawNow();
}

void CVeskView::ShowSelectionChange() {
    if (sceneDrawHolds > 0 || !renderInfo || !renderInfo->HasFlag(kRenderBufferReady)) {
        DrawAfterStep();
        return;
    }
    RenderInfo& view = *renderInfo;
    // The overlays are drawn before the rectangles are read, so that the handles and axes are
    // counted in what is shown and later cleared.
    DrawOverlays();
    // The scene's render and what was drawn over it since: the current object again, its
    // handles, the axes. The next whole draw clears all of it; a region that stays as it was
    // lets the next pick redraw a rectangle again.
    GARect shown = DirtyStepRect(view, clientRight, clientBottom);
    const GARect drawnOver = ClampToClient(view.dirtyRect, clientRight, clientBottom);
    view.presentedRect =
        UnionOf(view.presentedRect, UnionOf(view.dirtyRect, view.previousDirtyRect));
    // Where the render redrew only a rectangle, the window shows the rest already.
    auto* interactive = dynamic_cast<InterfaceRenderInfo*>(renderInfo);
    // A recorded rectangle replaces the step's larger one, joined with what was drawn over it.
    // Without a record, or with another kind of render context, the step's rectangle stands.
    if (const std::optional<GARect> redrawn =
            interactive ? interactive->keptFigures.Record().TakeRedrawn() : std::nullopt)
        shown = UnionOf(drawnOver, *redrawn);
    PresentRect(shown);
    PresentAxisCorner();
}

void CVeskView::DrawOverlays() {
    if (!renderInfo)
        return;
    Manipulator* head = HeadManipulator();
    // A muscle-mode group follows its points, which the render may have moved.
    if (head && renderInfo->viewMode.IsMode(kViewModeMuscle) && head->object &&
        head->object->GetTypeId() == kTypeGroupObject)
        head->LayoutHandles();
    UpdateViewManipulator(*this, 1);
    // With a manipulator the corner shows the axes its handles follow; otherwise it shows the
    // view's own.
    if (head)
        DrawAxisGizmoTurnedBy(*renderInfo, head->GetAxisMatrix());
    else
        renderInfo->DrawAxisGizmo();
}

// Nothing reaches the window here: the render buffer is copied into displayBuffer, the clean
// picture that the other methods restore from. It must therefore run before overlays are drawn, or
// they would become part of that picture.
void CVeskView::PresentWhole() {
    if (displayBuffer && renderInfo && renderInfo->renderBuffer)
        displayBuffer->CopyRect({0, 0, clientRight, clientBottom}, renderInfo->renderBuffer);
}

// Copies the other way, from the clean picture into the render buffer, which erases overlays
// inside the dirty rectangle. The window changes only when a present follows.
void CVeskView::PresentDirtyRect() {
    if (!renderInfo || !renderInfo->renderBuffer || !displayBuffer)
        return;
    const GARect rect = ClampToClient(renderInfo->dirtyRect, clientRight, clientBottom);
    if (!rect.IsEmpty())
        renderInfo->renderBuffer->CopyRect(rect, displayBuffer);
}

void CVeskView::OverlayDirtyRect() {
    GADriver* driver = GetApp().Driver;
    if (!driver || !renderInfo || !renderInfo->renderBuffer || !displayBuffer)
        return;
    const GARect rect = ClampToClient(renderInfo->dirtyRect, clientRight, clientBottom);
    if (rect.IsEmpty())
        return;
    // The scheme keeps red, green, blue in memory order, as the colour bytes are read.
    unsigned char bytes[4];
    // Copying the bytes keeps their memory order whatever the machine's byte order; the fourth is
    // then set to 255 whatever the table holds.
    std::memcpy(bytes, &SchemeItemTable()[kSchemeBackground].colour, sizeof bytes);
    bytes[3] = 255;
    GAObjectRef key(driver->NewColorBytes(bytes));
    // Without the key colour nothing is laid down, since a plain copy would cover what the render
    // buffer should let show through.
    if (key.Get())
        renderInfo->renderBuffer->BlitImage(rect, displayBuffer, rect, &key, 1.0f);
}

// Renders nothing: it presents the rectangle of the current step from what the render buffer
// already holds.
void CVeskView::RenderDirtyRect() {
    if (renderInfo)
        PresentRect(DirtyStepRect(*renderInfo, clientRight, clientBottom));
}

void CVeskView::PresentAndRollDirtyRect() {
    if (renderInfo)
        PresentRect(PresentAndRollDirtyRects(*renderInfo, clientRight, clientBottom));
}

void CVeskView::PresentAxisCorner() {
    if (renderInfo)
        PresentRect(AxisCornerToPresent(*renderInfo, clientRight, clientBottom));
}

void CVeskView::RedrawAxisCorner() {
    if (!renderInfo || !renderInfo->renderBuffer || !displayBuffer)
        return;
    const GARect corner = AxisCornerRect(clientRight, clientBottom);
    if (corner.IsEmpty())
        return;
    // The clean corner goes back first, or the old gizmo would remain under the newly turned one.
    // Only then is the corner presented.
    renderInfo->renderBuffer->CopyRect(corner, displayBuffer);
    if (Manipulator* head = HeadManipulator())
        DrawAxisGizmoTurnedBy(*renderInfo, head->GetAxisMatrix());
    else
        renderInfo->DrawAxisGizmo();
    PresentRect(corner);
}

void CVeskView::PresentRect(const GARect& rect) {
    // An empty rectangle has nothing to show; the buffer is not asked.
    if (rect.IsEmpty() || !renderInfo || !renderInfo->renderBuffer)
        return;
    // The presenting methods above all end here, and the target comes from a virtual call, so a
    // derived view can send its picture elsewhere by overriding PresentTarget alone.
    renderInfo->renderBuffer->Present(rect, PresentTarget(), 0, 0);
}

DisplayWindow* CVeskView::PresentTarget() {
    return GetViewWindow();
}
