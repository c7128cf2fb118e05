// Action documents and their windows.
#include "editors/ui/ActionDocTemplate.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "animation/ActionViewPreferences.h"
#include "animation/CapturePreferences.h"
#include "app/OptionSettings.h"
#include "app/Project.h"
#include "app/WindowRecords.h"
#include "capture/CaptureControl.h"
#include "editors/ActionWindowRecord.h"
#include "editors/ui/CActionDoc.h"
#include "editors/ui/CActionView.h"
#include "editors/ui/ConstraintPages.h"
#include "platform/ids/AppStringIds.h"
#include "shell/core/DocumentTemplates.h"

// Ties the action kind of document to the framework. The constructor hands the base a document
// factory, a way to the project's Actions folder and the type id of action caches, and MakeView
// supplies the matching view. Editor windows are opened through the same template, with a callback
// that builds the scene once a document is at hand. Registering and unregistering mirror each
// other, so each hook taken at start has its release.
CActionDocTemplate::CActionDocTemplate()
    : CFigureDocTemplate(
          kStringActionDocument, [] { return new CActionDoc; },
          [](const Project& project) -> const VeskObject* { return project.GetActionsFolder(); },
          ActionCache::kTypeId) {}

CFigureView* CActionDocTemplate::MakeView() const {
    return new CActionView;
}

void CActionDocTemplate::AfterInitialUpdate(CFigureView& view) {
    // The unchecked cast rests on MakeView, which makes nothing but CActionView.
    static_cast<CActionView&>(view).ShowFrameNumber();
}

CActionDoc* OpenActionEditorWindow(ActionCache& cache, FigureCache& model) {
    return dynamic_cast<CActionDoc*>(OpenWindowOnObject(
        dynamic_cast<CActionDocTemplate*>(GetActionDocTemplate()), cache,
        [&cache, &model](CFigureDoc& document) {
            return static_cast<CActionDoc&>(document).BuildActionScene(&cache, &model, false);
        }));
}

void RegisterActionEditor() {
    RegisterWindowRecord(kWindowKindAction, kHeaderActionWindow, ReopenActionWindows);
    InstallConstraintPanelAnswers();
    // The Action page's display switch belongs to the capture control and is never stored; the
    // rest is the action and capture preferences loaded at start-up.
    static const ActionPreferenceBinding actionPreferences{
        &ActionGridOn, &ActionGridSpacing, &ActionDisplayMarkers, &DisplayModelWhileCapturing,
        &CaptureRate,  &CaptureDriver};
    // The binding is passed by address, so it is static and outlives this call; unregistering
    // binds null instead.
    BindActionPreferences(&actionPreferences);
}

void UnregisterActionEditor() {
    UnregisterWindowRecord(kHeaderActionWindow);
    UninstallConstraintPanelAnswers();
    BindActionPreferences(nullptr);
}
