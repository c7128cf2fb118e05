// The tab window of the Libraries bar: one tab per library window, tabs along the bottom. A
// click on a tab activates it; a drag begun in the active window's list starts the entry drag.
#pragma once

#include <QTabWidget>

#include <string>

class CLibraryWnd;

class CLibraryTab : public QTabWidget {
public:
    explicit CLibraryTab(QWidget* parent);

    int GetTabCount() const { return count(); }
    void RemoveTab(int index);
    // Adds a tab showing the window, last.
    void AddTab(CLibraryWnd* window, const std::string& label);
    // Shows the tab's window, hides the one shown before and gives the new one the focus; then
    // scrolls the tab into view.
    void ActivateTab(int index);
    // Brings the tab into view in the strip without activating it.
    void ScrollToTab(int index);
    // The active tab's index and window; -1 and null with no tab.
    int GetActiveTab() const { return currentIndex(); }
    CLibraryWnd* GetActiveWindow() const;
    CLibraryWnd* GetTabWindow(int index) const;
    // The tab showing the window; -1 when none does.
    int FindTab(const CLibraryWnd* window) const;
    void SetTabLabel(int index, const std::string& label);
    std::string GetTabLabel(int index) const;
    // The tab whose index was last scrolled into view; -1 before any.
    int LastScrolledTab() const { return scrolledTab_; }

    // The list of the active window began a drag of row `row` at `point` (its client
    // coordinates).
    void OnBeginDrag(int row, QPoint point);

private:
    int scrolledTab_ = -1;
};
