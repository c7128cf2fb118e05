// The Keyboard page.
#include "shell/prefs/CKeyboardPropertyPage.h"

#include "foundation/StringMessages.h"
#include "platform/ids/ShellStringIds.h"
#include "shell/prefs/CustomizeMessages.h"
#include "shell/prefs/SECAssignKeyDlg.h"
#include "shell/prefs/SECCommandList.h"
#include "shell/prefs/SECShortcutTable.h"

#include <QLabel>
#include <QListWidget>

namespace {

// Lists the commands and lets the user add, remove or reset the keys bound to the selected one.
// The changes go into the shortcut table handed to the page, and changed_ records that there was
// one. Apply later gives the table to the frame and saves it, so the frame's own keys stay as they
// are until then. The command list and the table are not owned and must outlive the page.
constexpr int kTemplateKeyboard = 139;

} // namespace

CKeyboardPropertyPage::CKeyboardPropertyPage(SECCommandList* commands, SECShortcutTable* table)
    : CPropertyPage(kTemplateKeyboard), commands_(commands), table_(table) {
    OnNotify(kControlCommands, kNotifySelectionChange, [this] { OnSelChangeCommand(); });
    OnNotify(kControlCommands, kNotifyDoubleClick, [this] { OnCreateShortcut(); });
    OnNotify(kControlCurrentKeys, kNotifySelectionChange,
             [this] { EnableItem(kControlRemoveKey, GetCurSel(kControlCurrentKeys) >= 0); });
    OnCommand(kControlCreateShortcut, [this] { OnCreateShortcut(); });
    OnCommand(kControlRemoveKey, [this] { OnRemove(); });
    OnCommand(kControlResetAll, [this] { OnResetAll(); });
}

bool CKeyboardPropertyPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // A description longer than its box's width goes on over the box's lines, as the system's
    // static texts wrap.
    if (auto* description = qobject_cast<QLabel*>(GetDlgItem(kControlDescription))) {
        description->setWordWrap(true);
        description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    ResetContent(kControlCommands);
    // Rows are added in the order of Commands(), and SelectedCommand uses the row as an index into
    // that list, so the list box must not be sorted.
    for (const CommandListEntry& command : commands_->Commands())
        AddString(kControlCommands, command.name);
    EnableItem(kControlCreateShortcut, false);
    EnableItem(kControlRemoveKey, false);
    return true;
}

// Returns the command's id, or 0 when no row is selected; the callers take 0 as no command.
int CKeyboardPropertyPage::SelectedCommand() {
    const int index = GetCurSel(kControlCommands);
    const auto& commands = commands_->Commands();
    return index >= 0 && index < static_cast<int>(commands.size())
               ? commands[static_cast<std::size_t>(index)].id
               : 0;
}

void CKeyboardPropertyPage::OnSelChangeCommand() {
    const int command = SelectedCommand();
    if (command) {
        // The id was just read from the same command list, so Find is expected to have an entry
        // for it.
        SetControlText(kControlDescription, commands_->Find(command)->description);
        EnableItem(kControlCreateShortcut, true);
    } else {
        EnableItem(kControlCreateShortcut, false);
    }
    FillCurrentKeys();
}

void CKeyboardPropertyPage::FillCurrentKeys() {
    const int command = SelectedCommand();
    if (!command)
        return;
    ResetContent(kControlCurrentKeys);
    // keyEntries_ holds the table index behind each row. If entries 2 and 7 belong to the command,
    // it becomes {2, 7}, and removing row 1 removes entry 7.
    keyEntries_.clear();
    EnableItem(kControlRemoveKey, false);
    const AcceleratorTemplate& entries = table_->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].command == command) {
            // Filling stops at the first row that cannot be added, so the rows and keyEntries_
            // stay the same length.
            if (AddString(kControlCurrentKeys, AcceleratorTable::KeyName(entries[i])) < 0)
                break;
            keyEntries_.push_back(static_cast<int>(i));
        }
}

void CKeyboardPropertyPage::OnRemove() {
    const int selected = GetCurSel(kControlCurrentKeys);
    if (selected < 0 || selected >= static_cast<int>(keyEntries_.size())) {
        ShowMessageById(kStringSelectShortcut, kMessageExclamation);
        return;
    }
    table_->RemoveAt(keyEntries_[static_cast<std::size_t>(selected)]);
    // The stored indexes are those from before the removal, so the rows and keyEntries_ are
    // rebuilt before another key can be removed.
    FillCurrentKeys();
    changed_ = 1;
}

void CKeyboardPropertyPage::OnCreateShortcut() {
    const int command = SelectedCommand();
    // A double-click on the list also leads here, so the selection is tested even though the
    // button is disabled without one.
    if (!command) {
        ShowMessageById(kStringSelectMacro, kMessageExclamation);
        if (QWidget* list = GetDlgItem(kControlCommands))
            list->setFocus();
        return;
    }
    SECAssignKeyDlg dialog(*commands_, *table_, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return;
    // The dialog supplies the key; the command is always the one that was selected before it
    // opened.
    Accelerator entry = *dialog.Chosen();
    entry.command = command;
    table_->Add(entry);
    changed_ = 1;
    // Rebuilds the key list from the table, so the new key appears along with any other change to
    // this command's entries.
    OnSelChangeCommand();
}

void CKeyboardPropertyPage::OnResetAll() {
    if (ShowMessageById(kStringResetAllShortcuts, kMessageOkCancel) != kAnswerYes)
        return;
    // This resets the keys of the whole table, not only those of the selected command.
    table_->Reset();
    OnSelChangeCommand();
    FillCurrentKeys();
    changed_ = 1;
}

// Without a change neither the frame nor the file is touched, and the result is true.
bool CKeyboardPropertyPage::Apply(CMDIFrameWnd& frame) {
    if (!changed_)
        return true;
    // The keys take effect in the frame before the file is written. If saving fails, they stay in
    // force there, the user is told the path, and the result is false.
    table_->Apply(frame);
    const std::string path = ShortcutFilePath();
    if (table_->Save(path))
        return true;
    ShowMessage(FormatString1(kMessageUnableToWrite, path.c_str()), kMessageExclamation);
    return false;
}
