// The workspace answered by the open documents and their views.
#include "app/ui/ShellWorkspace.h"

#include "app/ui/CVeskDoc.h"
#include "app/ui/CVeskView.h"
#include "app/ui/OpenDocuments.h"
#include "app/ui/ViewBroadcasts.h"

#include <QGuiApplication>
#include <QWidget>

// Passes requests about documents on to the functions over the open documents and their views, and
// answers key and button questions from Qt. The leading :: in the first call picks the free
// function over the method of the same name.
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

// Uses repaint, which paints before it returns, where update would wait for the event loop. Views
// without a widget are passed over.
void ShellWorkspace::RepaintAllViews() {
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CVeskView* view : VeskViewsOf(*document))
            if (QWidget* window = view->GetWidget())
                window->repaint();
}

bool ShellHost::IsShiftDown() {
    // Asks the system for the keys held now; keyboardModifiers would give the state as of the last
    // event handled.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

bool ShellHost::IsControlDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
}

bool ShellHost::IsAltDown() {
    return QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier;
}

// The toolkit already reports buttons as the user set them up.
bool ShellHost::IsPrimaryButtonDown() {
    // Unlike the key queries, this follows the mouse events Qt has already taken from its queue.
    return QGuiApplication::mouseButtons() & Qt::LeftButton;
}

bool ShellHost::IsSecondaryButtonDown() {
    return QGuiApplication::mouseButtons() & Qt::RightButton;
}
