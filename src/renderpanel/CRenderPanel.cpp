// The render panel's dialog: its initialisation and control layout, the tab pages, and how it
// ends.
#include "renderpanel/CRenderPanel.h"

#include "framework/DataExchange.h"
#include "framework/PanelControls.h"
#include "platform/UserMessages.h"
#include "platform/ids/RenderStringIds.h"
#include "render/output/RenderFileInfo.h"
#include "renderpanel/CRenderPage.h"
#include "renderpanel/FilmReelClip.h"
#include "renderpanel/RenderPanelResources.h"
#include "shell/core/CVeskView.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// Builds the render panel, swaps its tab pages and decides when it may close. OnInitDialog fills
// the tabs from a table and lays out the controls before it makes the first page, because a page
// is placed in the rectangle that LayoutControls works out. One page exists at a time, and its
// values are validated and stored before it is deleted. Two timers watch a running render: one
// refreshes the status, the other finishes the render once the worker has raised workerEnded_.
// While rendering_ is set, OnOK and OnCancel do nothing, and OnClose has to stop the render first.
struct RenderTab {
    int captionId;
    int kind;
};
// The order matters: tabs are inserted in this order, and GetCurrentPageKind uses the selected
// tab's index to look up the kind here.
constexpr RenderTab kRenderTabs[] = {
    {kStringOutput, kRenderPageOutput},
    {kStringRenderOptions, kRenderPageOptions},
    {kStringStatus, kRenderPageStatus},
};

// The zoom buttons' pictures: a magnifier with a plus or a minus.
QIcon MagnifierIcon(bool plus) {
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    painter.setPen(QPen(Qt::black, 2.5));
    painter.drawLine(QPointF(9.5, 9.5), QPointF(14.5, 14.5));
    painter.setPen(QPen(Qt::black, 1.5));
    painter.drawLine(QPointF(3.5, 6), QPointF(8.5, 6));
    // The horizontal stroke is already drawn; this vertical one crosses it at (6, 6), the centre
    // of the lens, and makes the minus a plus.
    if (plus)
        painter.drawLine(QPointF(6, 3.5), QPointF(6, 8.5));
    return QIcon(picture);
}

} // namespace

CRenderPanel::CRenderPanel(int templateId, QWidget* parent)
    : CDialog(templateId, parent), settings_(new RenderFileInfo(*this)) {
    statusTimer_.setInterval(1000);
    endTimer_.setInterval(500);
    connect(&statusTimer_, &QTimer::timeout, this, [this] { RefreshStatus(); });
    // FinishRender joins the worker and touches widgets, so it cannot run on the worker itself.
    // The worker only sets a flag, and this timer picks it up on the panel's thread, normally
    // within half a second.
    connect(&endTimer_, &QTimer::timeout, this, [this] {
        if (rendering_ && workerEnded_)
            FinishRender();
    });
    OnCommand(kRenderPanelStart, [this] { OnStart(); });
    OnCommand(kRenderPanelStop, [this] { ConfirmStop(); });
    OnCommand(kRenderPanelShowRender, [this] { OnShowRender(); });
    OnCommand(kRenderPanelZoomIn, [this] { ZoomIn(); });
    OnCommand(kRenderPanelZoomOut, [this] { ZoomOut(); });
}

CRenderPanel::~CRenderPanel() {
    // Every way out waits for the worker; this only guards against one left running.
    if (worker_) {
        // The abort flag goes up before the pause is released, so a worker held in the pause finds
        // it on waking. Joining without the release could wait forever.
        settings_->SetFlags(kRenderAbort);
        pause_.Release();
        worker_->join();
        CVeskView::ReleaseSceneDraws();
    }
    // The page reaches the settings through the panel, so it goes first. The settings were given a
    // reference to this panel and are reset here, while members declared after them, such as the
    // statistics, still exist.
    delete currentPage_;
    imageWindow_.Destroy();
    settings_.reset();
}

bool CRenderPanel::OnInitDialog() {
    marginX_ = DialogUnitsToPixelsX(1) * 4;
    marginY_ = DialogUnitsToPixelsY(1) * 4;
    CDialog::OnInitDialog();
    if (auto* in = qobject_cast<QAbstractButton*>(GetDlgItem(kRenderPanelZoomIn)))
        in->setIcon(MagnifierIcon(true));
    if (auto* out = qobject_cast<QAbstractButton*>(GetDlgItem(kRenderPanelZoomOut)))
        out->setIcon(MagnifierIcon(false));
    tabControl_ = dynamic_cast<TabControl*>(GetDlgItem(kRenderPanelTabs));
    if (tabControl_) {
        for (const RenderTab& tab : kRenderTabs)
            tabControl_->InsertItem(tabControl_->GetItemCount(),
                                    QString::fromStdString(LoadStringText(tab.captionId)));
        tabControl_->onSelChanging = [this] { return PageValidates(); };
        tabControl_->onSelChange = [this] { OnTabChanged(); };
    }
    // Must precede the size limits and FitToImage, which use the minimum size and imageTop_
    // computed here.
    LayoutControls();
    // The panel is resizable down to its controls.
    setMinimumSize(minimumWidth_, minimumHeight_);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    FitToImage();
    if (showRender) {
        imageWindow_.Create(this, kBitmapWindowId);
        // The corners are inclusive: an output 640 wide runs from 0 to 639.
        imageWindow_.SetImageSize(0, 0, Settings().width - 1, Settings().height - 1);
        LayoutImageWindow();
    }
    EnableZoomControls();
    SelectPage(kRenderPageOutput);
    EnableForRendering(rendering_);
    UpdateZoomLabel();
    if (auto* clip = dynamic_cast<AnimationControl*>(GetDlgItem(kRenderPanelClip)))
        clip->Open(kFilmReelFrames, DrawFilmReelFrame);
    SizeImageToOutput();
    RenderPreview(1);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Done last, when the size is settled. In a 1920 by 1040 area at the origin the centre is
        // (959, 519), so an 800 by 600 panel goes to (559, 219).
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    return true;
}

// Runs both ways: loading shows showRender in the check box, saving copies the box back, and a
// failed exchange leaves showRender as it was.
void CRenderPanel::DoDataExchange(CDataExchange& exchange) {
    int shown = showRender ? 1 : 0;
    DDX_Check(exchange, kRenderPanelShowRender, shown);
    if (exchange.SaveAndValidate() && !exchange.Failed())
        showRender = shown != 0;
}

void CRenderPanel::LayoutControls() {
    if (!tabControl_)
        return;
    // Width and height grow separately, so the area holds every page: 200 by 150 and 180 by 170
    // give 200 by 170.
    QSize area;
    for (int id : {kDialogRenderOutputPage, kDialogRenderOptionPage, kDialogRenderStatusPage})
        if (const DialogTemplate* page = FindDialogTemplate(id))
            area = area.expandedTo(
                QSize(DialogUnitsToPixelsX(page->cx), DialogUnitsToPixelsY(page->cy)));
    tabRect_ = QRect(QPoint(marginX_, marginY_), tabControl_->SizeAroundDisplay(area));
    tabControl_->setGeometry(tabRect_);
    // The display rectangle is relative to the tab control, but pages are children of the panel,
    // so it is shifted into the panel's coordinates.
    pageRect_ = tabControl_->DisplayRect().translated(tabRect_.topLeft());
    // Not QRect::right(), which is one less: x 8 and width 300 give 308 here, but right() is 307.
    const int tabRight = tabRect_.x() + tabRect_.width();
    const int tabBottom = tabRect_.y() + tabRect_.height();
    for (int id : {kRenderPanelStart, kRenderPanelStop, kRenderPanelClip})
        if (QWidget* control = GetDlgItem(id))
            control->move(tabRight + marginX_, control->y());
    for (int id : {kRenderPanelShowRender, kRenderPanelZoomIn, kRenderPanelZoomOut})
        if (QWidget* control = GetDlgItem(id))
            control->move(control->x(), tabBottom + marginY_);
    if (QWidget* label = GetDlgItem(kRenderPanelZoomLabel))
        label->move(label->x(), tabBottom + marginY_ + 4);
    const QWidget* show = GetDlgItem(kRenderPanelShowRender);
    const QWidget* start = GetDlgItem(kRenderPanelStart);
    const QWidget* zoomOut = GetDlgItem(kRenderPanelZoomOut);
    imageTop_ = marginY_ + (show ? show->y() + show->height() : tabBottom);
    // Qt sizes a window by its client area: no frame or caption to add.
    minimumWidth_ = marginX_ + (start ? start->x() + start->width() : tabRight);
    minimumHeight_ = marginY_ + (zoomOut ? zoomOut->y() + zoomOut->height() : tabBottom);
}

void CRenderPanel::EnableForRendering(bool rendering) {
    EnableItem(kRenderPanelStart, !rendering);
    EnableItem(kRenderPanelStop, rendering);
    if (currentPage_)
        currentPage_->EnableControls(!rendering);
}

int CRenderPanel::SelectPage(int kind) {
    if (currentPage_ && currentPage_->Kind() == kind)
        return 1;
    for (int index = 0; index < static_cast<int>(std::size(kRenderTabs)); ++index)
        if (kRenderTabs[index].kind == kind) {
            // The tab is selected first because OnTabChanged reads the kind back from the tab
            // control.
            if (tabControl_)
                tabControl_->SetCurSel(index);
            OnTabChanged();
            return 1;
        }
    return 0;
}

// Gives 0 without a tab control or a valid selection; no page has that kind, so OnTabChanged then
// makes none.
int CRenderPanel::GetCurrentPageKind() const {
    const int index = tabControl_ ? tabControl_->GetCurSel() : -1;
    return index >= 0 && index < static_cast<int>(std::size(kRenderTabs)) ? kRenderTabs[index].kind
                                                                          : 0;
}

bool CRenderPanel::PageValidates() {
    return !currentPage_ || currentPage_->UpdateData(true);
}

void CRenderPanel::OnTabChanged() {
    if (currentPage_) {
        if (!currentPage_->UpdateData(true))
            return;
        delete currentPage_;
        // Cleared at once, since the default case below returns without setting a new page.
        currentPage_ = nullptr;
    }
    CRenderPage* page = nullptr;
    switch (GetCurrentPageKind()) {
    case kRenderPageOutput:
        page = new CRenderOutputPage(*this);
        break;
    case kRenderPageOptions:
        page = new CRenderOptionPage(*this);
        break;
    case kRenderPageStatus:
        page = new CRenderStatusPage(*this);
        break;
    default:
        return;
    }
    currentPage_ = page;
    page->Create(this);
    page->move(pageRect_.topLeft());
    // The page is a sibling of the tab control, not its child, and has to be stacked above it to
    // be seen.
    page->raise();
    page->show();
}

void CRenderPanel::OnOK() {
    // The dialog ends while idle only: the worker must have ended first.
    if (!rendering_)
        CDialog::OnOK();
}

void CRenderPanel::OnCancel() {
    if (!rendering_)
        CDialog::OnCancel();
}

// The event is refused so that Qt does not close the window itself; OnClose decides, and ends the
// dialog through EndDialog.
void CRenderPanel::closeEvent(QCloseEvent* event) {
    event->ignore();
    OnClose();
}

void CRenderPanel::OnClose() {
    if (rendering_ && !ConfirmStop())
        return;
    // If this fails after a stop, the panel stays open and the end timer, still running, finishes
    // the render.
    if (!PageValidates())
        return;
    if (auto* clip = dynamic_cast<AnimationControl*>(GetDlgItem(kRenderPanelClip)))
        clip->Close();
    // A render the close stopped ends here if the timer has not seen it yet; no movie plays.
    if (rendering_)
        FinishRender(false);
    EndDialog(kIdCancel);
}

void CRenderPanel::resizeEvent(QResizeEvent* event) {
    CDialog::resizeEvent(event);
    if (imageWindow_.Exists())
        LayoutImageWindow();
}
