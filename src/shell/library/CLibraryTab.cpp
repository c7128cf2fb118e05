// The Libraries bar's tab window.
#include "shell/library/CLibraryTab.h"

#include "framework/CControlBar.h"
#include "platform/ids/CommandIds.h"
#include "shell/library/CLibraryWnd.h"

#include <QTabBar>
#include <QToolButton>

CLibraryTab::CLibraryTab(QWidget* parent) : QTabWidget(parent) {
    CControlBar::SetControlId(this, kLibraryTabId);
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    setUsesScrollButtons(true);
    // Labels are never shortened, so a crowded strip overflows and gets the arrow buttons that
    // ScrollToTab presses.
    setElideMode(Qt::ElideNone);
}

void CLibraryTab::RemoveTab(int index) {
    // QTabWidget only takes the page out; the library window itself is not deleted and remains its
    // owner's concern.
    removeTab(index);
}

void CLibraryTab::AddTab(CLibraryWnd* window, const std::string& label) {
    addTab(window, QString::fromStdString(label));
}

void CLibraryTab::ActivateTab(int index) {
    if (index < 0 || index >= count())
        return;
    // The page is made current before it gets the focus, since a hidden page cannot take it.
    setCurrentIndex(index);
    if (QWidget* page = widget(index))
        page->setFocus(Qt::OtherFocusReason);
    ScrollToTab(index);
}

void CLibraryTab::ScrollToTab(int index) {
    if (index < 0 || index >= count())
        return;
    scrolledTab_ = index;
    // The strip scrolls only through its arrow buttons: press the one towards the tab until
    // the tab shows whole, or the strip moves no more.
    QTabBar* strip = tabBar();
    QToolButton* left = nullptr;
    QToolButton* right = nullptr;
    for (QToolButton* button : strip->findChildren<QToolButton*>()) {
        if (button->arrowType() == Qt::LeftArrow)
            left = button;
        else if (button->arrowType() == Qt::RightArrow)
            right = button;
    }
    // The tab's rectangle is read again at each step because a click moves the strip. With the
    // left arrow at x = 160, a tab covering 150 to 189 is partly hidden, as 189 >= 160, so the
    // right arrow is pressed. A hidden or disabled arrow ends the search, and the count of tabs
    // bounds the clicks.
    for (int step = 0; step < count(); ++step) {
        const QRect tab = strip->tabRect(index);
        QToolButton* towards =
            tab.left() < 0                                                            ? left
            : tab.right() >= (left && left->isVisible() ? left->x() : strip->width()) ? right
                                                                                      : nullptr;
        if (!towards || !towards->isVisible() || !towards->isEnabled())
            return;
        towards->click();
    }
}

CLibraryWnd* CLibraryTab::GetActiveWindow() const {
    // With no tab the current widget is null and the cast passes the null on, so callers must test
    // the result.
    return dynamic_cast<CLibraryWnd*>(currentWidget());
}

CLibraryWnd* CLibraryTab::GetTabWindow(int index) const {
    return dynamic_cast<CLibraryWnd*>(widget(index));
}

int CLibraryTab::FindTab(const CLibraryWnd* window) const {
    for (int index = 0; index < count(); ++index)
        if (widget(index) == window)
            return index;
    return -1;
}

void CLibraryTab::SetTabLabel(int index, const std::string& label) {
    setTabText(index, QString::fromStdString(label));
}

std::string CLibraryTab::GetTabLabel(int index) const {
    return tabText(index).toStdString();
}

void CLibraryTab::OnBeginDrag(int row, QPoint point) {
    // Only the active page is visible, so the row can be taken as one of the active window's rows.
    if (CLibraryWnd* window = GetActiveWindow())
        window->BeginEntryDrag(row, point);
}
