// The base of every interactive view of the program.
#include "app/ui/CVeskView.h"

#include "app/ui/CVeskDoc.h"
#include "app/ui/OpenDocuments.h"

CVeskView::CVeskView() {
    OnCommand(kCommandCloseAllWindows, [] { CloseAllDocuments(); });
    OnUpdate(kCommandCloseAllWindows,
             [](CommandUpdate& update) { update.Enable(AnyOpenDocumentHasView()); });
}

CVeskDoc* CVeskView::GetVeskDocument() const {
    return dynamic_cast<CVeskDoc*>(GetDocument());
}
