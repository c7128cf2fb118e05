// The property panel's controls as object code reads and writes them, by control id, without
// the toolkit: texts and numbers, enabled and shown states, check states, list and combo items,
// spin ranges and colour wells. The desktop application installs its panel; headless, a
// recorder keeps what was set so that tests can read it back.
#pragma once

#include "platform/DrawingTarget.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// An owner-drawn control asks its object to draw it: where and in which state.
struct OwnerDrawItem {
    static constexpr int kSelected = 0x1; // pressed
    static constexpr int kDisabled = 0x4;
    static constexpr int kFocus = 0x10;

    int controlId = 0;
    int state = 0;
    DrawRect rect; // the control's client rectangle
    DrawingTarget* target = nullptr;
};

// Control notification codes that reach an object's HandleCommand.
constexpr int kNotifyClicked = 0;
constexpr int kNotifySelectionChange = 1;
constexpr int kNotifyDoubleClick = 2;
constexpr int kNotifyCheckChange = 40;
constexpr int kNotifySetFocus = 0x100;
constexpr int kNotifyKillFocus = 0x200;
constexpr int kNotifyTextChange = 0x300;
// A colour well's colour was chosen.
constexpr int kNotifyWellColor = 1125;

// A control's text as the C library reads a number: leading blanks, then the longest number
// at the start of at most 255 characters, in the C locale. 0 for a text that does not start with
// a number, and for one that is not finite ("inf", "nan", "1e999").
double ParseItemNumber(const std::string& text);
// Whether the text starts with a number that ParseItemNumber reads.
bool IsItemNumber(const std::string& text);
// "%.2f" and "%d" in the C locale, whatever the process locale is.
std::string FormatItemFloat(float value);
std::string FormatItemInt(int value);

class PropertyDialogHost {
public:
    virtual ~PropertyDialogHost() = default;

    // The setters leave alone the edit the user is typing in.
    virtual void SetItemFloat(int id, float value) = 0;
    virtual void SetItemInt(int id, int value) = 0;
    virtual void SetItemText(int id, const std::string& text) = 0;
    // A file path shortened from the front to fit the control: its leading folders give way to
    // "..." first, its file name last. A panel without widths to measure shows it whole.
    virtual void SetItemPath(int id, const std::string& path) { SetItemText(id, path); }
    // The control's text read as ParseItemNumber reads it; 0 when there is no such control.
    virtual void GetItemFloat(int id, float& result) = 0;
    virtual std::string GetItemText(int id) = 0;
    virtual void EnableItem(int id, bool enable) = 0;
    virtual void ShowItem(int id, bool show) = 0;

    // Check boxes and radio buttons: 0 clear, 1 checked, 2 indeterminate.
    virtual void CheckDlgButton(int id, int state) = 0;
    virtual int IsDlgButtonChecked(int id) = 0;

    // List boxes, drop-down lists and check lists. Indices count from 0; -1 is no selection.
    virtual void ResetContent(int id) = 0;
    // The new item's index; -1 when the control holds no items.
    virtual int AddString(int id, const std::string& text) = 0;
    virtual int GetCount(int id) = 0;
    virtual void SetCurSel(int id, int index) = 0;
    virtual int GetCurSel(int id) = 0;
    // The check state of a check list's item (0, 1, 2).
    virtual void SetItemCheck(int id, int index, int state) = 0;
    virtual int GetItemCheck(int id, int index) = 0;
    // A value of the caller's that an item of a list or combo carries (an object's address);
    // 0 for an item that has none and for an index out of range.
    virtual void SetItemData(int id, int index, std::uintptr_t data) = 0;
    virtual std::uintptr_t GetItemData(int id, int index) = 0;

    // Up-down controls: the range and the position.
    virtual void SetSpinRange(int id, int lowest, int highest) = 0;
    virtual void SetSpinPos(int id, int position) = 0;
    virtual int GetSpinPos(int id) = 0;

    // Colour wells: 0x00BBGGRR, red in the low byte.
    virtual void SetWellColor(int id, std::uint32_t colour) = 0;
    virtual std::uint32_t GetWellColor(int id) = 0;

    // Owner-drawn controls draw again.
    virtual void RedrawItem(int id) = 0;
    // A button shows the program's icon `iconId` instead of its text; a panel without icons
    // ignores it.
    virtual void SetItemIcon(int id, int iconId) { (void)id, (void)iconId; }
    // The text shown while the mouse rests on the control, disabled or not; empty shows none.
    virtual void SetItemTip(int id, const std::string& tip) = 0;

    // The dialog id of the page the panel shows; 0 when it shows none.
    virtual int ShownPageId() = 0;
    // The panel paints itself again at once.
    virtual void RepaintNow() = 0;
};

// Keeps what object code set, control by control; nothing shows. The setters skip the edit
// named by SetFocusedEdit as the panel skips the one the user types in.
class PropertyDialogRecorder : public PropertyDialogHost {
public:
    struct Control {
        std::string text;
        bool enabled = true;
        bool visible = true;
        int check = 0;
        std::vector<std::string> items;
        std::vector<int> itemChecks;
        std::vector<std::uintptr_t> itemData;
        int selection = -1;
        int spinLowest = 0, spinHighest = 100, spinPosition = 0;
        std::uint32_t colour = 0;
        int redraws = 0;
        int icon = 0;
        std::string tip;
    };

    void SetItemFloat(int id, float value) override;
    void SetItemInt(int id, int value) override;
    void SetItemText(int id, const std::string& text) override;
    void GetItemFloat(int id, float& result) override;
    std::string GetItemText(int id) override;
    void EnableItem(int id, bool enable) override { controls_[id].enabled = enable; }
    void ShowItem(int id, bool show) override { controls_[id].visible = show; }
    void CheckDlgButton(int id, int state) override { controls_[id].check = state; }
    int IsDlgButtonChecked(int id) override;
    void ResetContent(int id) override;
    int AddString(int id, const std::string& text) override;
    int GetCount(int id) override;
    void SetCurSel(int id, int index) override;
    int GetCurSel(int id) override;
    void SetItemCheck(int id, int index, int state) override;
    int GetItemCheck(int id, int index) override;
    void SetItemData(int id, int index, std::uintptr_t data) override;
    std::uintptr_t GetItemData(int id, int index) override;
    void SetSpinRange(int id, int lowest, int highest) override;
    void SetSpinPos(int id, int position) override { controls_[id].spinPosition = position; }
    int GetSpinPos(int id) override;
    void SetWellColor(int id, std::uint32_t colour) override { controls_[id].colour = colour; }
    std::uint32_t GetWellColor(int id) override;
    void RedrawItem(int id) override { ++controls_[id].redraws; }
    void SetItemIcon(int id, int iconId) override { controls_[id].icon = iconId; }
    void SetItemTip(int id, const std::string& tip) override { controls_[id].tip = tip; }
    int ShownPageId() override { return shownPage_; }
    void RepaintNow() override { ++repaints_; }
    // The page a test has the panel show.
    void SetShownPageId(int id) { shownPage_ = id; }
    int Repaints() const { return repaints_; }

    // The edit the setters leave alone; 0 for none.
    void SetFocusedEdit(int id) { focusedEdit_ = id; }
    // The control as set so far; null when nothing was set on it.
    const Control* Find(int id) const;
    void Clear();

private:
    const Control* Read(int id) const { return Find(id); }

    std::map<int, Control> controls_;
    int focusedEdit_ = 0;
    int shownPage_ = 0;
    int repaints_ = 0;
};

// The panel that object code fills; a recorder until the application installs its panel.
PropertyDialogHost& GetPropertyDialog();
// Installs `dialog` (not owned; must outlive its use). Null restores the recorder.
void InstallPropertyDialog(PropertyDialogHost* dialog);
// The built-in recorder, for tests.
PropertyDialogRecorder& HeadlessPropertyDialog();
