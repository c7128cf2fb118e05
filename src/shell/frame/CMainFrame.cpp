// The main window of the program.
#include "shell/frame/CMainFrame.h"

#include "app/BarLayoutCheck.h"
#include "app/Project.h"
#include "app/VeskApp.h"
#include "display/GADriver.h"
#include "foundation/ProfileHelpers.h"
#include "framework/CMDIChildWnd.h"
#include "framework/CMDIFrameWnd.h"
#include "framework/CommandPrompt.h"
#include "framework/MovieWindow.h"
#include "framework/ScreenFit.h"
#include "platform/HostServices.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ShellStringIds.h"
#include "platform/ids/StringIds.h"
#include "render/RenderInfo.h"
#include "shell/core/CVeskDoc.h"
#include "shell/core/CVeskView.h"
#include "shell/core/EditorWorkspaceAnswers.h"
#include "shell/core/InputCapture.h"
#include "shell/core/OpenDocuments.h"
#include "shell/core/ViewBroadcasts.h"
#include "shell/frame/BarBitmaps.h"
#include "shell/frame/CFrameBar.h"
#include "shell/frame/CPropertyBar.h"
#include "shell/library/CLibraryBar.h"
#include "shell/prefs/CCustomizeSheet.h"
#include "shell/prefs/UserToolCommands.h"
#include "shell/project/CProjectBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

#include <iterator>

namespace {

CMainFrame* theMainFrame = nullptr;

constexpr const char* kGeneral = "General";
constexpr const char* kWorkbookMode = "Workbook Mode";
constexpr const char* kToolTips = "ToolTips";
constexpr const char* kLastProject = "Last Project";
// Where the bar layout is kept; the text is the toolkit's own layout record in base 64.
constexpr const char* kBarLayout = "Bar Layout";

constexpr int kValuePaneWidth = 48;
constexpr int kWorkspaceWidth = 200;

// A placement's flag: restore to maximized.
constexpr std::uint32_t kPlacementRestoreToMaximized = 2;
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kShowMinimized = 2;
constexpr std::uint32_t kShowMaximized = 3;

// The rectangle that the screens take together.
ScreenArea ScreensArea() {
    QRect united;
    for (const QScreen* screen : QGuiApplication::screens())
        united = united.united(screen->geometry());
    return {united.x(), united.y(), united.width(), united.height()};
}

} // namespace

CMainFrame* GetMainFrame() {
    return theMainFrame;
}

std::string ComposeToolTip(const std::string& shortName, const std::string& keyName) {
    std::string tip = shortName;
    if (!keyName.empty())
        tip += " (" + keyName + ")";
    if (tip.size() > kToolTipLength)
        tip.resize(kToolTipLength);
    return tip;
}

CMainFrame::CMainFrame() {
    applicationTitle = LoadStringText(kStringAppTitle);
    tipsFolder = QCoreApplication::applicationDirPath();
    AddOptionCommands();
    AddBarCommands();
    AddOptionsSheetCommands();
    AddProjectCommands();
}

CMainFrame::~CMainFrame() {
    qApp->removeEventFilter(this);
    if (theMainFrame == this)
        theMainFrame = nullptr;
}

bool CMainFrame::LoadFrame(int resourceId) {
    const std::int32_t workbookMode = ProfileReadInt(kGeneral, kWorkbookMode, 1);
    if (!CMDIFrameWnd::LoadFrame(resourceId))
        return false;
    SetOncePerPressCommands({std::begin(kCaptureCommands), std::end(kCaptureCommands)});
    toolTipsSetting = ProfileReadInt(kGeneral, kToolTips, 1) != 0 ? 1 : 0;
    if (!CreateBars())
        return false;
    DockBars();
    statusBar_->installEventFilter(this);
    theMainFrame = this;
    AttachUserTools(*this);
    SetWorkbookMode(workbookMode != 0);
    // Every widget the pointer enters asks the frame first, as a cursor-setting message would.
    qApp->installEventFilter(this);
    // The frame holds the focus until the user clicks somewhere: the toolkit would otherwise
    // put it into the first edit of a bar, and code does not write into the edit being typed in.
    setFocus(Qt::OtherFocusReason);
    OnUpdateFrameTitle(true);
    ShowHelpPrompt();
    return true;
}

bool CMainFrame::CreateBars() {
    standardBar_ = new CVeskToolBar(kBarStandard, LoadStringText(kStringStandardBar), this);
    standardBar_->SetBitmap(ToolBarBitmap(133), kButtonImageWidth);
    standardBar_->SetButtons(std::vector<int>{
        kCommandFileNew, kCommandFileOpen, kCommandSaveProject, 0, kCommandCut, kCommandCopy,
        kCommandPaste, 0, kCommandUndo, kCommandRedo, 0, kCommandRenderMode,
        kCommandProgressiveRenderMode, kCommandRenderToFile, 0, kCommandContextHelp});

    toolsBar_ = new CVeskToolBar(kBarTools, LoadStringText(kStringToolsBar), this);
    toolsBar_->SetBitmap(ToolBarBitmap(130), kButtonImageWidth);
    toolsBar_->SetButtons(
        std::vector<ToolButtonInfo>{{0, kCommandEditMode, ButtonStyle::Push, true}});

    const ToolButtonInfo separator{0, 0, ButtonStyle::Separator, true};
    modeBar_ = new CVeskToolBar(kBarMode, LoadStringText(kStringModeBar), this);
    modeBar_->SetBitmap(ToolBarBitmap(132), kButtonImageWidth);
    modeBar_->SetButtons(
        std::vector<ToolButtonInfo>{{1, kCommandModelingMode, ButtonStyle::Check, true},
                                    {2, kCommandBonesMode, ButtonStyle::Check, true},
                                    separator,
                                    {3, kCommandMuscleMode, ButtonStyle::Check, true},
                                    {4, kCommandSkeletalMode, ButtonStyle::Check, true},
                                    separator,
                                    {0, kCommandDirectingMode, ButtonStyle::Check, true}});

    manipulatorModeBar_ =
        new CVeskToolBar(kBarManipulatorMode, LoadStringText(kStringManipulatorModeBar), this);
    manipulatorModeBar_->SetBitmap(ToolBarBitmap(265), kButtonImageWidth);
    manipulatorModeBar_->SetButtons(
        std::vector<ToolButtonInfo>{{0, kCommandStandardMode, ButtonStyle::Check, true},
                                    {1, kCommandTranslateMode, ButtonStyle::Check, true},
                                    {2, kCommandScaleMode, ButtonStyle::Check, true},
                                    {3, kCommandRotateMode, ButtonStyle::Check, true},
                                    separator,
                                    {4, kCommandWorldSpace, ButtonStyle::Check, true},
                                    {5, kCommandSnapToGrid, ButtonStyle::Check, true},
                                    {6, kCommandShowBiasHandles, ButtonStyle::Check, true}});

    navigationBar_ = new CVeskToolBar(kBarNavigation, LoadStringText(kStringNavigationBar), this);
    navigationBar_->SetBitmap(ToolBarBitmap(136), kButtonImageWidth);
    navigationBar_->SetButtons(
        std::vector<ToolButtonInfo>{{0, kCommandMove, ButtonStyle::CheckGroup, true},
                                    {1, kCommandZoom, ButtonStyle::Check, true},
                                    {2, kCommandTurn, ButtonStyle::Check, true}});

    frameBar_ = new CControlBar(kBarFrame, LoadStringText(kStringFrameBar), this);
    frameBar_->SetToolTipsEnabled(toolTipsSetting == 1);
    frameToolBar_ = CFrameBar::CreateBar(*frameBar_, toolTipsSetting);
    // Its frame field is typed into all the time: no other floating bar covers it.
    KeepBarInFront(*frameBar_);

    statusBar_ = new CVeskStatusBar(kCommandViewStatusBar, this);
    CreateStatusPanes();

    propertiesBar_ = CPropertyBar::CreatePanel(this, toolTipsSetting);
    for (CControlBar* bar : {frameBar_, static_cast<CControlBar*>(propertiesBar_)})
        bar->SetToolTipSource([this](int id) { return GetToolTipText(id); });
    librariesBar_ = new CLibraryBar(this);
    librariesBar_->SetToolTipsEnabled(false);
    projectWorkspaceBar_ = new CProjectBar(this);
    projectWorkspaceBar_->SetToolTipsEnabled(false);
    return true;
}

void CMainFrame::CreateStatusPanes() {
    statusBar_->SetIndicators(
        {0, kPanePanX, kPanePanY, 0, kPaneAngle1, kPaneAngle3, kPaneAngle2, 0, kPaneZoom});
    // Value panes: their indicator's icon in front of the number.
    const int valuePanes[][2] = {{1, 405}, {2, 406}, {4, 269}, {5, 403}, {6, 404}, {8, 407}};
    for (const auto& [pane, icon] : valuePanes) {
        statusBar_->SetPaneInfo(pane, statusBar_->GetPane(pane).id, 0, kValuePaneWidth);
        statusBar_->SetPaneIcon(pane, StatusPaneIcon(icon));
    }
    for (int separator : {3, 7})
        statusBar_->SetPaneInfo(separator, 0, kPaneNoBorders, 0);
    SetFrameStatusBar(statusBar_);
}

void CMainFrame::DockBars() {
    for (CVeskToolBar* bar : {standardBar_, modeBar_, navigationBar_, manipulatorModeBar_})
        AddFrameToolBar(bar, Qt::TopToolBarArea);
    AddFrameToolBar(toolsBar_, Qt::RightToolBarArea);

    AddCommandBar(frameToolBar_);
    frameBar_->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, librariesBar_);
    splitDockWidget(librariesBar_, propertiesBar_, Qt::Horizontal);
    addDockWidget(Qt::BottomDockWidgetArea, frameBar_, Qt::Vertical);
    addDockWidget(Qt::LeftDockWidgetArea, projectWorkspaceBar_);
    // The property panel takes the width of its pages (CPropertyBar), the Libraries the rest.
    resizeDocks({librariesBar_}, {130}, Qt::Vertical);
    // An empty bar would be only as wide as its caption.
    resizeDocks({projectWorkspaceBar_}, {kWorkspaceWidth}, Qt::Horizontal);
}

void CMainFrame::AddOptionCommands() {
    // Each option flips its bit of the application's flags and shows it as a check.
    const std::pair<int, std::uint32_t> toggles[] = {{kCommandWorldSpace, kAppWorldSpace},
                                                     {kCommandSnapToGrid, kAppSnapToGrid},
                                                     {kCommandShowBiasHandles, kAppShowBiasHandles},
                                                     {kCommandKeyTranslate, kAppKeyTranslate},
                                                     {kCommandKeyScale, kAppKeyScale},
                                                     {kCommandKeyRotate, kAppKeyRotate},
                                                     {kCommandKeyMuscle, kAppKeyMuscle}};
    for (const auto& [command, bit] : toggles) {
        OnCommand(command, [bit = bit] {
            GetApp().SetFlag(bit, !GetApp().HasFlag(bit));
            // The manipulators whose axes follow the space rebuild them.
            if (bit == kAppWorldSpace)
                NotifySpaceChangedInViews();
        });
        OnUpdate(command,
                 [bit = bit](CommandUpdate& update) { update.SetCheck(GetApp().HasFlag(bit)); });
    }
    // The key modes are one choice shown as four checks.
    const std::pair<int, int> keyModes[] = {{kCommandKeyBone, kKeyModeBone},
                                            {kCommandKeyBranch, kKeyModeBranch},
                                            {kCommandKeyModel, kKeyModeModel},
                                            {kCommandKeyScene, kKeyModeScene}};
    for (const auto& [command, mode] : keyModes) {
        OnCommand(command, [mode = mode] { GetApp().SetKeyMode(mode); });
        OnUpdate(command, [mode = mode](CommandUpdate& update) {
            update.SetCheck(GetApp().GetKeyMode() == mode);
        });
    }
    OnCommand(kCommandWorkbookMode, [this] { SetWorkbookMode(!IsWorkbookMode()); });
    OnUpdate(kCommandWorkbookMode,
             [this](CommandUpdate& update) { update.SetCheck(IsWorkbookMode()); });
    OnCommand(kCommandCustomize, [this] { OnCustomize(*this); });
    OnNotify(kControlPropertyTabs, kNotifyTabSelectionChange,
             [this] { ShowSelectedPropertyPage(); });
}

bool CMainFrame::IsActiveViewMode(int mode) const {
    CMDIChildWnd* frame = MDIGetActive();
    auto* view = frame ? dynamic_cast<CVeskView*>(frame->GetActiveView()) : nullptr;
    return view && view->renderInfo && view->renderInfo->viewMode.IsMode(mode);
}

void CMainFrame::OnDocumentWindowShown(CMDIChildWnd& frame) {
    // Once the window's panes have taken their new sizes; a window the workbook keeps behind
    // another draws when it is chosen.
    QTimer::singleShot(0, &frame, [window = &frame] {
        if (auto* view = dynamic_cast<CVeskView*>(window->GetActiveView());
            view && window->isVisible())
            view->DrawNow();
    });
}

void CMainFrame::OnUpdateFrameTitle(bool addToTitle) {
    if (!addToTitleStyle)
        return;
    Project* project = GetCurrentProject();
    std::string text;
    if (project)
        text = project->GetName().GetFileTitle().CStr();
    CMDIChildWnd* frame = MDIGetActive();
    if (CDocument* document = frame ? frame->GetActiveDocument() : nullptr; addToTitle && document)
        text += " - " + document->GetTitle();
    if (project && project->IsModified()) {
        text += " *";
        titleFlags |= kTitleShowsModified;
    } else {
        titleFlags &= ~kTitleShowsModified;
    }
    // Without a project or a document there is nothing to name after the separator.
    UpdateFrameTitleForDocument(text.empty() ? nullptr : &text);
}

void CMainFrame::UpdateFrameTitles() {
    Project* project = GetCurrentProject();
    const bool modified = project && project->IsModified();
    if (modified != ((titleFlags & kTitleShowsModified) != 0))
        OnUpdateFrameTitle(true);
    for (CVeskDoc* document = GetOpenDocuments().Head(); document;
         document = document->nextOpenDocument)
        for (CView* view : document->GetViews())
            if (CMDIChildWnd* frame = CMDIChildWnd::FrameOfView(view))
                frame->OnUpdateFrameTitle(true);
}

std::string CMainFrame::GetToolTipText(int id) {
    if (id == 0)
        return {};
    const Accelerator* key = GetAccelerators().FirstFor(id);
    return ComposeToolTip(CommandShortName(id), key ? AcceleratorTable::KeyName(*key) : "");
}

CControlBar& CMainFrame::PropertiesBar() {
    return *propertiesBar_;
}

void CMainFrame::SetMessageText(const std::string& text) {
    // The command that a close waits for may set texts of its own (a view's draw its rate): the
    // pane keeps saying why nothing closes, and how to end the wait.
    if (closeWaiting_) {
        statusBar_->SetPaneText(0, closeWaitText_);
        return;
    }
    // A pane that the last status message left empty shows the help prompt at once, as the next
    // move of the pointer would.
    if (text.empty() && StatusMessageDepth() == 0)
        statusBar_->SetPaneText(0, LoadStringText(kStringHelpPrompt));
    else
        statusBar_->SetPaneText(0, text);
    statusBar_->repaint();
}

void CMainFrame::ShowHelpPrompt() {
    if (StatusMessageDepth() == 0 && statusBar_)
        statusBar_->SetPaneText(0, LoadStringText(kStringHelpPrompt));
}

void CMainFrame::SaveBarState() const {
    ProfileWriteString(kGeneral, kBarLayout, saveState().toBase64().constData());
}

bool CMainFrame::LoadBarState() {
    String stored;
    ProfileReadString(stored, kGeneral, kBarLayout, "");
    if (stored.IsEmpty())
        return false;
    const QByteArray layout = QByteArray::fromBase64(QByteArray(stored.CStr()));
    // The toolkit trusts the record it restores: a damaged one could stop every start. One that
    // does not restore leaves the bars at their default places, as a missing one does; closing
    // stores the layout they have then. A place or size that no screen holds is left out alone.
    const std::optional<std::string> restorable = RestorableBarLayout(
        std::string_view(layout.constData(), std::size_t(layout.size())), ScreensArea());
    return restorable &&
           RestoreBarLayout(QByteArray(restorable->data(), qsizetype(restorable->size())));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // A capture polls the queue for Escape from inside its command: closing the project now
    // would free the figure it keys.
    if (EditorBusyInsideCommand()) {
        closeWaiting_ = true;
        closeWaitText_ = EditorCloseWaitText();
        // Nothing else would show that the close was heard, for as long as the command runs.
        if (statusBar_) {
            SetMessageText(closeWaitText_);
            statusBar_->repaint();
        }
        event->ignore();
        return;
    }
    if (!GetCurrentProject()) {
        ProfileWriteString(kGeneral, kLastProject, "");
    } else if (closeProject && !closeProject()) {
        event->ignore();
        return;
    }
    SaveBarState();
    SaveMainWindowPlacement(GetWindowPlacement());
    ProfileWriteInt(kGeneral, kWorkbookMode, IsWorkbookMode() ? 1 : 0);
    // The movies playing are the program's windows: they go with it.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* movie = dynamic_cast<MovieWindow*>(child))
            movie->close();
    event->accept();
}

void CMainFrame::OnCommandSent() {
    if (!closeWaiting_ || EditorBusyInsideCommand())
        return;
    closeWaiting_ = false;
    SetMessageText(CurrentStatusText());
    // From the message loop, so that nothing of the command that held it off is left running;
    // the keys and clicks held back while it ran reach their windows first, as they would have
    // had the close not come.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (auto* held = dynamic_cast<InputCapture*>(&Host().MessageQueue()))
                held->DeliverHeldInput();
            close();
        },
        Qt::QueuedConnection);
}

WindowPlacement CMainFrame::GetWindowPlacement() const {
    WindowPlacement placement;
    const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    placement.length = sizeof(WindowPlacement);
    placement.flags = isMaximized() ? kPlacementRestoreToMaximized : 0;
    placement.showCommand = isMaximized()   ? kShowMaximized
                            : isMinimized() ? kShowMinimized
                                            : kShowNormal;
    placement.left = normal.left();
    placement.top = normal.top();
    placement.right = normal.right() + 1;
    placement.bottom = normal.bottom() + 1;
    return placement;
}

void CMainFrame::ApplyWindowPlacement(const WindowPlacement& placement) {
    // The numbers come from the settings file: widths are worked out wide enough not to wrap.
    const std::int64_t width = std::int64_t(placement.right) - placement.left;
    const std::int64_t height = std::int64_t(placement.bottom) - placement.top;
    // A placement left on a larger screen, or on one no longer there, comes back on this one.
    if (width > 0 && height > 0 && width <= QWIDGETSIZE_MAX && height <= QWIDGETSIZE_MAX) {
        const QRect stored(placement.left, placement.top, static_cast<int>(width),
                           static_cast<int>(height));
        setGeometry(FitFrameInArea(stored, FreeAreaFor(stored), {}));
    }
    if (placement.showCommand == kShowMaximized)
        showMaximized();
    else if (placement.showCommand == kShowMinimized)
        showMinimized();
}

void CMainFrame::paintEvent(QPaintEvent* event) {
    if (GADriver* driver = GetApp().Driver)
        driver->RestoreSurfaces();
    CMDIFrameWnd::paintEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == statusBar_ &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        if (OnStatusBarClick(static_cast<QMouseEvent*>(event)->position().toPoint()))
            return true;
    if (event->type() == QEvent::Enter) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            ShowHelpPrompt();
    }
    return CMDIFrameWnd::eventFilter(watched, event);
}
