// The project bar: its inside with the frame round the tree, its menu, and Edit.
#include "shell/project/CProjectBar.h"

#include "app/Project.h"
#include "choreography/ObjectCache.h"
#include "choreography/ScriptObject.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CView.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ShellStringIds.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/OpenDocuments.h"
#include "shell/frame/CMainFrame.h"
#include "shell/project/CVeskTree.h"

#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The bar's inside: button face, a one-pixel frame, the tree one pixel in from it.
class ProjectBarInside : public QWidget {
public:
    explicit ProjectBarInside(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ProjectBarInside"));
    }

    // setParent hides a widget, so the tree has to be shown again; it gets its place first and
    // does not appear at its old size.
    void Place(QWidget* tree) {
        tree_ = tree;
        tree->setParent(this);
        PlaceTree();
        tree->show();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle's size.
        // At a width of 100 the rectangle is made 99 wide, and the line falls on pixel 99, the
        // last one visible.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void resizeEvent(QResizeEvent*) override { PlaceTree(); }

private:
    void PlaceTree() {
        // A resize can come before Place has set a tree. With one, an inside of 100 by 50 gives it
        // 98 by 48 at (1, 1), which keeps the frame uncovered.
        if (tree_)
            tree_->setGeometry(rect().adjusted(1, 1, -1, -1));
    }

    QWidget* tree_ = nullptr;
};

} // namespace

CProjectBar::CProjectBar(QWidget* parent)
    : CControlBar(kBarProjectWorkspace, LoadStringText(kStringProjectWorkspace), parent) {}

// The tree becomes a child of the new inside, which is itself a child of the bar, so Qt deletes
// them together; tree_ is only a way to reach it.
void CProjectBar::SetTree(CVeskTree* tree) {
    tree_ = tree;
    auto* inside = new ProjectBarInside(this);
    inside->Place(tree);
    setWidget(inside);
}

void CProjectBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier)) {
        ShowBarMenu(event->globalPosition().toPoint());
        return;
    }
    CControlBar::mousePressEvent(event);
}

// exec returns when the menu closes, so a local menu is enough. The action belongs to the bar and
// outlives the menu.
void CProjectBar::ShowBarMenu(QPoint globalPoint) {
    QMenu menu;
    menu.addAction(toggleViewAction());
    menu.exec(globalPoint);
}

void CProjectBar::EditCurrentObject() {
    Project* project = GetCurrentProject();
    VeskObject* object = project ? project->GetCurrentObject() : nullptr;
    if (!object)
        return;
    // The swap comes before the search for a document, so two placements of one definition lead to
    // the same window. A placed object without a cache is edited as itself.
    if (auto* placed = dynamic_cast<ScriptObject*>(object); placed && placed->cache)
        object = placed->cache;
    // An object whose document is already open ends here, with or without views; OpenDocument is
    // only reached when no document is found.
    if (CVeskDoc* document = FindDocumentOfObject(object)) {
        if (document->HasViews())
            if (CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(document->GetViews().front())) {
                // The window is made active in the MDI area first, if it has a main frame, and
                // then raised; only the document's first view is considered.
                if (CMDIFrameWnd* main = frame->GetMDIFrame())
                    main->MdiArea()->setActiveSubWindow(frame);
                frame->raise();
            }
        return;
    }
    object->OpenDocument();
}

// The cast also gives null when the frame's workspace bar is of another class, so callers have to
// check even when a main frame exists.
CProjectBar* GetProjectBar() {
    CMainFrame* frame = GetMainFrame();
    return frame ? dynamic_cast<CProjectBar*>(&frame->ProjectWorkspaceBar()) : nullptr;
}

CVeskTree* GetProjectTree() {
    CProjectBar* bar = GetProjectBar();
    return bar ? bar->GetTree() : nullptr;
}
