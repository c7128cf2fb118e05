// Tabbed dialogs: a sheet of pages, each a dialog from its template. A page is made when its
// tab first shows; leaving a page and OK validate it first, and a refused value keeps the page
// in front. The program's sheets apply what their pages hold only after OK, so a sheet has
// only OK and Cancel.
#pragma once

#include "framework/CDialog.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QTabWidget;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(int templateId) : CDialog(templateId) {}

    // The tab's text: the template's caption.
    std::string GetTabText() const;
    // The page comes to the front.
    virtual bool OnSetActive() { return true; }
    // The page is about to be left (another tab, OK): false keeps it in front.
    virtual bool OnKillActive() { return UpdateData(true); }
    // The sheet closed with OK or Cancel; the page's members hold the values in both cases.
    void OnOK() override {}
    void OnCancel() override {}
    // Enter and Escape in a page press the sheet's OK and Cancel.
    bool OnControlNotify(int id, int code) override;
};

class CPropertySheet : public QDialog {
public:
    explicit CPropertySheet(const std::string& caption, QWidget* parent = nullptr,
                            int startPage = 0);
    ~CPropertySheet() override;

    // Pages are not owned and show in the order added.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(pages_.size()); }
    CPropertyPage* GetPage(int index) const;
    int GetActiveIndex() const { return active_; }
    CPropertyPage* GetActivePage() const { return GetPage(active_); }
    // Brings the page to the front; false when the current page refuses to be left or the index
    // is out of range.
    bool SetActivePage(int index);

    // 1 after OK, 2 after Cancel.
    int DoModal();
    // Called as the sheet closes, with the active page still known; the sheet keeps where the
    // user left it this way.
    std::function<void(CPropertySheet&)> onDestroy;

    // The sheet's buttons, as the user presses them.
    void PressOK();
    void PressCancel();

protected:
    void accept() override { PressOK(); }
    void reject() override { PressCancel(); }

private:
    void ShowPage(int index);
    void Finish(int result);

    QTabWidget* tabs_ = nullptr;
    std::vector<CPropertyPage*> pages_;
    std::vector<bool> made_;
    int startPage_ = 0;
    int active_ = -1;
    bool switching_ = false;
};
