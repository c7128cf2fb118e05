// The application's main window: the MDI area whose document windows show as the tabs of a
// workbook, the five toolbars, the Frame, Properties, Libraries and Project Workspace bars, the
// status bar with its nine panes, the caption from the project and the active document, the
// tool tips with their keys, the keyframing and manipulator options, and what closing saves.
#pragma once

#include "app/UserTools.h"
#include "foundation/ProfileHelpers.h"
#include "framework/CControlBar.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CToolBar.h"
#include "shell/frame/CVeskStatusBar.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The program's toolbars; the bar context menu of each will be theirs.
class CFrameBar;
class CPropertyBar;
class VeskObject;

class CVeskToolBar : public CToolBar {
public:
    using CToolBar::CToolBar;
};

// Bit of CMainFrame::titleFlags: the caption ends in " *".
constexpr std::uint32_t kTitleShowsModified = 0x1;

// The longest tool tip, in characters.
constexpr std::size_t kToolTipLength = 79;

// The tool tip of a command: the short name of its prompt, then " (" key ")" when a key is
// bound to it, cut at kToolTipLength characters.
std::string ComposeToolTip(const std::string& shortName, const std::string& keyName);

class CMainFrame : public CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // Makes the bars and docks them, binds the menu and keys of `resourceId`, and becomes the
    // main frame; false when any bar cannot be made.
    bool LoadFrame(int resourceId);

    // True when the active view of the active document window is in that view mode.
    bool IsActiveViewMode(int mode) const;
    // The property panel shows the current object of the current project; nothing when that
    // object is shown already.
    void ShowObjectProperties();
    // The page of the panel's selected tab is made anew and filled.
    void ShowSelectedPropertyPage();
    // The panel forgets its object without refreshing.
    void ClearPanelObject();
    // The object is being destroyed: a page showing it sends it nothing more, and is replaced
    // by the page of the current object once the destruction is over.
    void ForgetPanelObject(const VeskObject& object);
    // While the panel deselects the object it showed to show another, that other object.
    VeskObject* ObjectSelectedNext() const { return objectSelectedNext_; }
    CPropertyBar& PropertyPanel();

    // Renews the caption: "Vesk 3D Animation - " the project's title, " - " the active
    // document's title, " *" while the project is modified.
    void OnUpdateFrameTitle(bool addToTitle) override;
    // Its view draws for the size it has now.
    void OnDocumentWindowShown(CMDIChildWnd& frame) override;
    // The caption when the project's modified state and the caption's mark disagree, then the
    // caption of every document window.
    void UpdateFrameTitles();
    // The short name of the command's prompt with its first key, as the tool tip of every
    // control shows it.
    std::string GetToolTipText(int id) override;
    // The Frame bar's edit and scrub bar follow their commands' updates.
    void UpdateBarControls(const CommandRoute& route) override;

    // The bar layout, kept under "General" in the profile; a stored layout that is damaged or
    // does not restore is dropped with a message, and the bars keep their default places.
    void SaveBarState() const;
    bool LoadBarState();

    // The window's placement as the profile keeps it: its normal rectangle, how it shows, and
    // the restore-to-maximized flag.
    WindowPlacement GetWindowPlacement() const;
    // Puts the window at the placement's normal rectangle and shows it as the placement says.
    void ApplyWindowPlacement(const WindowPlacement& placement);

    CVeskToolBar& StandardBar() { return *standardBar_; }
    CVeskToolBar& ToolsBar() { return *toolsBar_; }
    CVeskToolBar& ModeBar() { return *modeBar_; }
    CVeskToolBar& ManipulatorModeBar() { return *manipulatorModeBar_; }
    CVeskToolBar& NavigationBar() { return *navigationBar_; }
    CControlBar& FrameBar() { return *frameBar_; }
    // The bar inside the Frame dock: the current frame, the scrub bar.
    CFrameBar& GetFrameBar() { return *frameToolBar_; }
    // The current frame of the workspace: the Frame bar's number.
    float GetCurrentFrameTime();
    CControlBar& PropertiesBar();
    CControlBar& LibrariesBar() { return *librariesBar_; }
    CControlBar& ProjectWorkspaceBar() { return *projectWorkspaceBar_; }
    CVeskStatusBar& StatusBar() { return *statusBar_; }
    // Status pane 0, repainted at once; an empty text while no status message is alive shows
    // the help prompt.
    void SetMessageText(const std::string& text);
    // The help prompt "For Help, press F1" in pane 0, unless a status message holds the pane.
    void ShowHelpPrompt();

    // Asks the open project to close, recording it as the last project; false when the user
    // kept it open. Closing the frame asks it.
    std::function<bool()> closeProject;

    // ---- the Project menu (MainFrameProject.cpp). Close, Save, Save As and Revert are only
    // reachable with a project open (their update handlers grey them otherwise).
    // New: the open project's changes settled (a refusal ends it), an empty "Project1".
    void OnProjectNew();
    // Open: the changes settled, then the open dialog; the chosen file replaces the project and
    // goes first in the recent-project list.
    void OnProjectOpen();
    void OnProjectClose();
    void OnProjectSave();
    void OnProjectSaveAs();
    void OnProjectRevert();
    void OnUpdateProjectClose(CommandUpdate& update);
    // A project with a file of its own and changes.
    void OnUpdateProjectRevert(CommandUpdate& update);
    // A project with changes.
    void OnUpdateProjectSave(CommandUpdate& update);
    void OnUpdateProjectSaveAs(CommandUpdate& update);

    // ---- bar visibility
    // The bars of the Toolbars dialog, in its order.
    std::array<QWidget*, 8> ListedBars() const;
    // Shows or hides a bar at once.
    void ShowControlBar(QWidget* bar, bool show);
    // View > Toolbars: the dialog; Cancel puts the bars back as they were.
    void OnToolbars();
    // The context menu of the program's bars: Properties, Project Workspace and Libraries, the
    // six toolbars and "Toolbars...", each bar checked while it shows.
    QMenu* createPopupMenu() override;

    // ---- options, view settings, tips and help
    // Tools > Options.
    void OnOptions();
    // Help > Tip of the Day: always shows the tip dialog.
    void OnTipOfTheDay();
    // Context help: the next click on a button or menu item shows its command's prompt.
    void OnContextHelp();
    // A click of any button on a status pane: a value pane of the active view opens View
    // Settings and counts as handled; anything else is left to the bar.
    bool OnStatusBarClick(const QPoint& point);
    // The folder "Tips.txt" is read from: the program's own unless the application says else.
    QString tipsFolder;

    std::uint32_t titleFlags = 0;
    // 1 when the Frame and Properties bars show tool tips ("ToolTips" in "General").
    std::int32_t toolTipsSetting = 0;
    // The Tools bar keeps its first button and takes `buttons` after it (images of bitmap 130),
    // then the frame lays its bars out again. The caller remembers the view mode in
    // ToolsBarMode.
    void RefillToolsBar(const std::vector<ToolButtonInfo>& buttons);
    // The view mode whose buttons the Tools bar carries after its first; 255 for none yet.
    std::uint8_t ToolsBarMode = 255;
    // The user tools of the Tools menu, in menu order: entry i is command 45102 + i.
    std::vector<SECUserTool> UserToolList;

protected:
    // While an editor is busy inside a command the close waits, and is asked again once that
    // command has returned.
    void closeEvent(QCloseEvent* event) override;
    void OnCommandSent() override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CreateBars();
    void CreateStatusPanes();
    void DockBars();
    void AddOptionCommands();
    void AddBarCommands();
    void AddOptionsSheetCommands();
    void AddProjectCommands();

    CVeskToolBar* standardBar_ = nullptr;
    CVeskToolBar* toolsBar_ = nullptr;
    CVeskToolBar* modeBar_ = nullptr;
    CVeskToolBar* manipulatorModeBar_ = nullptr;
    CVeskToolBar* navigationBar_ = nullptr;
    CControlBar* frameBar_ = nullptr;
    CFrameBar* frameToolBar_ = nullptr;
    CPropertyBar* propertiesBar_ = nullptr;
    CControlBar* librariesBar_ = nullptr;
    CControlBar* projectWorkspaceBar_ = nullptr;
    CVeskStatusBar* statusBar_ = nullptr;
    VeskObject* objectSelectedNext_ = nullptr;
    bool closeWaiting_ = false;
    // What pane 0 says while the close waits.
    std::string closeWaitText_;
};

// The main frame; null before it is made and after it is gone.
CMainFrame* GetMainFrame();
