// The workspace answered by the open documents and their views.
#include "app/ui/ShellWorkspace.h"

#include "app/ui/CVeskDoc.h"
#include "app/ui/CVeskView.h"
#include "app/ui/OpenDocuments.h"
#include "app/ui/ViewBroadcasts.h"

#include <QWidget>

void ShellWorkspace::CloseDependentDocuments(VeskObject& object) {
    ::CloseDependentDocuments(&object);
}

std::vector<CVeskDoc*> ShellWorkspace::DocumentsShowing(VeskObject& object) {
    return DocumentsContaining(&object);
}

void ShellWorkspace::RedrawViews(const std::vector<CVeskDoc*>& documents) {
    for (CVeskDoc* document : documents)
        document->RedrawViews();
}

void ShellWorkspace::RepaintAllViews() {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            if (QWidget* window = view->GetWidget())
                window->repaint();
}
