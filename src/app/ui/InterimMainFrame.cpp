// The interim main window.
#include "app/ui/InterimMainFrame.h"

#include "app/Project.h"
#include "app/ui/MainFrameState.h"
#include "foundation/ProfileHelpers.h"
#include "platform/ShellMessages.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

// Builds the main window around a workbook and a docked project tree, and keeps the caption in
// step with the current project. The constructor reads the workbook mode that closeEvent stored in
// the last run. Closing first lets the project refuse, and saves the layout after that.
InterimMainFrame::InterimMainFrame(QWidget* projectTree)
    : workbook_(new QMdiArea(this)), statusPane_(new QLabel(this)) {
    setObjectName(QStringLiteral("MainFrame"));
    const bool workbookMode = ProfileReadInt("General", "Workbook Mode", 1) != 0;
    workbook_->setViewMode(workbookMode ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    setCentralWidget(workbook_);

    auto* projectBar = new QDockWidget(QStringLiteral("Project Workspace"), this);
    // Qt's saveState tells docks apart by object name, so this name must stay the same between
    // runs for a saved layout to fit.
    projectBar->setObjectName(QStringLiteral("Project Workspace"));
    projectBar->setWidget(projectTree);
    addDockWidget(Qt::LeftDockWidgetArea, projectBar);

    statusPane_->setObjectName(QStringLiteral("StatusPane0"));
    statusBar()->addWidget(statusPane_, 1);
    UpdateFrameTitle();
}

void InterimMainFrame::UpdateFrameTitle() {
    std::string text;
    Project* project = GetCurrentProject();
    if (project)
        text = project->GetName().GetFileTitle().CStr();
    if (project && project->IsModified())
        text += " *";
    std::string caption = LoadStringText(kStringAppTitle);
    if (project)
        caption += " - " + text;
    const QString title = QString::fromStdString(caption);
    // Sets the title only when it differs, so repeated calls cost no needless title change.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void InterimMainFrame::closeEvent(QCloseEvent* event) {
    // Comes before the saving: when the project refuses to close, the window stays open and no
    // setting is written.
    if (!CloseProjectForExit()) {
        event->ignore();
        return;
    }
    SaveBarLayout(*this);
    SaveWindowPlacement(*this);
    ProfileWriteInt("General", "Workbook Mode", workbook_->viewMode() == QMdiArea::TabbedView);
    event->accept();
}
