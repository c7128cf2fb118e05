// The Keyboard page of the Customize sheet: the program's commands, the keys bound to the one
// selected, and the buttons that bind a new key, remove one or go back to the default keys. It
// edits the sheet's copy of the shortcut table; Apply after OK saves and applies a changed one.
#pragma once

#include "framework/CPropertySheet.h"

#include <cstdint>

class CMDIFrameWnd;
class SECCommandList;
class SECShortcutTable;

// Controls of template 139.
constexpr int kControlCommands = 20553;
constexpr int kControlDescription = 20551;
constexpr int kControlCurrentKeys = 20550;
constexpr int kControlCreateShortcut = 20548;
constexpr int kControlRemoveKey = 20549;
constexpr int kControlResetAll = 20552;

class CKeyboardPropertyPage : public CPropertyPage {
public:
    CKeyboardPropertyPage(SECCommandList* commands, SECShortcutTable* table);

    // After the sheet's OK: a changed table is saved to the shortcut file and becomes the
    // frame's accelerators. False when the file could not be written (the user was told; the
    // keys still apply for this run).
    bool Apply(CMDIFrameWnd& frame);
    bool IsChanged() const { return changed_ != 0; }

    // The selected command's description and current keys.
    void OnSelChangeCommand();
    void FillCurrentKeys();
    void OnRemove();
    void OnCreateShortcut();
    void OnResetAll();

protected:
    bool OnInitDialog() override;

private:
    // The command id of the selected entry, or 0.
    int SelectedCommand();

    SECCommandList* commands_;
    SECShortcutTable* table_;
    std::int32_t changed_ = 0;
    // The table index of each entry of the current keys.
    std::vector<int> keyEntries_;
};
