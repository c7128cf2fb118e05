// The Libraries bar: its tabs from the profile, the view modes, the context menu and the frame
// drawn round the tab window.
#include "shell/library/CLibraryBar.h"

#include "app/LibraryProfile.h"
#include "foundation/FileAccess.h"
#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/ShellStringIds.h"
#include "shell/frame/CMainFrame.h"
#include "shell/library/CLibrariesDialog.h"
#include "shell/library/CLibraryTab.h"
#include "shell/library/CLibraryWnd.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

#include <memory>

namespace {

// The view-mode commands with their menu texts.
constexpr int kLibraryViewModeItems[][2] = {{kLibraryViewLargeIcons, kStringLargeIcons},
                                            {kLibraryViewSmallIcons, kStringSmallIcons},
                                            {kLibraryViewList, kStringList},
                                            {kLibraryViewDetails, kStringDetails}};
constexpr int kLargeIconRowHeight = 60;
constexpr int kLibraryTabMargins = 14;

// Details has no case here because OnViewMode sends it to ShowDetails, which builds the columns as
// well; a mode without a case gets large icons.
CListCtrl::View ListViewOfMode(int mode) {
    switch (mode) {
    case kLibraryViewSmallIcons:
        return CListCtrl::kSmallIconView;
    case kLibraryViewList:
        return CListCtrl::kListView;
    default:
        return CListCtrl::kIconView;
    }
}

// The bar's inside: button face round a one-pixel frame, the tab window one pixel in.
class LibraryBarInside : public QWidget {
public:
    explicit LibraryBarInside(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("LibraryBarInside"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    void SetTabs(QWidget* tabs) {
        tabs_ = tabs;
        PlaceTabs();
    }
    // Room for a row of large icons with their names above the tabs, so that the bar cannot be
    // docked or dragged lower than a library can be seen in.
    QSize minimumSizeHint() const override {
        const int line = fontMetrics().height();
        // With a font line of 16 pixels this gives 60 + 2 * 16 + 14 = 106. The zero width sets no
        // lower limit of its own on how narrow the bar may be.
        return QSize(0, kLargeIconRowHeight + 2 * line + kLibraryTabMargins);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Button));
        if (rect().isEmpty())
            return;
        painter.setPen(palette().color(QPalette::Dark));
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a one-pixel pen reaches one pixel past the rectangle's width and
        // height, so the rectangle is shrunk by one to keep the right and bottom edges inside the
        // widget.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    void resizeEvent(QResizeEvent*) override { PlaceTabs(); }

private:
    void PlaceTabs() {
        // A resize can arrive before SetTabs has been called. The inset of one pixel on each side
        // leaves the painted frame uncovered.
        if (tabs_)
            tabs_->setGeometry(rect().adjusted(1, 1, -1, -1));
    }

    QWidget* tabs_ = nullptr;
};

} // namespace

// The order matters: the tab window must exist before LoadLibraryList fills it, and the library
// windows before ApplyStoredViewMode, which switches only windows that are already created.
CLibraryBar::CLibraryBar(QWidget* parent)
    : CControlBar(kBarLibraries, LoadStringText(kStringLibrariesBar), parent) {
    auto* inside = new LibraryBarInside(this);
    inside_ = inside;
    tabs_ = new CLibraryTab(inside);
    inside->SetTabs(tabs_);
    setWidget(inside);
    // The mode is copied into each lambda, since the handler runs long after the loop variable is
    // gone.
    for (const auto& [mode, text] : kLibraryViewModeItems)
        OnCommand(mode, [this, mode = mode] { OnViewMode(mode); });
    OnCommand(kCommandLibraries, [this] { OnLibraries(); });

    LoadLibraryList();
    const int selected = ReadSelectedLibrary();
    // The stored index may no longer fit, for example when a library file has gone since; the
    // first tab, activated by LoadLibraryList, then stays active.
    if (selected >= 0 && selected < tabs_->GetTabCount())
        tabs_->ActivateTab(selected);
    ApplyStoredViewMode();
}

// The tab window is still alive here, because child widgets are deleted later, in the QWidget base
// destructor. Widths are read only in Details, the mode whose columns they belong to.
CLibraryBar::~CLibraryBar() {
    if (viewMode_ == kLibraryViewDetails)
        SaveColumnWidths();
    if (tabs_->GetActiveTab() >= 0)
        WriteSelectedLibrary(tabs_->GetActiveTab());
}

// Profile entries count from 1, tabs from 0, and windows_ also keeps windows that got no tab. With
// files 1 and 3 present and 2 missing, windows_ holds three windows but there are two tabs, and
// the third window is on tab 1. Use FindTab to get from a window to its tab, never the index in
// windows_.
void CLibraryBar::LoadLibraryList() {
    libraryCount_ = ReadLibraryCount();
    for (int tab = tabs_->GetTabCount(); tab > 0; --tab)
        tabs_->RemoveTab(0);
    bool added = false;
    for (int n = 1; n <= libraryCount_; ++n) {
        const String path = ReadLibraryFileName(n);
        if (path.IsEmpty())
            continue;
        auto* window = new CLibraryWnd(inside_);
        windows_.push_back(window);
        window->fileName = path;
        if (!FileExists(path))
            continue;
        window->flags |= LibraryEntryList::kExistedAtStart;
        // The list control is created before the library file is read, because AddFile puts a row
        // into the control for each entry it takes.
        window->CreateList(tabs_, CListCtrl::kAutoArrange | CListCtrl::kSingleSelection);
        ReadLibraryFile(*window);
        tabs_->AddTab(window, window->description.CStr());
        added = true;
    }
    if (added)
        tabs_->ActivateTab(0);
}

// The effective mode is run as an ordinary command, which also writes it back, so an unknown
// stored mode is replaced in the profile.
void CLibraryBar::ApplyStoredViewMode() {
    viewMode_ = ReadLibraryViewMode();
    OnViewMode(EffectiveLibraryViewMode(viewMode_));
}

void CLibraryBar::OnViewMode(int mode) {
    // The widths must be read before viewMode_ changes and before the windows switch view, while
    // the Details columns are still the current ones.
    if (mode != kLibraryViewDetails && viewMode_ == kLibraryViewDetails)
        SaveColumnWidths();
    viewMode_ = mode;
    WriteLibraryViewMode(mode);
    for (CLibraryWnd* window : windows_) {
        // A window whose library file was missing has no list control yet, so there is no view to
        // switch.
        if (!window->IsCreated())
            continue;
        if (mode == kLibraryViewDetails)
            window->ShowDetails();
        else
            window->SetView(ListViewOfMode(mode));
    }
}

// One set of widths serves all libraries, taken from the active window. The column numbers must
// match the order in which ShowDetails inserts them: name, size, modified.
void CLibraryBar::SaveColumnWidths() {
    CLibraryWnd* window = tabs_->GetActiveWindow();
    if (!window)
        return;
    LibraryColumnWidths widths;
    widths.name = window->GetColumnWidth(0);
    widths.size = window->GetColumnWidth(1);
    widths.modified = window->GetColumnWidth(2);
    WriteLibraryColumnWidths(widths);
}

void CLibraryBar::OnLibraries() {
    CLibrariesDialog dialog(*this);
    dialog.DoModal();
}

void CLibraryBar::ExtendContextMenu(QMenu& menu) {
    menu.addSeparator();
    // The group is exclusive by default, so the checked mode shows as a single choice. It is a
    // child of the menu and goes with it.
    auto* modes = new QActionGroup(&menu);
    for (const auto& [mode, text] : kLibraryViewModeItems) {
        QAction* item = menu.addAction(QString::fromStdString(LoadStringText(text)));
        item->setCheckable(true);
        item->setChecked(mode == viewMode_);
        item->setData(mode);
        modes->addAction(item);
        connect(item, &QAction::triggered, this, [this, mode = mode] { OnViewMode(mode); });
    }
    menu.addSeparator();
    QAction* libraries =
        menu.addAction(QString::fromStdString(LoadStringText(kStringAddRemoveLibraries)));
    libraries->setData(kCommandLibraries);
    connect(libraries, &QAction::triggered, this, [this] { OnLibraries(); });
}

void CLibraryBar::contextMenuEvent(QContextMenuEvent* event) {
    CMainFrame* frame = GetMainFrame();
    // The menu is owned here and exec returns only when it has closed, so the actions and their
    // lambdas live long enough for the choice to run.
    std::unique_ptr<QMenu> menu(frame ? frame->createPopupMenu() : new QMenu);
    ExtendContextMenu(*menu);
    menu->exec(event->globalPos());
    event->accept();
}

CLibraryBar* GetLibraryBar() {
    CMainFrame* frame = GetMainFrame();
    return frame ? dynamic_cast<CLibraryBar*>(&frame->LibrariesBar()) : nullptr;
}
