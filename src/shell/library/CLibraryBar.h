// The Libraries bar of the main frame (bar 59408): a tab window with one tab per library, each
// showing the library's window; the view mode every library window shares; the column widths
// of the Details view and the selected tab, kept in the profile; and the bar's context menu
// with the view modes and "Add/Remove Libraries...".
#pragma once

#include "framework/CControlBar.h"
#include "framework/CommandTarget.h"

#include <vector>

class CLibraryTab;
class CLibraryWnd;
class QMenu;

constexpr int kCommandLibraries = 109;

class CLibraryBar : public CControlBar, public CommandTarget {
public:
    // Builds the tabs from the profile.
    explicit CLibraryBar(QWidget* parent);
    // Keeps the Details widths and the selected tab in the profile.
    ~CLibraryBar() override;

    // Makes a library window for every library file named in the profile; those whose file
    // exists get their list, entries and a tab.
    void LoadLibraryList();
    // Takes the stored "View Mode" and runs its command (105 for any mode but 106 to 108).
    void ApplyStoredViewMode();
    // A view-mode command (105 to 108).
    void OnViewMode(int mode);
    // Stores the widths of the active window's three columns; nothing without an active tab.
    void SaveColumnWidths();
    // Runs the Libraries dialog.
    void OnLibraries();
    // Appends the view modes and "Add/Remove Libraries..." to the bar's context menu.
    void ExtendContextMenu(QMenu& menu);

    CLibraryTab& GetTabWindow() { return *tabs_; }
    // Every library window of the bar, in the order they were made, those without a list
    // (their file was missing at start-up) included.
    std::vector<CLibraryWnd*>& LibraryWindows() { return windows_; }
    int GetViewMode() const { return viewMode_; }
    int GetLibraryCount() const { return libraryCount_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget* inside_;
    CLibraryTab* tabs_;
    std::vector<CLibraryWnd*> windows_;
    int libraryCount_ = 0;
    int viewMode_ = 105;
};

// The main frame's Libraries bar; null without a main frame.
CLibraryBar* GetLibraryBar();
