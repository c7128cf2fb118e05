// The Tools page.
#include "shell/prefs/CToolsPropertyPage.h"

#include "app/ProfileFiles.h"
#include "foundation/FileAccess.h"
#include "foundation/StringMessages.h"
#include "framework/DataExchange.h"
#include "shell/prefs/BrowseEdits.h"
#include "shell/prefs/CustomizeMessages.h"

#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>

namespace {

// Edits copies of the user tools, one heap object per list row, with `entries_` and the list
// control kept in the same order. `editing_` points at the copy whose fields the edits show; the
// edits are committed into it before another tool is loaded or the values are taken. Menu text is
// the exception, copied at each change so that the list row follows the typing. Adding, removing
// and moving change both sequences, then reload the edits through OnSelectTool. TakeValues
// replaces the frame's list and updates the file.
constexpr int kTemplateTools = 145;
constexpr int kFirstToolEditControl = 20568;
constexpr int kLastToolEditControl = 20575;
constexpr const char* kMenuTextBlank = "The menu text cannot be blank";

} // namespace

CToolsPropertyPage::CToolsPropertyPage() : CPropertyPage(kTemplateTools) {
    OnNotify(kControlToolList, kNotifySelectionChange, [this] { OnSelectTool(); });
    OnNotify(kControlToolMenuText, kNotifyTextChange, [this] { OnMenuTextChanged(); });
    OnNotify(kControlToolMenuText, kNotifyKillFocus, [this] { OnMenuTextLeft(); });
    OnCommand(kControlAddTool, [this] { OnAdd(); });
    OnCommand(kControlRemoveTool, [this] { OnRemove(); });
    OnCommand(kControlMoveToolUp, [this] { OnMove(-1); });
    OnCommand(kControlMoveToolDown, [this] { OnMove(1); });
}

bool CToolsPropertyPage::OnInitDialog() {
    if (auto* command = qobject_cast<QLineEdit*>(GetDlgItem(kControlToolCommand)))
        AttachBrowseFileEdit(*command);
    if (auto* folder = qobject_cast<QLineEdit*>(GetDlgItem(kControlToolDirectory)))
        AttachBrowseDirEdit(*folder);
    CPropertyPage::OnInitDialog();
    filled_ = true;
    return true;
}

// OnInitDialog sets filled_, and the first activation uses it up. Filling again there would only
// repeat the work; on later showings it picks up the frame's current list.
bool CToolsPropertyPage::OnSetActive() {
    // The first showing was filled as the page was made; each later one makes new copies.
    if (filled_)
        filled_ = false;
    else
        UpdateData(false);
    return CPropertyPage::OnSetActive();
}

void CToolsPropertyPage::DoDataExchange(CDataExchange& exchange) {
    if (exchange.SaveAndValidate())
        TakeValues();
    else
        FillPage();
}

void CToolsPropertyPage::FillPage() {
    // Clearing the entries destroys the tool this points at, so it is reset first; otherwise the
    // OnSelectTool call below would commit the edits into a destroyed object.
    editing_ = nullptr;
    ResetContent(kControlToolList);
    entries_.clear();
    if (userTools_)
        for (const SECUserTool& tool : *userTools_) {
            entries_.push_back(std::make_unique<SECUserTool>(tool));
            AddString(kControlToolList, tool.menuText);
        }
    if (!entries_.empty()) {
        SetCurSel(kControlToolList, 0);
        OnSelectTool();
    }
    UpdateControls();
}

// The frame's list is replaced before the file is written, so the new tools hold for this run even
// when writing fails and the user is told. An empty list deletes an existing file instead of
// writing an empty one. Without a frame list, neither list nor file is touched.
void CToolsPropertyPage::TakeValues() {
    CommitCurrentTool();
    editing_ = nullptr;
    if (!userTools_)
        return;
    *userTools_ = ListedTools();
    const std::string path = ProfileFilePath(kUserToolsFileName);
    if (userTools_->empty()) {
        if (FileExists(path.c_str()))
            DeleteFileByName(path.c_str());
        return;
    }
    if (!WriteUserToolsFile(path, *userTools_))
        ShowMessage(FormatString1(kMessageUnableToWrite, path.c_str()), kMessageExclamation);
}

std::vector<SECUserTool> CToolsPropertyPage::ListedTools() const {
    std::vector<SECUserTool> tools;
    for (const auto& entry : entries_)
        tools.push_back(*entry);
    return tools;
}

// Only the copies are dropped; the frame's list and the file stay as they were.
void CToolsPropertyPage::OnCancel() {
    editing_ = nullptr;
    entries_.clear();
}

// Returns -1 for no selection and also for a row without an entry, so callers can index `entries_`
// with any result that is not negative.
int CToolsPropertyPage::Selected() {
    const int row = GetCurSel(kControlToolList);
    return row >= 0 && row < static_cast<int>(entries_.size()) ? row : -1;
}

// Menu text is left out because OnMenuTextChanged has already copied it.
void CToolsPropertyPage::CommitCurrentTool() {
    if (!editing_)
        return;
    editing_->command = GetItemText(kControlToolCommand);
    editing_->arguments = GetItemText(kControlToolArguments);
    editing_->initialDirectory = GetItemText(kControlToolDirectory);
}

void CToolsPropertyPage::OnSelectTool() {
    // The edits still show the previous tool here, so they must be saved into it before `editing_`
    // moves on and the texts are replaced.
    CommitCurrentTool();
    const int row = Selected();
    editing_ = row >= 0 ? entries_[static_cast<std::size_t>(row)].get() : nullptr;
    SetControlText(kControlToolMenuText, editing_ ? editing_->menuText : "");
    SetControlText(kControlToolCommand, editing_ ? editing_->command : "");
    SetControlText(kControlToolArguments, editing_ ? editing_->arguments : "");
    SetControlText(kControlToolDirectory, editing_ ? editing_->initialDirectory : "");
    UpdateControls();
}

void CToolsPropertyPage::RenameRow(int row) {
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kControlToolList));
    if (!list || row < 0 || row >= list->count())
        return;
    // Signals are held back so that touching the row is not taken for a new selection, which would
    // refill the edits while the user is typing.
    const QSignalBlocker quiet(list);
    list->setUpdatesEnabled(false);
    list->item(row)->setText(
        QString::fromStdString(entries_[static_cast<std::size_t>(row)]->menuText));
    list->setCurrentRow(row);
    list->setUpdatesEnabled(true);
}

void CToolsPropertyPage::OnMenuTextChanged() {
    const int row = Selected();
    if (row < 0)
        return;
    entries_[static_cast<std::size_t>(row)]->menuText = GetItemText(kControlToolMenuText);
    RenameRow(row);
}

void CToolsPropertyPage::OnMenuTextLeft() {
    if (warningBlank_ || Selected() < 0 || !GetItemText(kControlToolMenuText).empty())
        return;
    // The box takes the focus from the edit as it shows: that leaving asks nothing again.
    warningBlank_ = true;
    ShowMessage(kMenuTextBlank, kMessageInformation);
    warningBlank_ = false;
    if (QWidget* edit = GetDlgItem(kControlToolMenuText))
        edit->setFocus();
}

void CToolsPropertyPage::OnAdd() {
    if (static_cast<int>(entries_.size()) >= kMaxUserTools)
        return;
    // Growing the vector moves the pointers but not the tools, so `editing_` stays valid and
    // OnSelectTool can still commit the previously shown tool.
    entries_.push_back(std::make_unique<SECUserTool>());
    const int row = AddString(kControlToolList, entries_.back()->menuText);
    SetCurSel(kControlToolList, row);
    OnSelectTool();
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kControlToolMenuText))) {
        edit->setFocus();
        edit->selectAll();
    }
    UpdateControls();
}

void CToolsPropertyPage::OnRemove() {
    const int row = Selected();
    if (row < 0)
        return;
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kControlToolList));
    // The removed tool is gone: nothing is committed into it.
    editing_ = nullptr;
    entries_.erase(entries_.begin() + row);
    {
        const QSignalBlocker quiet(list);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete list->takeItem(row);
        // The row above is selected next: removing row 2 selects row 1, removing row 0 selects the
        // new row 0, and removing the last tool left selects nothing.
        list->setCurrentRow(entries_.empty() ? -1 : std::max(row - 1, 0));
    }
    OnSelectTool();
    UpdateControls();
}

void CToolsPropertyPage::OnMove(int step) {
    // The step is -1 or 1. With row 2 and step -1 the target is 1: tools 1 and 2 change places,
    // and the item taken from row 2 goes back in at row 1. A target off either end leaves
    // everything as it is.
    const int row = Selected();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= static_cast<int>(entries_.size()))
        return;
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(kControlToolList));
    {
        const QSignalBlocker quiet(list);
        list->setUpdatesEnabled(false);
        std::swap(entries_[static_cast<std::size_t>(row)],
                  entries_[static_cast<std::size_t>(target)]);
        QListWidgetItem* item = list->takeItem(row);
        list->insertItem(target, item);
        list->setCurrentRow(target);
        list->setUpdatesEnabled(true);
    }
    // `editing_` still points at the moved tool, so its pending edits are committed to it and then
    // shown again.
    OnSelectTool();
    UpdateControls();
}

// Call this after any change of the count or selection. With three tools and row 0 selected, Move
// Up is off and Move Down on; with row 2 it is the reverse.
void CToolsPropertyPage::UpdateControls() {
    const int count = static_cast<int>(entries_.size());
    const int row = Selected();
    EnableItem(kControlAddTool, count < kMaxUserTools);
    EnableItem(kControlRemoveTool, row >= 0);
    EnableItem(kControlMoveToolUp, row > 0);
    EnableItem(kControlMoveToolDown, row >= 0 && row < count - 1);
    // The range takes in the labels as well as the edits, so both grey out together when no tool
    // is selected.
    for (int id = kFirstToolEditControl; id <= kLastToolEditControl; ++id)
        EnableItem(id, row >= 0);
}
