// The choreography view: creation, its time and frames, the manipulators of placed objects, the
// zoom rules of a scene and the camera and light lists of its context menu.
#include "editors/ui/CChorView.h"

#include "app/Project.h"
#include "app/WindowRecords.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/Light.h"
#include "editors/ui/CChorDoc.h"
#include "foundation/VeskStream.h"
#include "framework/CMenu.h"
#include "manipulators/SobManipulator.h"
#include "model/BoneTreeMark.h"
#include "model/Figure.h"
#include "model/PathFigure.h"
#include "model/TypeCodes.h"
#include "render/ViewKinds.h"
#include "render/interactive/InterfaceRenderInfo.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CMainFrame.h"

#include <QAction>
#include <QMenu>

#include <algorithm>

namespace {

// Supplies what a scene view needs beyond the action view: bone marks before a draw, the frame
// bar's range, the framing of the scene, the manipulator of a selected object and the menu's
// camera and light lists. The choreography is reached through the document, so methods that need
// it test for null first. The render context carries the shared state: its view mode decides how a
// selection is handled, and its view kind tells a free view from one through a camera or a light.
// ZoomToFit branches on that kind, and both the opening zoom and a restored window record end in
// it.
constexpr int kDirectingTopView = 4;
// A scene of fewer objects opens at a fixed scale with its centre lowered.
constexpr int kFewObjectsToFit = 3;
constexpr float kFewObjectsZoomDivisor = 700.0f;
constexpr float kFewObjectsPanY = 300.0f;
// A box starts inverted at these limits, low at 1e8 and high at -1e8, so that the first point
// added replaces both.
constexpr float kNoChorBound = 1e8f;
// A camera's frame keeps a margin inside the view.
constexpr bool kCameraFrameMargin = true;
// The menu item of view kind k is k + 29900: kinds 100 and up for cameras, 200 and up for
// lights.
constexpr int kMenuIdOfViewKind = 29900;

int CountPlacedObjects(const Chor& chor) {
    int count = 0;
    // Children that are no placed objects are passed over, so the count can be lower than the
    // number of children.
    for (VeskObject* child = chor.GetFirstChild(); child; child = child->GetNextSibling())
        if (dynamic_cast<ScriptObject*>(child))
            ++count;
    return count;
}

// The menu's own items, so that the radio mark of the one shown reaches them.
template <class Item>
void AppendSceneItems(CMenu& menu, Item* first, Item* Item::*next, int firstId, int most) {
    // The pointer to member lets one loop follow both the camera list and the light list, which
    // link through different fields. Ids rise by one from firstId in list order, so the third
    // camera gets 30002.
    MenuTemplate items;
    int index = 0;
    // Stopping at `most` keeps the ids inside the range of this list; the 101st camera would
    // otherwise take 30100, the id of the first light.
    for (Item* item = first; item && index < most; item = item->*next, ++index) {
        // The separator comes with the first item, so an empty list adds nothing to the menu.
        if (index == 0)
            items.push_back(MenuSeparator());
        items.push_back(MenuCommand(item->GetName().GetTitle().CStr(), firstId + index));
    }
    menu.AppendMenu(items);
}

} // namespace

CChorView::CChorView() : CActionView(new ChorRenderInfo) {
    if (renderInfo) {
        renderInfo->viewMode.SetMode(kViewModeDirecting);
        renderInfo->viewKind = kDirectingTopView;
    }
    // Presses that the model and action views find nothing for are left to the scene pick.
    viewFlags |= kViewOfChoreographyScene;
    AddChorViewCommands();
    AddChorInputCommands();
    AddDrawModeCommands();
}

CChorDoc* CChorView::GetChorDocument() const {
    // The cast gives null for a missing document as well as for one of another class, and callers
    // test for that.
    return dynamic_cast<CChorDoc*>(GetDocument());
}

Chor* CChorView::GetChor() const {
    CChorDoc* document = GetChorDocument();
    return document ? document->GetChor() : nullptr;
}

int CChorView::Mode() const {
    return renderInfo ? renderInfo->viewMode.GetMode() : 0;
}

void CChorView::OnDraw() {
    // The marks sit on the models' bones while the mode belongs to this view, so they are set
    // again before each draw.
    if (Chor* chor = GetChor(); chor && renderInfo)
        for (Figure* figure = chor->firstFigure; figure; figure = figure->nextFigure)
            SetBoneTreeMark(figure->FirstChildBone(), Mode());
    DrawView();
}

void CChorView::ShowFrameNumber() {
    CMainFrame* frame = GetMainFrame();
    const Chor* chor = GetChor();
    if (!frame || !chor)
        return;
    // A choreography of no frames still gets the range 1 to 1, so the upper end is never below the
    // lower.
    frame->GetFrameBar().Scrub().SetFrameRange(1, std::max(1, static_cast<int>(chor->frameCount)));
    // The frame bar takes whole frames, so the fraction is cut off: time 12.7 shows as 12.
    frame->GetFrameBar().SetFrame(static_cast<int>(GetViewTime()));
}

void CChorView::ZoomToFit() {
    Chor* chor = GetChor();
    if (!renderInfo || !chor)
        return;
    // A camera or light kind counts only while its object is set. With a null camera or light the
    // view falls through to the box of the placed objects.
    if (renderInfo->viewKind >= kFirstCameraViewIndex &&
        renderInfo->viewKind < kFirstLightViewIndex && renderInfo->camera) {
        // The rectangle's edges are inclusive pixels, hence the minus one: a client width of 800
        // runs from 0 to 799.
        renderInfo->FitCameraFrame({0, clientRight - 1, 0, clientBottom - 1},
                                   renderInfo->camera->focusDistance, kCameraFrameMargin);
        renderInfo->SetFlags(kRenderViewChanged);
        // PickSceneObject reads the same flag as a kept last pick, so after this fit the next pick
        // starts again from the front.
        viewFlags &= ~kViewFitMark;
        return;
    }
    if (renderInfo->viewKind >= kFirstLightViewIndex && renderInfo->light) {
        renderInfo->horizontalScale = renderInfo->verticalScale = 1.0f;
        return;
    }
    if (CountPlacedObjects(*chor) == 0)
        return;
    Vec3 low(kNoChorBound, kNoChorBound, kNoChorBound);
    Vec3 high(-kNoChorBound, -kNoChorBound, -kNoChorBound);
    chor->AccumulateBounds(*renderInfo, low, high);
    // If nothing widened the box it is still inverted, and fitting the view to it would be
    // meaningless.
    if (low.x > high.x || low.y > high.y)
        return;
    FitViewToBounds(Vec2(low.x, low.y), Vec2(high.x, high.y));
}

void CChorView::ReadWindowRecordField(std::int32_t label, VeskStream& values) {
    if (label == kLabelViewMode && renderInfo) {
        std::uint16_t mode = 0;
        // The value is read before it is tested, so a refused mode is still taken from the stream
        // and the current mode stays.
        values.ReadUShort(mode);
        if (mode >= kViewModeModeling && mode <= kViewModeDirecting)
            renderInfo->viewMode.SetMode(mode);
        return;
    }
    // The base goes first because ZoomToFit works from the client size. The test below covers
    // lights too, since their kinds lie above those of the cameras.
    CActionView::ReadWindowRecordField(label, values);
    if (label == kLabelWindowPosition && renderInfo &&
        renderInfo->viewKind >= kFirstCameraViewIndex)
        ZoomToFit();
}

void CChorView::SetInitialZoom() {
    const Chor* chor = GetChor();
    if (!renderInfo || !chor)
        return;
    if (CountPlacedObjects(*chor) >= kFewObjectsToFit) {
        ZoomToFit();
        return;
    }
    // The shorter side decides: a client area of 1050 by 700 gives 700 / 700 = 1, and one of 350
    // by 900 gives 0.5.
    renderInfo->SetZoom(static_cast<float>(std::min(clientRight, clientBottom)) /
                        kFewObjectsZoomDivisor);
    renderInfo->panY = kFewObjectsPanY;
}

void CChorView::OnObjectSelected(VeskObject* object) {
    auto* placed = dynamic_cast<ScriptObject*>(object);
    if (placed && renderInfo &&
        (placed == static_cast<ScriptObject*>(renderInfo->camera) ||
         placed == static_cast<ScriptObject*>(renderInfo->light)))
        return;
    // Only a direct child of this choreography changes the document's figure. An object that is no
    // Figure, such as a light, sets it to null, and this happens before the mode is looked at.
    if (placed && placed->GetParent() == GetChor())
        if (CChorDoc* document = GetChorDocument())
            document->figure = dynamic_cast<Figure*>(placed);
    if (placed && Mode() == kViewModeDirecting) {
        // The type id has to be tested before the cast to PathFigure; other placed objects get the
        // general manipulator.
        if (placed->GetTypeId() == kTypePathFigure)
            SetManipulator(new PathManipulator(static_cast<PathFigure*>(placed), this));
        else
            SetManipulator(new SobManipulator(placed, this));
        return;
    }
    CActionView::OnObjectSelected(object);
}

void CChorView::AdjustContextMenu(CMenu& menu) {
    const Chor* chor = GetChor();
    CMenu* first = menu.GetSubMenu(0);
    if (!chor || !first || !renderInfo)
        return;
    AppendSceneItems(*first, chor->firstCamera, &Camera::nextCamera, kCommandCameraView,
                     kMostListedCameras);
    AppendSceneItems(*first, chor->firstLight, &Light::nextLight, kCommandLightView,
                     kMostListedLights);
    // One id serves both lists: view kind 101 gives 30001, the second camera, and kind 203 gives
    // 30103, the fourth light.
    const int menuId = renderInfo->viewKind + kMenuIdOfViewKind;
    if (chor->firstCamera)
        first->CheckMenuRadioItem(kCommandCameraView, kCommandCameraView + kMostListedCameras - 1,
                                  menuId);
    if (chor->firstLight)
        first->CheckMenuRadioItem(kCommandLightView, kCommandLightView + kMostListedLights - 1,
                                  menuId);
}
