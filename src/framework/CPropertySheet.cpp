// Property sheets and pages.
#include "framework/CPropertySheet.h"

#include "framework/MouseEventKeys.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Runs a tabbed dialog whose pages are created on first show. Tab clicks and SetActivePage both
// ask the current page to agree before ShowPage moves on, while OK and Cancel go through the pages
// made so far and end in Finish. The sheet keeps its own front page in active_, apart from the tab
// bar's, and switching_ marks the tab moves it makes itself. Pages are added before DoModal, which
// returns at once when there are none.
std::string CPropertyPage::GetTabText() const {
    const DialogTemplate* dialog = FindDialogTemplate(GetTemplateId());
    return dialog ? dialog->caption : std::string();
}

bool CPropertyPage::OnControlNotify(int id, int code) {
    // A page that handles the id itself, or sits in no sheet, keeps the normal dialog path.
    if (code == kNotifyClicked && (id == kIdOk || id == kIdCancel) && !HasCommandHandler(id))
        if (auto* sheet = dynamic_cast<CPropertySheet*>(window())) {
            id == kIdOk ? sheet->PressOK() : sheet->PressCancel();
            return true;
        }
    return CDialog::OnControlNotify(id, code);
}

CPropertySheet::CPropertySheet(const std::string& caption, QWidget* parent, int startPage)
    : QDialog(parent), startPage_(startPage) {
    setWindowTitle(QString::fromStdString(caption));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { PressOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { PressCancel(); });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Passes over moves the sheet makes itself, which would otherwise run the leaving check
        // again.
        if (switching_ || index == active_)
            return;
        // The tab bar has already moved: go back until the page being left agrees.
        switching_ = true;
        tabs_->setCurrentIndex(active_);
        switching_ = false;
        SetActivePage(index);
    });
}

CPropertySheet::~CPropertySheet() {
    // The pages belong to their owners: take them out before the tabs delete their children.
    for (CPropertyPage* page : pages_)
        if (page)
            page->setParent(nullptr);
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    pages_.push_back(page);
    made_.push_back(false);
    auto* holder = new QWidget;
    // The first tab added becomes the current one; the page is made only when it shows.
    switching_ = true;
    tabs_->addTab(holder, QString::fromStdString(page->GetTabText()));
    switching_ = false;
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? pages_[static_cast<std::size_t>(index)] : nullptr;
}

bool CPropertySheet::SetActivePage(int index) {
    if (!GetPage(index))
        return false;
    // Before the first page shows, active_ is -1 and GetPage gives null, so no page is asked.
    if (CPropertyPage* leaving = GetPage(active_);
        leaving && index != active_ && !leaving->OnKillActive())
        return false;
    ShowPage(index);
    return true;
}

void CPropertySheet::ShowPage(int index) {
    const auto at = static_cast<std::size_t>(index);
    CPropertyPage* page = pages_[at];
    QWidget* holder = tabs_->widget(index);
    if (!made_[at]) {
        made_[at] = true;
        page->Create(holder);
        // A dialog shown inside another widget still places itself as a window would.
        page->move(0, 0);
        holder->setMinimumSize(page->size());
    }
    active_ = index;
    switching_ = true;
    tabs_->setCurrentIndex(index);
    switching_ = false;
    page->OnSetActive();
}

int CPropertySheet::DoModal() {
    if (pages_.empty())
        return kIdCancel;
    // An out-of-range start falls back to page 0: with three pages, 3 or -1 opens the first.
    ShowPage(startPage_ >= 0 && startPage_ < GetPageCount() ? startPage_ : 0);
    setModal(true);
    const MouseEventKeysScope devices(std::nullopt);
    return exec();
}

void CPropertySheet::PressOK() {
    // Only the front page is validated here; SetActivePage asked the others as they were left. A
    // refusal keeps the sheet open, and no page gets OnOK.
    if (CPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (made_[i])
            pages_[i]->OnOK();
    Finish(kIdOk);
}

void CPropertySheet::PressCancel() {
    // No page is asked to agree, so a refused value cannot block Cancel. Pages never shown were
    // never created and are passed over.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (made_[i])
            pages_[i]->OnCancel();
    Finish(kIdCancel);
}

void CPropertySheet::Finish(int result) {
    if (onDestroy)
        onDestroy(*this);
    // The base done is called directly because accept and reject are overridden to come back to
    // PressOK and PressCancel.
    QDialog::done(result);
}
