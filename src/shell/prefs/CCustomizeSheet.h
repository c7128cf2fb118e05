// The Customize sheet (Tools > Customize...): the Tools, Keyboard and Appearance pages, opening
// on the page it last closed on. OK applies the changed keys, the appearance and redraws every
// open view; Cancel applies nothing.
#pragma once

#include "framework/CPropertySheet.h"
#include "shell/prefs/CAppearancePropertyPage.h"
#include "shell/prefs/CKeyboardPropertyPage.h"
#include "shell/prefs/CToolsPropertyPage.h"

#include <memory>

class CMainFrame;
class SECCommandList;
class SECShortcutTable;

// The pages outlive the sheet's own destruction, which hands them back.
struct CustomizePages {
    CToolsPropertyPage tools_;
    std::unique_ptr<CKeyboardPropertyPage> keyboard_;
    CAppearancePropertyPage appearance_;
};

class CCustomizeSheet : private CustomizePages, public CPropertySheet {
public:
    // The pages in order, the Tools page given the frame's tools, and the start page from
    // "Previous Customize Page".
    CCustomizeSheet(SECCommandList* commands, SECShortcutTable* table,
                    std::vector<SECUserTool>* userTools, QWidget* parent = nullptr);
    ~CCustomizeSheet() override;

    CToolsPropertyPage& ToolsPage() { return tools_; }
    CKeyboardPropertyPage& KeyboardPage() { return *keyboard_; }
    CAppearancePropertyPage& AppearancePage() { return appearance_; }
};

// The commands of the main window's menu and of every document template's menu.
SECCommandList BuildCommandList();
// Command 33010: runs the sheet over the frame's keys and tools.
void OnCustomize(CMainFrame& frame);
// What OK does once the sheet has closed: the keys, the appearance, and every open view
// redrawn on the new background.
void ApplyCustomizeSheet(CCustomizeSheet& sheet, CMainFrame& frame);
// Every view of every open document takes the scheme's background and draws at once.
void RedrawAllViewsAfterSchemeChange();
