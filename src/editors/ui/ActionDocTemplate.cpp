// Action documents and their windows.
#include "editors/ui/ActionDocTemplate.h"

#include "animation/ActionCache.h"
#include "animation/ActionCacheContainer.h"
#include "app/Project.h"
#include "app/WindowRecords.h"
#include "app/ui/core/DocumentTemplates.h"
#include "editors/ActionWindowRecord.h"
#include "editors/ui/CActionDoc.h"
#include "editors/ui/CActionView.h"
#include "editors/ui/ConstraintPages.h"

namespace {

constexpr int kActionTemplateString = 145;

} // namespace

CActionDocTemplate::CActionDocTemplate()
    : CFigureDocTemplate(
          kActionTemplateString, [] { return new CActionDoc; },
          [](const Project& project) -> const VeskObject* { return project.GetActionsFolder(); },
          ActionCache::kTypeId) {}

CFigureView* CActionDocTemplate::MakeView() const {
    return new CActionView;
}

void CActionDocTemplate::AfterInitialUpdate(CFigureView& view) {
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
}

void UnregisterActionEditor() {
    UnregisterWindowRecord(kHeaderActionWindow);
    UninstallConstraintPanelAnswers();
}
