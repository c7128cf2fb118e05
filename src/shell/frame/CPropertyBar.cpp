// The property panel's bar, tab control and page.
#include "shell/frame/CPropertyBar.h"

#include "platform/UserMessages.h"
#include "platform/ids/CommandIds.h"
#include "platform/ids/StringIds.h"
#include "shell/frame/CMainFrame.h"

#include <QScrollArea>
#include <QTabBar>

#include <algorithm>

// Builds a dock bar whose scroll area holds a tab control, which in turn owns the page dialog.
// Control notifications reach the page, which records the focused edit and offers them to the
// object shown before the dialog's own handling. A tab the user picks is reported to the main
// frame, while a flag keeps tab changes made by code silent. CreatePanel depends on its order of
// steps, because offsets and minimum sizes are measured from the created page. The two globals
// here are shared with other code and are reset when the bar is destroyed.
const PropertyPageEntry* LastPageTable = nullptr;
int FocusedPanelEditId = 0;

namespace {

constexpr int kDialogNoProperties = 192;

// Holds the tab control, at least at the size the empty page decides and as large as the user
// makes the bar; a page taller than the bar scrolls, its scroll bar over the page's right
// margin.
class PanelScrollArea : public QScrollArea {
public:
    PanelScrollArea(QWidget* parent, QSize emptyPanel) : QScrollArea(parent), empty_(emptyPanel) {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(true);
        setMinimumSize(emptyPanel);
    }
    // A taller page scrolls: it does not ask the frame for room.
    QSize sizeHint() const override { return empty_; }

private:
    QSize empty_;
};

} // namespace

CPropertyDialog::CPropertyDialog(QWidget* parent) : CDialog(kDialogNoProperties, parent) {
    // As a plain widget the dialog sits inside the tab control instead of opening a window of its
    // own.
    setWindowFlags(Qt::Widget);
}

bool CPropertyDialog::OnControlNotify(int id, int code) {
    // The record changes before the object is told: when an edit loses the focus, text that
    // HandleCommand then writes to it no longer matches the recorded id and is not taken for
    // typing.
    if (code == kNotifySetFocus)
        FocusedPanelEditId = id;
    else if (code == kNotifyKillFocus)
        FocusedPanelEditId = 0;
    if (objectShown) {
        // Text that code sets changes an edit too; only the user's typing reaches the object.
        const bool passed = code == kNotifyClicked || code == kNotifySelectionChange ||
                            code == kNotifyCheckChange || code == kNotifyKillFocus ||
                            code == kNotifyWellColor ||
                            (code == kNotifyTextChange && id == FocusedPanelEditId);
        if (passed && objectShown->HandleCommand(id, code) != 0)
            return true;
        // With an object shown, a colour change ends here even if the object returned 0, so the
        // base never sees it.
        if (code == kNotifyWellColor)
            return true;
    }
    return CDialog::OnControlNotify(id, code);
}

void CPropertyDialog::OnVScroll(int, int, int) {
    if (CMainFrame* frame = GetMainFrame())
        frame->PropertiesBar().setFocus(Qt::OtherFocusReason);
}

void CPropertyDialog::OnDrawItem(OwnerDrawItem& item) {
    if (objectShown)
        objectShown->DrawPanelItem(item.controlId, &item);
    CDialog::OnDrawItem(item);
}

void CPropertyDialog::OnOK() {
    if (QWidget* frame = window())
        frame->setFocus(Qt::OtherFocusReason);
}

void CPropertyDialog::OnCancel() {
    OnOK();
}

void CPropertyDialog::RepaintNow() {
    // update() merges repeated requests into one later paint event, while repaint() paints before
    // it returns.
    if (repaintsWithWindow > 0)
        update();
    else
        repaint();
}

CPropertyTabCtrl::CPropertyTabCtrl(QWidget* parent)
    : QWidget(parent), dialog(this), tabs_(new QTabBar(this)) {
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    tabs_->setFocusPolicy(Qt::NoFocus);
    connect(tabs_, &QTabBar::currentChanged, this, [this] {
        // QTabBar also emits this signal when code selects, inserts or removes tabs; without the
        // test the frame would be notified of its own changes.
        if (settingByCode_)
            return;
        if (CMainFrame* frame = GetMainFrame())
            frame->SendNotify(kControlPropertyTabs, kNotifyTabSelectionChange);
    });
    CControlBar::SetControlId(this, kControlPropertyTabs);
}

int CPropertyTabCtrl::GetItemCount() const {
    return tabs_->count();
}

int CPropertyTabCtrl::GetCurSel() const {
    return tabs_->currentIndex();
}

void CPropertyTabCtrl::SetCurSel(int index) {
    settingByCode_ = true;
    // An index out of range leaves the current tab as it is.
    if (index >= 0 && index < tabs_->count())
        tabs_->setCurrentIndex(index);
    settingByCode_ = false;
}

void CPropertyTabCtrl::InsertItem(int index, const std::string& text) {
    // The first tab put into an empty bar becomes current by itself, so inserting needs the flag
    // too.
    settingByCode_ = true;
    tabs_->insertTab(index, QString::fromStdString(text));
    settingByCode_ = false;
}

void CPropertyTabCtrl::DeleteAllItems() {
    settingByCode_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(tabs_->count() - 1);
    settingByCode_ = false;
}

void CPropertyTabCtrl::FitPage() {
    // With pageY 24 and an empty page 120 high, a page of 200 gives 24 + 200 + 3 = 227, and one of
    // 80 gives 24 + 120 + 3 = 147.
    setMinimumHeight(pageY + std::max(emptyPageHeight_, dialog.height()) + 3);
}

std::string CPropertyTabCtrl::GetItemText(int index) const {
    return tabs_->tabText(index).toStdString();
}

void CPropertyTabCtrl::SelectPageByKey(int dialogId) {
    VeskBaseObject* object = dialog.objectShown;
    if (!object)
        return;
    const PropertyPageEntry* pages = object->GetPropertyPages();
    const int count = object->GetPropertyPageCount();
    for (int index = 0; pages && index < count; ++index)
        if (pages[index].dialogId == dialogId) {
            // Tabs and table entries share their index; the count test covers a table with more
            // pages than there are tabs.
            if (index != GetCurSel() && index < GetItemCount()) {
                SetCurSel(index);
                // SetCurSel sends no notification, so the frame has to be asked for the page
                // directly.
                if (CMainFrame* frame = GetMainFrame())
                    frame->ShowSelectedPropertyPage();
            }
            return;
        }
}

CPropertyBar::CPropertyBar(QWidget* parentFrame)
    : CControlBar(kBarProperties, LoadStringText(kStringProperties), parentFrame) {
    // The bars docked beside it take the room the frame has to spare; the user may still make
    // it larger.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

CPropertyBar* CPropertyBar::CreatePanel(QWidget* parentFrame, int toolTipsSetting) {
    auto* bar = new CPropertyBar(parentFrame);
    bar->SetToolTipsEnabled(toolTipsSetting == 1);
    bar->setFocusPolicy(Qt::StrongFocus);
    auto* tabCtrl = new CPropertyTabCtrl(bar);
    bar->tabCtrl_ = tabCtrl;
    CPropertyDialog& page = tabCtrl->dialog;
    page.Create(tabCtrl);
    // The empty page's template decides the size: the tab control fills the bar, and the page
    // sits in its display area below a provisional tab.
    tabCtrl->InsertItem(0, LoadStringText(kStringProperties));
    // Measured while the provisional tab is in place, since the height depends on a tab being
    // there.
    const QSize tabSize = tabCtrl->TabBar().sizeHint();
    tabCtrl->pageX = 2;
    tabCtrl->pageY = tabSize.height() + 2;
    tabCtrl->DeleteAllItems();
    // A page 400 wide gives a tab bar of 400 + 2 * 2 = 404 and, below, a minimum width of 405.
    tabCtrl->TabBar().setGeometry(0, 0, page.width() + 2 * tabCtrl->pageX, tabSize.height());
    // This height and pageY must be set before FitPage, which adds them up.
    tabCtrl->emptyPageHeight_ = page.height();
    tabCtrl->setMinimumWidth(page.width() + 2 * tabCtrl->pageX + 1);
    tabCtrl->FitPage();
    page.move(tabCtrl->pageX, tabCtrl->pageY);
    page.show();
    // Qt enlarges a widget at once to a new minimum, so size() here already has room for the empty
    // page and its margins.
    auto* scroller = new PanelScrollArea(bar, tabCtrl->size());
    scroller->setWidget(tabCtrl);
    bar->setWidget(scroller);
    QObject::connect(bar, &QDockWidget::topLevelChanged, bar, [bar](bool floating) {
        bar->setWindowTitle(QString::fromStdString(floating && !bar->objectCaption_.empty()
                                                       ? bar->objectCaption_
                                                       : LoadStringText(kStringProperties)));
    });
    InstallPropertyDialog(&page);
    return bar;
}

CPropertyBar::~CPropertyBar() {
    // The page is withdrawn only if it is still the installed one. This runs before Qt deletes the
    // bar's children, so Dialog() is still valid.
    if (&GetPropertyDialog() == &Dialog())
        InstallPropertyDialog(nullptr);
    // A new bar starts without tabs, so no table may stay recorded as their source.
    LastPageTable = nullptr;
    FocusedPanelEditId = 0;
}

void CPropertyBar::SetObjectCaption(const std::string& caption) {
    objectCaption_ = caption;
    // While docked the caption is only stored; the topLevelChanged handler applies it when the bar
    // floats.
    if (isFloating())
        setWindowTitle(QString::fromStdString(caption));
}

int CPropertyBar::LastTabOf(const PropertyPageEntry* table) const {
    // find() adds no entry for an unknown table, as operator[] would.
    const auto found = lastTabs_.find(table);
    return found == lastTabs_.end() ? 0 : found->second;
}
