// The main window's base.
#include "framework/CMDIFrameWnd.h"

#include "framework/CDocTemplate.h"
#include "framework/CDocument.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMenu.h"
#include "framework/CStatusBar.h"
#include "framework/CToolBar.h"
#include "framework/CView.h"
#include "framework/HeldKeyRepeats.h"
#include "framework/ScreenFit.h"
#include "platform/HostServices.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QToolBar>
#include <QWindow>

#include <algorithm>

CMDIFrameWnd::CMDIFrameWnd() : mdiArea_(new QMdiArea(this)) {
    setCentralWidget(mdiArea_);
    mdiArea_->setDocumentMode(true);
    mdiArea_->setTabsClosable(true);
    mdiArea_->setTabsMovable(true);
    QObject::connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // A workbook shows its window filling the document area. The area forgets that when
        // the window it showed closes (a closed window stays listed until it is deleted) and
        // would show the next one at its own small size.
        if (window && IsWorkbookMode()) {
            if (!window->isMaximized())
                window->showMaximized();
            if (auto* frame = dynamic_cast<CMDIChildWnd*>(window))
                OnDocumentWindowShown(*frame);
        }
        ShowActiveDocumentMenu();
        OnUpdateFrameTitle(true);
        UpdateCommandUI();
    });
    AddFrameworkCommands();
    // Buttons follow their commands whenever the event loop has nothing left to do.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
                         [this] { UpdateCommandUI(); });
}

CMDIFrameWnd::~CMDIFrameWnd() {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        QObject::disconnect(dispatcher, nullptr, this, nullptr);
    QObject::disconnect(mdiArea_, nullptr, this, nullptr);
    // Document windows go before the rest of the frame: their views may still ask for it.
    for (CMDIChildWnd* frame : ChildFrames())
        delete frame;
}

void CMDIFrameWnd::AddFrameworkCommands() {
    OnCommand(kCommandWindowCascade, [this] {
        mdiArea_->cascadeSubWindows();
        ShowArrangedWindows();
    });
    OnCommand(kCommandWindowTile, [this] {
        mdiArea_->tileSubWindows();
        ShowArrangedWindows();
    });
    OnCommand(kCommandAppExit, [this] { close(); });
    OnCommand(kCommandViewStatusBar, [this] {
        if (statusBar_)
            statusBar_->setVisible(statusBar_->isHidden());
    });
    OnUpdate(kCommandViewStatusBar, [this](CommandUpdate& update) {
        update.Enable(statusBar_ != nullptr);
        update.SetCheck(statusBar_ && !statusBar_->isHidden());
    });
}

void CMDIFrameWnd::ShowArrangedWindows() {
    // The toolkit moves the windows without painting the area behind them again: the places
    // they left would keep their old pictures.
    mdiArea_->viewport()->update();
    for (CMDIChildWnd* frame : ChildFrames())
        OnDocumentWindowShown(*frame);
}

bool CMDIFrameWnd::LoadFrame(int resourceId) {
    CMenu* menu = MenuResource(resourceId);
    if (!menu)
        return false;
    frameMenuId_ = resourceId;
    ShowMenu(menu);
    if (const AcceleratorTemplate* keys = FindAcceleratorResource(resourceId))
        SetAccelerators(AcceleratorTable(*keys));
    return true;
}

CMenu* CMDIFrameWnd::GetMenu() const {
    const auto found = menus_.find(frameMenuId_);
    return found == menus_.end() ? nullptr : found->second.get();
}

void CMDIFrameWnd::PrepareMenus(std::function<void(CMenu&)> prepare) {
    for (auto& [id, menu] : menus_)
        prepare(*menu);
    menuPreparers_.push_back(std::move(prepare));
}

CMenu* CMDIFrameWnd::MenuResource(int resourceId) {
    if (const auto found = menus_.find(resourceId); found != menus_.end())
        return found->second.get();
    std::unique_ptr<CMenu> menu = CMenu::LoadMenu(resourceId);
    if (!menu)
        return nullptr;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
        CMenu* popup = menu->GetSubMenu(i);
        if (!popup)
            continue;
        QMenu* shown = popup->GetQMenu();
        QObject::connect(shown, &QMenu::aboutToShow, this,
                         [this, popup] { popup->UpdateItems(Route()); });
        QObject::connect(shown, &QMenu::triggered, this, [this](QAction* action) {
            if (const int command = CMenu::CommandOf(action))
                SendCommand(command);
        });
    }
    CMenu* loaded = menus_.emplace(resourceId, std::move(menu)).first->second.get();
    for (const auto& prepare : menuPreparers_)
        prepare(*loaded);
    return loaded;
}

void CMDIFrameWnd::ShowMenu(CMenu* menu) {
    if (menu == shownMenu_)
        return;
    menuBar()->clear();
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        if (CMenu* popup = menu->GetSubMenu(i))
            menuBar()->addMenu(popup->GetQMenu());
    shownMenu_ = menu;
}

void CMDIFrameWnd::ShowActiveDocumentMenu() {
    if (!frameMenuId_)
        return;
    CMDIChildWnd* frame = MDIGetActive();
    CView* view = frame ? frame->GetActiveView() : nullptr;
    CDocument* document = view ? view->GetDocument() : nullptr;
    CDocTemplate* documentTemplate = document ? document->GetDocTemplate() : nullptr;
    CMenu* menu = documentTemplate ? MenuResource(documentTemplate->GetResourceId()) : nullptr;
    ShowMenu(menu ? menu : MenuResource(frameMenuId_));
}

void CMDIFrameWnd::SetAccelerators(AcceleratorTable table) {
    for (QAction* action : acceleratorActions_)
        delete action;
    acceleratorActions_.clear();
    accelerators_ = std::move(table);
    std::vector<int> bound;
    for (const Accelerator& entry : accelerators_.Entries()) {
        if (std::find(bound.begin(), bound.end(), entry.command) != bound.end())
            continue;
        bound.push_back(entry.command);
        auto* action = new QAction(this);
        action->setShortcuts(accelerators_.SequencesFor(entry.command));
        action->setShortcutContext(Qt::WindowShortcut);
        const int command = entry.command;
        QObject::connect(action, &QAction::triggered, this,
                         [this, command] { SendKeyCommand(command); });
        addAction(action);
        acceleratorActions_.push_back(action);
    }
    for (CToolBar* bar : toolBars_)
        bar->RenewToolTips([this](int id) { return GetToolTipText(id); });
}

void CMDIFrameWnd::SetOncePerPressCommands(std::vector<int> commands) {
    oncePerPressCommands_ = std::move(commands);
    if (!heldKeyRepeats_)
        heldKeyRepeats_ = new HeldKeyRepeats(
            [this](const QKeyEvent& key) { return StartsOncePerPress(key); }, this);
}

bool CMDIFrameWnd::StartsOncePerPress(const QKeyEvent& key) const {
    const int modifiers =
        static_cast<int>(key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier |
                                            Qt::AltModifier | Qt::KeypadModifier));
    for (const Accelerator& entry : accelerators_.Entries())
        if (entry.key == key.key() && entry.modifiers == modifiers &&
            std::find(oncePerPressCommands_.begin(), oncePerPressCommands_.end(), entry.command) !=
                oncePerPressCommands_.end())
            return true;
    return false;
}

void CMDIFrameWnd::AddChildFrame(CMDIChildWnd* frame) {
    // A window given no size opens at the size it asks for, and keeps that size as its own
    // when the workbook shows it filling the area, for the day the workbook is turned off.
    const bool sized = frame->testAttribute(Qt::WA_Resized);
    mdiArea_->addSubWindow(frame);
    if (!sized)
        frame->resize(frame->sizeHint());
    frame->show();
    mdiArea_->setActiveSubWindow(frame);
    frame->OnUpdateFrameTitle(true);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const {
    return dynamic_cast<CMDIChildWnd*>(mdiArea_->activeSubWindow());
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::ChildFrames() const {
    std::vector<CMDIChildWnd*> frames;
    for (QMdiSubWindow* window : mdiArea_->subWindowList())
        if (auto* frame = dynamic_cast<CMDIChildWnd*>(window))
            frames.push_back(frame);
    return frames;
}

bool CMDIFrameWnd::IsWorkbookMode() const {
    return mdiArea_->viewMode() == QMdiArea::TabbedView;
}

void CMDIFrameWnd::SetWorkbookMode(bool on) {
    mdiArea_->setViewMode(on ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
}

void CMDIFrameWnd::RefreshWorkbookTabs() {
    for (CMDIChildWnd* frame : ChildFrames())
        frame->OnUpdateFrameTitle(true);
}

CommandRoute CMDIFrameWnd::Route() const {
    CMDIChildWnd* frame = MDIGetActive();
    return RouteFrom(frame ? frame->GetActiveView() : nullptr);
}

CommandRoute CMDIFrameWnd::RouteFrom(CView* view) const {
    CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(view);
    if (!frame)
        frame = MDIGetActive();
    return CommandRoute(view, view ? view->GetDocument() : nullptr, frame,
                        const_cast<CMDIFrameWnd*>(this), application_);
}

bool CMDIFrameWnd::SendCommand(int id) {
    const bool handled = Route().Dispatch(id);
    UpdateCommandUI();
    OnCommandSent();
    return handled;
}

bool CMDIFrameWnd::SendKeyCommand(int id) {
    // A key does what its menu item or button would: nothing while the command is greyed, nor
    // when the operation it was typed during voided it.
    if (!Route().Update(id).enabled || Host().MessageQueue().IsVoidedKeyCommand(id))
        return false;
    return SendCommand(id);
}

bool CMDIFrameWnd::SendNotify(int controlId, int code) {
    return Route().Notify(controlId, code);
}

void CMDIFrameWnd::UpdateCommandUI() {
    const CommandRoute route = Route();
    if (CStatusBar* bar = statusBar_) {
        for (int i = 0; i < bar->GetPaneCount(); ++i) {
            const int id = bar->GetPane(i).id;
            if (id == 0)
                continue;
            const CommandUpdate update = route.Update(id);
            const unsigned style = bar->GetPane(i).style;
            bar->SetPaneInfo(i, id, update.enabled ? style & ~kPaneDisabled : style | kPaneDisabled,
                             bar->GetPane(i).width);
            if (update.hasText)
                bar->SetPaneText(i, update.text);
        }
    }
    std::vector<CToolBar*> bars = toolBars_;
    bars.insert(bars.end(), commandBars_.begin(), commandBars_.end());
    for (CToolBar* bar : bars) {
        for (QAction* action : bar->actions()) {
            const int command = action->data().toInt();
            if (command == 0)
                continue;
            const CommandUpdate update = route.Update(command);
            action->setEnabled(update.enabled);
            if (action->isCheckable())
                action->setChecked(update.checked);
        }
    }
    UpdateBarControls(route);
}

std::string CMDIFrameWnd::GetToolTipText(int) {
    return {};
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
    if (!addToTitleStyle)
        return;
    CMDIChildWnd* frame = MDIGetActive();
    CDocument* document = frame ? frame->GetActiveDocument() : nullptr;
    if (addToTitle && document)
        UpdateFrameTitleForDocument(&document->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CMDIFrameWnd::UpdateFrameTitleForDocument(const std::string* text) {
    std::string title = applicationTitle;
    if (text)
        title += " - " + *text;
    const QString caption = QString::fromStdString(title);
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void CMDIFrameWnd::SetFrameStatusBar(CStatusBar* bar) {
    setStatusBar(bar);
    statusBar_ = bar;
}

void CMDIFrameWnd::AddFrameToolBar(CToolBar* bar, Qt::ToolBarArea area) {
    addToolBar(area, bar);
    toolBars_.push_back(bar);
    bar->RenewToolTips([this](int id) { return GetToolTipText(id); });
    SendCommandsOf(bar);
}

void CMDIFrameWnd::AddCommandBar(CToolBar* bar) {
    commandBars_.push_back(bar);
    SendCommandsOf(bar);
}

void CMDIFrameWnd::SendCommandsOf(CToolBar* bar) {
    QObject::connect(bar, &QToolBar::actionTriggered, this, [this](QAction* action) {
        if (const int command = action->data().toInt())
            SendCommand(command);
    });
}

int CMDIFrameWnd::KeypadCommand(const QKeyEvent& key) const {
    if (!(key.modifiers() & Qt::KeypadModifier))
        return 0;
    // The keypad's keys in the order of the digits they carry.
    static constexpr int kWithoutNumLock[10] = {
        Qt::Key_Insert, Qt::Key_End,   Qt::Key_Down, Qt::Key_PageDown, Qt::Key_Left,
        Qt::Key_Clear,  Qt::Key_Right, Qt::Key_Home, Qt::Key_Up,       Qt::Key_PageUp};
    int digit = -1;
    if (key.key() >= Qt::Key_0 && key.key() <= Qt::Key_9)
        digit = key.key() - Qt::Key_0;
    for (int i = 0; i < 10 && digit < 0; ++i)
        if (key.key() == kWithoutNumLock[i])
            digit = i;
    if (digit < 0)
        return 0;
    const int held =
        int(key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) |
        int(Qt::KeypadModifier);
    for (const Accelerator& entry : accelerators_.Entries())
        if (entry.key == Qt::Key_0 + digit && entry.modifiers == held)
            return entry.command;
    return 0;
}

std::vector<QWidget*> CMDIFrameWnd::Bars() const {
    std::vector<QWidget*> bars;
    for (QDockWidget* bar : findChildren<QDockWidget*>(Qt::FindDirectChildrenOnly))
        bars.push_back(bar);
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
        bars.push_back(bar);
    return bars;
}

std::vector<QWidget*> CMDIFrameWnd::FloatingBars() const {
    std::vector<QWidget*> bars = Bars();
    // Docked ones are no windows of their own.
    std::erase_if(bars, [](const QWidget* bar) { return !bar->isWindow() || !bar->isVisible(); });
    // Shown and raised last, it ends in front.
    std::stable_partition(bars.begin(), bars.end(),
                          [this](const QWidget* bar) { return bar != frontBar_; });
    return bars;
}

void CMDIFrameWnd::RaiseFloatingBars() {
    for (QWidget* bar : FloatingBars())
        bar->raise();
}

bool CMDIFrameWnd::RestoreBarLayout(const QByteArray& layout) {
    const std::vector<QWidget*> bars = Bars();
    // A bar the layout floats goes up at once, before the frame it belongs to: it is held off the
    // screen until the frame is shown.
    if (!isVisible())
        for (QWidget* bar : bars)
            bar->setAttribute(Qt::WA_DontShowOnScreen);
    const bool restored = restoreState(layout);
    // Only those it floats and shows stay held: a docked or hidden one is not put up now.
    for (QWidget* bar : bars)
        if (!bar->isWindow() || bar->isHidden())
            bar->setAttribute(Qt::WA_DontShowOnScreen, false);
    return restored;
}

void CMDIFrameWnd::ShowWithFloatingBars() {
    show();
    // The window system handles the frame's showing before the bars' own.
    for (QWidget* bar : FloatingBars()) {
        if (!bar->testAttribute(Qt::WA_DontShowOnScreen))
            continue;
        // Held off the screen so far, the bar was never mapped: hiding it sends the window system
        // nothing, and showing it again maps it for the first time.
        bar->setAttribute(Qt::WA_DontShowOnScreen, false);
        bar->hide();
        bar->show();
        // A raise asked for before the window manager has put the bar up is lost, and it may put
        // the bar behind the frame: once it is up, the bars go in front in their order.
        if (QWindow* window = bar->windowHandle())
            RunWhenFirstExposed(*window, [frame = QPointer<CMDIFrameWnd>(this)] {
                if (frame)
                    frame->RaiseFloatingBars();
            });
    }
}

bool CMDIFrameWnd::event(QEvent* event) {
    // The window manager puts a frame that becomes active in front, over the bars floating
    // above it: when it is shown after the bars at start-up, and when a dialog hands it back
    // the focus.
    if (event->type() == QEvent::WindowActivate)
        RaiseFloatingBars();
    // Reached when no field claimed the key: the keypress then comes to this frame's
    // keyPressEvent, through any widget that does not use it, instead of a toolkit shortcut.
    if (event->type() == QEvent::ShortcutOverride &&
        KeypadCommand(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QMainWindow::event(event);
}

void CMDIFrameWnd::keyPressEvent(QKeyEvent* event) {
    if (const int command = KeypadCommand(*event)) {
        event->accept();
        SendKeyCommand(command);
        return;
    }
    QMainWindow::keyPressEvent(event);
}
