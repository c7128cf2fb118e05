// The model view's two view modes, the Tools bar's tools for each, and the commands that only
// switch a preference or say what a model has no use for.
#include "modeler/ui/CFigureView.h"

#include "choreography/Chor.h"
#include "manipulators/BonesMode.h"
#include "model/Bone.h"
#include "model/Figure.h"
#include "model/SegmentCache.h"
#include "modeler/ui/CFigureDoc.h"
#include "modeler/ui/ModelerToolButtons.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ModelerCommandIds.h"
#include "render/RenderInfo.h"
#include "render/interactive/ModelViewPreferences.h"
#include "shell/core/CVeskDoc.h"
#include "shell/frame/CMainFrame.h"

namespace {

// Every document figure of the scene is evaluated again at its next draw.
void InvalidateDocumentFigures(VeskObject* scene) {
    // A document without a scene has no figures to mark, so a null scene is no error here.
    if (!scene)
        return;
    // The walk covers the scene's direct children only, and a figure without kScriptCurrent is
    // passed over along with objects that are no figure.
    for (VeskObject* child = scene->GetFirstChild(); child; child = child->GetNextSibling())
        if (auto* figure = dynamic_cast<Figure*>(child);
            figure && (figure->scriptFlags & kScriptCurrent))
            figure->InvalidateFigure();
}

// A first bone whose pivot and end are one point was never placed.
void PlaceUnplacedFirstBone(Figure* figure) {
    // Each link of this chain may be missing: no figure, no first bone, no definition, or a
    // definition that yields no segment. All of them end in a null segment and nothing is changed.
    Bone* first = figure ? figure->FirstChildBone() : nullptr;
    SegmentCache* segment =
        first && first->definition ? first->definition->AsSegmentCache() : nullptr;
    if (segment && segment->pivot.Equals(segment->end))
        segment->FitBoneToCPs();
}

} // namespace

// The check marks are worked out from IsInViewMode at every update and are not stored, so the two
// commands follow the view's mode however it was set.
void CFigureView::AddModeCommands() {
    OnCommand(kCommandModelingMode, [this] { OnModelingMode(); });
    OnUpdate(kCommandModelingMode,
             [this](CommandUpdate& update) { update.SetCheck(IsInViewMode(kViewModeModeling)); });
    OnCommand(kCommandBonesMode, [this] { OnBonesMode(); });
    OnUpdate(kCommandBonesMode,
             [this](CommandUpdate& update) { update.SetCheck(IsInViewMode(kViewModeBones)); });

    // The switch sits in the preferences and not in this view, so every view of the document is
    // redrawn and not just the one that took the command.
    OnCommand(kCommandNormals, [this] {
        ModelViewPreferences.ShowNormals = !ModelViewPreferences.ShowNormals;
        if (CVeskDoc* document = GetVeskDocument())
            document->RedrawViews();
    });
    // A model has no time.
    for (int command : {kCommandFrameNumber, kCommandFrameScrubber})
        OnUpdate(command, [](CommandUpdate& update) {
            update.Enable(false);
            update.SetText("");
        });

    OnCommand(kCommandAttachBone, [this] { OnAttachBone(*this); });
    OnUpdate(kCommandAttachBone,
             [this](CommandUpdate& update) { update.Enable(OnUpdateAttachBone(*this)); });
    OnCommand(kCommandDetachBone, [this] { OnDetachBone(*this); });
    OnUpdate(kCommandDetachBone,
             [this](CommandUpdate& update) { update.Enable(OnUpdateDetachBone(*this)); });
}

// Choosing the mode that is already on does nothing, which spares the figures a needless
// evaluation. The mode is set before the Tools bar is filled because FillToolsBarForMode reads it
// back from renderInfo.
void CFigureView::OnModelingMode() {
    if (!renderInfo || IsInViewMode(kViewModeModeling))
        return;
    // The figures are marked before DrawNow, so the first picture in modeling mode already shows
    // them evaluated again.
    if (CVeskDoc* document = GetVeskDocument())
        InvalidateDocumentFigures(document->scene);
    renderInfo->viewMode.SetMode(kViewModeModeling);
    FillToolsBarForMode();
    DrawNow();
}

// Unlike OnModelingMode this leaves the figures' evaluation alone; its own extra step is to give
// an unplaced first bone a size.
void CFigureView::OnBonesMode() {
    if (!renderInfo || IsInViewMode(kViewModeBones))
        return;
    renderInfo->viewMode.SetMode(kViewModeBones);
    FillToolsBarForMode();
    // This has to come before DrawNow, or the first picture in bones mode would show the bone with
    // its pivot and end still on one point.
    PlaceUnplacedFirstBone(GetFigure());
    DrawNow();
}

// The main frame keeps the mode its bar was last filled for, and OnActivateView compares against
// that. Whoever refills the bar by another way must keep ToolsBarMode in step. A mode other than
// modeling gets the bones tools.
void CFigureView::FillToolsBarForMode() {
    CMainFrame* mainFrame = GetMainFrame();
    if (!mainFrame || !renderInfo)
        return;
    const int mode = renderInfo->viewMode.GetMode();
    // The mode is narrowed to eight bits, so its value must stay within 0 to 255. A larger one
    // would never equal GetMode() again, and the bar would be refilled at each activation.
    mainFrame->ToolsBarMode = static_cast<std::uint8_t>(mode);
    mainFrame->RefillToolsBar(mode == kViewModeModeling ? ModelingToolButtons()
                                                        : BonesToolButtons());
}

void CFigureView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    CMainFrame* mainFrame = GetMainFrame();
    // The views share one Tools bar, so a view that becomes active may find the other mode's tools
    // there. With equal modes the refill is skipped. The base class is told in either case.
    if (activate && mainFrame && renderInfo &&
        mainFrame->ToolsBarMode != renderInfo->viewMode.GetMode())
        FillToolsBarForMode();
    CVeskView::OnActivateView(activate, activated, deactivated);
}
