// Choreography documents and their windows.
#include "editors/ui/ChorDocTemplate.h"

#include "app/WindowRecords.h"
#include "choreography/Chor.h"
#include "editors/ChorWindowRecord.h"
#include "editors/ui/CChorDoc.h"
#include "editors/ui/CChorPropertyPage.h"
#include "editors/ui/CChorView.h"
#include "platform/ids/AppStringIds.h"
#include "shell/core/DocumentTemplates.h"

// The base class gets a factory for the document here and asks MakeView for the view, so both must
// produce the choreography kinds that the casts below rely on.
CChorDocTemplate::CChorDocTemplate()
    : CFigureDocTemplate(
          kStringChorDocument, [] { return new CChorDoc; }, {}, 0) {}

CFigureView* CChorDocTemplate::MakeView() const {
    return new CChorView;
}

// The static_cast holds because MakeView makes a CChorView.
void CChorDocTemplate::AfterInitialUpdate(CFigureView& view) {
    auto& chorView = static_cast<CChorView&>(view);
    chorView.ShowFrameNumber();
    chorView.FillChorToolsBar();
}

// The callback ties the new document to the choreography. The outer dynamic_cast passes a null
// result through.
CChorDoc* OpenChorWindow(Chor& chor) {
    return dynamic_cast<CChorDoc*>(OpenWindowOnObject(
        dynamic_cast<CChorDocTemplate*>(GetChorDocTemplate()), chor, [&chor](CFigureDoc& document) {
            static_cast<CChorDoc&>(document).SetChor(&chor, false);
            return true;
        }));
}

void RegisterChorEditor() {
    RegisterWindowRecord(kWindowKindChor, kHeaderChorWindow, ReopenChorWindows);
    RegisterChorOptionsPage();
}

// The window record is taken back by the same header constant it was registered with.
void UnregisterChorEditor() {
    UnregisterWindowRecord(kHeaderChorWindow);
    UnregisterChorOptionsPage();
}
