// The choreography view's commands: Directing mode and the model and animation modes on the
// edited placed object, the Tools-bar sets of the five modes, stepping through the placed objects
// and the views through the scene's cameras and lights.
#include "editors/ui/CChorView.h"

#include "app/CommandModeContainer.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "choreography/Camera.h"
#include "choreography/Chor.h"
#include "choreography/ChorAction.h"
#include "choreography/Light.h"
#include "editors/ui/ActionToolButtons.h"
#include "editors/ui/CChorDoc.h"
#include "manipulators/SobManipulator.h"
#include "model/Figure.h"
#include "model/TypeCodes.h"
#include "modeler/ui/ModelerToolButtons.h"
#include "platform/ids/CommandIds.h"
#include "render/RenderInfo.h"
#include "render/ViewKinds.h"
#include "shell/core/ViewCursors.h"
#include "shell/frame/CMainFrame.h"

namespace {

// The list is built on the first call and kept for the program's life, so the returned reference
// stays valid after the call.
const std::vector<ToolButtonInfo>& DirectingToolButtons() {
    static const std::vector<ToolButtonInfo> buttons = {
        {31, kCommandAddMode, ButtonStyle::Check, true}};
    return buttons;
}

// `next` is a pointer to the member that links one item to the next, so one walk serves cameras
// and lights alike. An empty list gives 0, and the walk stops at `most`, which keeps the result
// within the numbers the callers can show.
template <class Item> int CountListed(Item* first, Item* Item::*next, int most) {
    int count = 0;
    for (Item* item = first; item && count < most; item = item->*next)
        ++count;
    return count;
}

// The remembered kind steps on through `count` kinds from `firstKind` when the view already
// looks through one of them; a kind beyond the list (its object deleted) falls back to the
// first. False when nothing is to be shown.
bool CycleViewKind(std::int16_t& remembered, int viewKind, int firstKind, int count) {
    // With nothing to look through, the remembered kind is left alone and the caller does not
    // touch the view.
    if (count == 0)
        return false;
    // Each kind numbers as many viewpoints as lie between the first camera's and the first light's.
    const bool showing = viewKind >= firstKind &&
                         viewKind < firstKind + (kFirstLightViewIndex - kFirstCameraViewIndex);
    if (showing) {
        // A view already in this range has nowhere to step when there is a single entry, so the
        // caller is spared setting the view again.
        if (count == 1)
            return false;
        // The step is taken only while such a view is showing. Coming from another view, the
        // remembered kind is shown again first.
        ++remembered;
    }
    // This test also makes the list wrap. With three entries the valid kinds are firstKind to
    // firstKind + 2; stepping on from the last gives firstKind + 3, which is out of range and goes
    // back to firstKind.
    if (remembered < firstKind || remembered >= firstKind + count)
        remembered = static_cast<std::int16_t>(firstKind);
    return true;
}

// A null figure gives false, so callers that need a figure have to test for one themselves, as the
// Bones and Skeletal updates do.
bool IsPathObject(const Figure* figure) {
    return figure && figure->GetTypeId() == kTypePathFigure;
}

} // namespace

// The handlers look up the document and the mode each time they run and keep neither, so they stay
// right when the edited figure or the mode changes after registration.
void CChorView::AddChorViewCommands() {
    OnCommand(kCommandDirectingMode, [this] { OnDirectingMode(); });
    OnUpdate(kCommandDirectingMode,
             [this](CommandUpdate& update) { update.SetCheck(Mode() == kViewModeDirecting); });

    OnCommand(kCommandModelingMode, [this] { OnModelingMode(); });
    OnCommand(kCommandBonesMode, [this] { OnBonesMode(); });
    OnUpdate(kCommandModelingMode, [this](CommandUpdate& update) {
        const CChorDoc* document = GetChorDocument();
        update.Enable(document && document->figure);
        update.SetCheck(Mode() == kViewModeModeling);
    });
    OnUpdate(kCommandBonesMode, [this](CommandUpdate& update) {
        const CChorDoc* document = GetChorDocument();
        // A path object can be modeled but has no Bones mode, so this test is stricter than the
        // one for Modeling.
        update.Enable(document && document->figure && !IsPathObject(document->figure));
        update.SetCheck(Mode() == kViewModeBones);
    });
    OnUpdate(kCommandMuscleMode, [this](CommandUpdate& update) {
        const CChorDoc* document = GetChorDocument();
        const bool hasFigure = document && document->figure;
        update.Enable(hasFigure);
        update.SetCheck(hasFigure && Mode() == kViewModeMuscle);
    });
    // The update names the figure's choreography action as the document's action even when the
    // command is not chosen, so that Skeletal mode keys into it.
    OnUpdate(kCommandSkeletalMode, [this](CommandUpdate& update) {
        CChorDoc* document = GetChorDocument();
        Figure* figure = document ? document->figure : nullptr;
        // Without an edited figure the document's action is left as it was.
        if (figure)
            document->action = figure->firstChorAction;
        update.Enable(figure && !IsPathObject(figure));
        update.SetCheck(figure && Mode() == kViewModeSkeletal);
    });

    OnCommand(kCommandAddMode, [this] {
        // The same condition greys the command in its update; here it makes the command do nothing
        // if it still arrives in another mode.
        if (Mode() != kViewModeDirecting)
            return;
        GetApp().CommandMode.SetMode(kCommandModeCreatePath);
        // The mode has to be set first, because SetModeCursor reads it to choose the cursor.
        SetModeCursor();
    });
    OnUpdate(kCommandAddMode, [this](CommandUpdate& update) {
        const bool directing = Mode() == kViewModeDirecting;
        update.Enable(directing);
        update.SetCheck(directing && GetApp().CommandMode.IsMode(kCommandModeCreatePath));
    });

    OnCommand(kCommandCameraView, [this] { OnCameraView(); });
    OnCommand(kCommandLightView, [this] { OnLightView(); });
    OnCommandRange(kCommandCameraView, kCommandCameraView + kMostListedCameras - 1,
                   [this](int id) { OnCameraViewN(id); });
    OnCommandRange(kCommandLightView, kCommandLightView + kMostListedLights - 1,
                   [this](int id) { OnLightViewN(id); });
}

// Path creation takes precedence over the cursors of the action view, which decides in all other
// cases.
bool CChorView::SetModeCursor() {
    if (!GetApp().CommandMode.IsMode(kCommandModeCreatePath))
        return CActionView::SetModeCursor();
    ShowModeStatusText();
    SetResourceCursor(kCursorCreatePath);
    return true;
}

// In Directing mode the next and previous object commands are taken before the action view sees
// them and step through placed objects. In other modes they go to the action view like any other
// command.
bool CChorView::HandleCommand(int id) {
    if (Mode() == kViewModeDirecting &&
        (id == kCommandNextObject || id == kCommandPreviousObject)) {
        StepPlacedObject(id == kCommandNextObject);
        return true;
    }
    return CActionView::HandleCommand(id);
}

// This has to claim the same two ids in the same mode as HandleCommand, or the enabled state would
// describe a different command from the one that runs. The condition for enabling is the one
// StepPlacedObject needs in order to act.
bool CChorView::HandleUpdate(CommandUpdate& update) {
    if (Mode() == kViewModeDirecting &&
        (update.id == kCommandNextObject || update.id == kCommandPreviousObject)) {
        const Project* project = GetCurrentProject();
        update.Enable(project && dynamic_cast<ScriptObject*>(project->GetCurrentObject()));
        return true;
    }
    return CActionView::HandleUpdate(update);
}

void CChorView::StepPlacedObject(bool forward) {
    const Project* project = GetCurrentProject();
    // The cast gives null both when nothing is current and when the current object is not a placed
    // one; either way there is no place to step from.
    auto* current = project ? dynamic_cast<ScriptObject*>(project->GetCurrentObject()) : nullptr;
    if (!current)
        return;
    // The step goes through the tree item, so the tree's selection moves along with the object.
    ScriptObject* next = forward ? current->NextObjectWrapped() : current->PreviousObjectWrapped();
    if (next)
        next->SelectTreeItem();
}

// Does nothing when the mode is already on. The mode is set before the Tools bar is filled and the
// view drawn, since both have to go by the new mode.
void CChorView::OnDirectingMode() {
    if (!renderInfo || Mode() == kViewModeDirecting)
        return;
    Chor* chor = GetChor();
    // Without a choreography the loop has nothing to walk. Only figures flagged as current are
    // invalidated, and that happens before the mode changes.
    for (Figure* figure = chor ? chor->firstFigure : nullptr; figure; figure = figure->nextFigure)
        if (figure->scriptFlags & kScriptCurrent)
            figure->InvalidateFigure();
    renderInfo->viewMode.SetMode(kViewModeDirecting);
    if (CChorDoc* document = GetChorDocument(); document && document->figure)
        document->figure->SelectTreeItem();
    FillChorToolsBar();
    DrawNow();
}

void CChorView::FillChorToolsBar() {
    CMainFrame* mainFrame = GetMainFrame();
    if (!mainFrame || !renderInfo)
        return;
    const int mode = Mode();
    // The bar belongs to the main frame and is shared, so the frame records whose buttons it
    // holds. OnActivateView compares this value with the view's own mode, so it has to be updated
    // with every refill.
    mainFrame->ToolsBarMode = static_cast<std::uint8_t>(mode);
    switch (mode) {
    case kViewModeModeling:
        mainFrame->RefillToolsBar(ModelingToolButtons());
        break;
    case kViewModeBones:
        mainFrame->RefillToolsBar(BonesToolButtons());
        break;
    case kViewModeMuscle:
        mainFrame->RefillToolsBar(MuscleToolButtons());
        break;
    case kViewModeSkeletal:
        mainFrame->RefillToolsBar(SkeletalToolButtons());
        break;
    // Directing mode lands here, and so does any mode without a set of its own.
    default:
        mainFrame->RefillToolsBar(DirectingToolButtons());
        break;
    }
}

void CChorView::OnActivateView(bool activate, CView* activated, CView* deactivated) {
    CMainFrame* mainFrame = GetMainFrame();
    // Another view may have filled the shared bar in the meantime. It is refilled only when the
    // recorded mode differs, and never on deactivation; the base class is told in either case.
    if (activate && mainFrame && renderInfo && mainFrame->ToolsBarMode != Mode())
        FillChorToolsBar();
    CVeskView::OnActivateView(activate, activated, deactivated);
}

void CChorView::OnCameraView() {
    const Chor* chor = GetChor();
    if (!chor || !renderInfo)
        return;
    // cameraViewKind outlives a switch to another view. With three cameras and the second
    // remembered, the first call from another view shows the second, the next call the third, and
    // the one after that the first.
    const int count = CountListed(chor->firstCamera, &Camera::nextCamera, kMostListedCameras);
    if (CycleViewKind(cameraViewKind, renderInfo->viewKind, kFirstCameraViewIndex, count))
        SetViewAngle(cameraViewKind);
}

void CChorView::OnLightView() {
    const Chor* chor = GetChor();
    if (!chor || !renderInfo)
        return;
    // Lights cycle as cameras do but remember their place in lightViewKind, so stepping through
    // one list does not move the other.
    const int count = CountListed(chor->firstLight, &Light::nextLight, kMostListedLights);
    if (CycleViewKind(lightViewKind, renderInfo->viewKind, kFirstLightViewIndex, count))
        SetViewAngle(lightViewKind);
}

void CChorView::OnCameraViewN(int id) {
    // The distance from the first id is the camera's place in the list: kCommandCameraView + 2
    // gives kFirstCameraViewIndex + 2, the third camera. The choice is remembered, so cycling goes
    // on from it.
    cameraViewKind = static_cast<std::int16_t>(id - kCommandCameraView + kFirstCameraViewIndex);
    SetViewAngle(cameraViewKind);
}

void CChorView::OnLightViewN(int id) {
    // The same mapping for lights, kept in lightViewKind so that OnLightView continues from the
    // chosen light.
    lightViewKind = static_cast<std::int16_t>(id - kCommandLightView + kFirstLightViewIndex);
    SetViewAngle(lightViewKind);
}
