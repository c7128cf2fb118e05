// The property panel: the Properties bar holding a tab control with one tab per page of the
// current object, and below the tabs the page, a modeless dialog made anew from the selected
// page's template. The panel knows no object kind: objects fill, draw and answer the page's
// controls themselves.
#pragma once

#include "foundation/VeskObject.h"
#include "framework/CControlBar.h"
#include "framework/CDialog.h"

#include <map>
#include <string>

class QTabBar;

// The page table the tabs were last built from; null at start.
extern const PropertyPageEntry* LastPageTable;
// The panel edit that last reported gaining the focus; 0 when none.
extern int FocusedPanelEditId;

// The page below the tabs, and the object it shows (not owned).
class CPropertyDialog : public CDialog {
public:
    explicit CPropertyDialog(QWidget* parent);

    VeskBaseObject* objectShown = nullptr;

    bool OnControlNotify(int id, int code) override;
    // Spin buttons and scroll bars: the focus moves to the bar, which commits an edit being
    // typed in.
    void OnVScroll(int id, int code, int position) override;
    void OnDrawItem(OwnerDrawItem& item) override;
    // Enter and Escape leave the page open; the focus goes to the frame.
    void OnOK() override;
    void OnCancel() override;
    // At once, except while `repaintsWithWindow` is above 0: then with the rest of the main
    // window when the event loop next paints it.
    void RepaintNow() override;

    // Raised while the panel changes to another object: that runs in an input event, after
    // which the event loop paints anyway, and painting at once would also paint every other
    // part of the main window that the change leaves to be painted (the tree, the views).
    int repaintsWithWindow = 0;

protected:
    // A new page does not take the focus.
    bool OnInitDialog() override { return false; }
    int FocusedEditId() const override { return FocusedPanelEditId; }
};

class CPropertyTabCtrl : public QWidget {
public:
    explicit CPropertyTabCtrl(QWidget* parent);

    // Where a page's top-left corner goes, in this control's coordinates.
    int pageX = 0;
    int pageY = 0;
    CPropertyDialog dialog;

    int GetItemCount() const;
    // -1 when there are no tabs.
    int GetCurSel() const;
    void SetCurSel(int index);
    void InsertItem(int index, const std::string& text);
    void DeleteAllItems();
    std::string GetItemText(int index) const;
    QTabBar& TabBar() { return *tabs_; }
    // At least as tall as the page shown, and never less than the empty page.
    void FitPage();

    // When the current object has a page of that dialog id that is not the selected tab, that
    // tab comes to the front with its page.
    void SelectPageByKey(int dialogId);

private:
    friend class CPropertyBar;

    QTabBar* tabs_;
    bool settingByCode_ = false;
    int emptyPageHeight_ = 0;
};

class CPropertyBar : public CControlBar {
public:
    // The bar with caption 121 "Properties" and id 59400, its tab control filling it, the page
    // sized by template 192 at the tab control's display area; a taller page scrolls within the
    // bar. The page becomes the panel that object code fills (GetPropertyDialog).
    static CPropertyBar* CreatePanel(QWidget* parentFrame, int toolTipsSetting);
    ~CPropertyBar() override;

    CPropertyTabCtrl& TabCtrl() { return *tabCtrl_; }
    CPropertyDialog& Dialog() { return tabCtrl_->dialog; }

    // The caption of the floating bar; the docked bar keeps "Properties".
    void SetObjectCaption(const std::string& caption);
    // The tab last used with a table's objects; 0 at first.
    int LastTabOf(const PropertyPageEntry* table) const;
    void SetLastTab(const PropertyPageEntry* table, int tab) { lastTabs_[table] = tab; }

private:
    CPropertyBar(QWidget* parentFrame);

    CPropertyTabCtrl* tabCtrl_ = nullptr;
    std::string objectCaption_;
    // Page tables are constant class data, so the last tab of each is kept here.
    std::map<const PropertyPageEntry*, int> lastTabs_;
};
