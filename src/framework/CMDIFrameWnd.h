// The base of the main window: an MDI area whose document windows can be shown as the tabs of
// a workbook, the menu and accelerators of a resource, the route commands take (active view,
// its document, its frame, this frame, the application), and the idle update of every
// command's button.
#pragma once

#include "framework/Accelerators.h"
#include "framework/CommandTarget.h"
#include "platform/ids/FrameworkCommandIds.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMDIChildWnd;
class CMenu;
class CStatusBar;
class CToolBar;
class CView;
class HeldKeyRepeats;
class QKeyEvent;
class QMdiArea;

class CMDIFrameWnd : public QMainWindow, public CommandTarget {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // The menu bar from menu resource `resourceId` and the accelerators of the table with the
    // same id; false when the menu resource is missing. While a document window is active the
    // bar shows the menu of its document's template instead, when there is one.
    bool LoadFrame(int resourceId);
    // The frame's own menu, of `LoadFrame`.
    CMenu* GetMenu() const;
    // The menu the bar shows now.
    CMenu* GetShownMenu() const { return shownMenu_; }
    // Runs `prepare` on every menu of the bar: at once on those loaded, later on each as it loads.
    void PrepareMenus(std::function<void(CMenu&)> prepare);
    // Binds the table's keys to their commands in this window, in place of the previous ones.
    void SetAccelerators(AcceleratorTable table);
    // Commands a key starts once per press: while the key is held down, its repeats start
    // nothing, and reach no window either. Kept for the tables set later.
    void SetOncePerPressCommands(std::vector<int> commands);
    const AcceleratorTable& GetAccelerators() const { return accelerators_; }

    QMdiArea* MdiArea() const { return mdiArea_; }
    // Puts a document window in the MDI area, shows and activates it.
    void AddChildFrame(CMDIChildWnd* frame);
    CMDIChildWnd* MDIGetActive() const;
    std::vector<CMDIChildWnd*> ChildFrames() const;
    // Document windows as the tabs of a workbook (true) or as overlapping windows.
    bool IsWorkbookMode() const;
    void SetWorkbookMode(bool on);
    // Renews every document window's caption, which its tab shows.
    void RefreshWorkbookTabs();

    // The route of commands now: the active view, its document, its frame, this frame and the
    // application target.
    CommandRoute Route() const;
    // The same, starting at a view of a document window.
    CommandRoute RouteFrom(CView* view) const;
    // The last stop of every route (not owned; null: none).
    void SetApplicationTarget(CommandTarget* application) { application_ = application; }
    // Sends the command along the route, then lets every button show its command's state.
    bool SendCommand(int id);
    // A key bound to the command: sent as SendCommand does while the route's update enables the
    // command; false, and nothing done, while it is disabled.
    bool SendKeyCommand(int id);
    bool SendNotify(int controlId, int code);
    // Every toolbar button takes its command's update along the route, and then the frame's own
    // controls.
    void UpdateCommandUI();

    // The command the accelerators bind to a key of the numeric keypad, with Num Lock on or off
    // (without it the keypad's digits arrive as the arrows, Home, End, Page Up, Page Down, Insert
    // and Clear); 0 for any other key. The toolkit's own shortcuts never match keypad keys on
    // every platform, so the frame takes them itself: a field that types them claims them first.
    int KeypadCommand(const QKeyEvent& key) const;

    // The controls of the frame's bars that follow commands of their own (edits, scroll bars):
    // their updates along `route`. Nothing here.
    virtual void UpdateBarControls(const CommandRoute&) {}
    // The text a control's tool tip shows; the frame's answer for every control id.
    virtual std::string GetToolTipText(int id);
    // Renews the caption; `addToTitle` asks for the active document's title in it.
    virtual void OnUpdateFrameTitle(bool addToTitle);
    // A document window is shown at a size it may have been given while another covered it:
    // chosen in the workbook, or placed by Tile or Cascade. Nothing here.
    virtual void OnDocumentWindowShown(CMDIChildWnd&) {}
    // The caption "application title - text", or the application title alone without a text;
    // replaced only when it differs.
    void UpdateFrameTitleForDocument(const std::string* text);
    // The application title that starts the caption.
    std::string applicationTitle;
    // Without it the caption is left alone.
    bool addToTitleStyle = true;

    // A toolbar of this frame: its buttons send their commands and take their updates here.
    void AddFrameToolBar(CToolBar* bar, Qt::ToolBarArea area);
    // A bar that lives inside a dock bar of its own, with tips of its own: its buttons send their
    // commands along the route and show their updates, as those of the frame's toolbars do.
    void AddCommandBar(CToolBar* bar);
    std::vector<CToolBar*> ToolBars() const { return toolBars_; }
    // The status bar; its panes with an id take their commands' updates (text, enabled).
    void SetFrameStatusBar(CStatusBar* bar);
    // Puts every bar that floats in front of the frame again.
    void RaiseFloatingBars();
    // Restores the bars' layout (the toolkit's record); false when it does not restore. Before the
    // frame is shown, the bars it floats are held off the screen until ShowWithFloatingBars.
    bool RestoreBarLayout(const QByteArray& layout);
    // Shows the frame, then the bars held off the screen that float over it. A window manager
    // that met a bar while the frame it belongs to was not yet up does not keep the bar in front
    // of the frame, and a click into the frame then covers it.
    void ShowWithFloatingBars();
    // A bar of this frame that, floating, stands in front of the other floating bars whenever
    // they are shown or put in front together: a restored layout otherwise stacks them in the
    // order the bars were made, whatever covers it.
    void KeepBarInFront(const QWidget& bar) { frontBar_ = &bar; }

protected:
    bool event(QEvent* event) override;
    // After each command sent along the route has returned.
    virtual void OnCommandSent() {}
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddFrameworkCommands();
    // The dock bars and toolbars, docked or floating.
    std::vector<QWidget*> Bars() const;
    // The dock bars and toolbars that float and show now.
    std::vector<QWidget*> FloatingBars() const;
    // Every document window after Tile or Cascade gave it a new place and size.
    void ShowArrangedWindows();
    void SendCommandsOf(CToolBar* bar);
    // Menu resource `resourceId`, loaded and connected to the route once; null when missing.
    CMenu* MenuResource(int resourceId);
    void ShowMenu(CMenu* menu);
    // The active document template's menu, or the frame's own.
    void ShowActiveDocumentMenu();
    // The key's combination is bound to one of the once-per-press commands.
    bool StartsOncePerPress(const QKeyEvent& key) const;

    QMdiArea* mdiArea_ = nullptr;
    std::map<int, std::unique_ptr<CMenu>> menus_;
    int frameMenuId_ = 0;
    CMenu* shownMenu_ = nullptr;
    std::vector<std::function<void(CMenu&)>> menuPreparers_;
    AcceleratorTable accelerators_;
    std::vector<QAction*> acceleratorActions_;
    std::vector<int> oncePerPressCommands_;
    HeldKeyRepeats* heldKeyRepeats_ = nullptr;
    std::vector<CToolBar*> toolBars_;
    const QWidget* frontBar_ = nullptr;
    std::vector<CToolBar*> commandBars_;
    CStatusBar* statusBar_ = nullptr;
    CommandTarget* application_ = nullptr;
};
