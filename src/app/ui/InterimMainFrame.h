// The main window until the full main frame lands: a workbook of document windows, the Project
// Workspace bar holding the project tree, a status bar whose first pane shows the status texts,
// the caption of the project, and the closing that records what the next start needs.
#pragma once

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QWidget;

class InterimMainFrame : public QMainWindow {
public:
    // `projectTree` goes into the Project Workspace bar.
    explicit InterimMainFrame(QWidget* projectTree);

    QLabel* StatusPane() const { return statusPane_; }
    QMdiArea* Workbook() const { return workbook_; }
    // "Vesk 3D Animation - " and the project's file title, " *" while it is modified.
    void UpdateFrameTitle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QMdiArea* workbook_;
    QLabel* statusPane_;
};
