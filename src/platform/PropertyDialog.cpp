// Number texts of the panel's controls, the headless recorder and the installed panel.
#include "platform/PropertyDialog.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace {

constexpr std::size_t kItemTextLimit = 255;

PropertyDialogHost* installedDialog = nullptr;

// The characters that isspace accepts in the C locale, spelled out so that the process locale has
// no say.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

namespace {

// The number at the start of the text, as ParseItemNumber reads it; false when there is none.
bool ReadItemNumber(const std::string& text, double& result) {
    // The cut comes before the blanks are skipped, so they count towards the limit: 250 blanks and
    // then "1234567" read as 12345.
    const std::string limited = text.substr(0, kItemTextLimit);
    const char* at = limited.data();
    const char* end = at + limited.size();
    while (at < end && IsBlank(*at))
        ++at;
    bool negative = false;
    // The sign is taken by hand because std::from_chars accepts no leading plus. The digit test
    // below then also turns away a second sign, as in "+-5", and a sign with nothing after it.
    if (at < end && (*at == '+' || *at == '-')) {
        negative = *at == '-';
        ++at;
    }
    // Only digits and a point may start a number: the C library's infinity and NaN spellings
    // would put values into objects that nothing can draw or save.
    if (at == end || !((*at >= '0' && *at <= '9') || *at == '.'))
        return false;
    double value = 0.0;
    // Reading stops at the first character that does not fit, and what follows is ignored:
    // "12.5cm" gives 12.5. A lone "." passes the test above but fails here, and "1e999" fails as
    // out of range.
    const std::from_chars_result read = std::from_chars(at, end, value, std::chars_format::general);
    if (read.ec != std::errc() || !std::isfinite(value))
        return false;
    // Written only on success; a caller's value is untouched when the text holds no number.
    result = negative ? -value : value;
    return true;
}

} // namespace

// The 0 returned for "abc" looks the same as the one for "0"; IsItemNumber tells them apart.
double ParseItemNumber(const std::string& text) {
    double value = 0.0;
    return ReadItemNumber(text, value) ? value : 0.0;
}

bool IsItemNumber(const std::string& text) {
    double value = 0.0;
    return ReadItemNumber(text, value);
}

std::string FormatItemFloat(float value) {
    // Fixed notation writes out every digit: the largest float takes 39 digits, and a sign, the
    // point and two decimals make 43 characters, so 64 are enough.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                      std::chars_format::fixed, 2);
    if (result.ec != std::errc())
        return "0.00";
    return std::string(text, result.ptr);
}

std::string FormatItemInt(int value) {
    return std::to_string(value);
}

// Goes through SetItemText, as SetItemInt does, so that the rule for the focused edit is kept in
// one place.
void PropertyDialogRecorder::SetItemFloat(int id, float value) {
    SetItemText(id, FormatItemFloat(value));
}

void PropertyDialogRecorder::SetItemInt(int id, int value) {
    SetItemText(id, FormatItemInt(value));
}

void PropertyDialogRecorder::SetItemText(int id, const std::string& text) {
    // focusedEdit_ is 0 when no edit has the focus, so without the second test a text for control
    // 0 would be dropped then. A skipped write creates no record either.
    if (id != focusedEdit_ || id == 0)
        controls_[id].text = text;
}

void PropertyDialogRecorder::GetItemFloat(int id, float& result) {
    const Control* control = Read(id);
    result = control ? static_cast<float>(ParseItemNumber(control->text)) : 0.0f;
    // A number can be finite as a double and still too large for a float, such as 1e300; this
    // second check turns the resulting infinity into 0.
    if (!std::isfinite(result))
        result = 0.0f;
}

std::string PropertyDialogRecorder::GetItemText(int id) {
    // Read looks the control up without creating it, so asking about an unknown id leaves Find
    // returning null for it.
    const Control* control = Read(id);
    return control ? control->text : std::string();
}

int PropertyDialogRecorder::IsDlgButtonChecked(int id) {
    const Control* control = Read(id);
    return control ? control->check : 0;
}

// Empties the three item lists together, since they share one index, and drops the selection that
// pointed into them. The control's text, check state and spin values stay.
void PropertyDialogRecorder::ResetContent(int id) {
    Control& control = controls_[id];
    control.items.clear();
    control.itemChecks.clear();
    control.itemData.clear();
    control.selection = -1;
}

int PropertyDialogRecorder::AddString(int id, const std::string& text) {
    // Each list grows by one, so that an item's check and data exist from the start, both 0. The
    // first item added gets index 0.
    Control& control = controls_[id];
    control.items.push_back(text);
    control.itemChecks.push_back(0);
    control.itemData.push_back(0);
    return static_cast<int>(control.items.size()) - 1;
}

int PropertyDialogRecorder::GetCount(int id) {
    const Control* control = Read(id);
    return control ? static_cast<int>(control->items.size()) : 0;
}

void PropertyDialogRecorder::SetCurSel(int id, int index) {
    Control& control = controls_[id];
    // With three items, index 2 is kept while 3 or -5 clears the selection; in an empty list each
    // index does.
    control.selection = index >= 0 && index < static_cast<int>(control.items.size()) ? index : -1;
}

int PropertyDialogRecorder::GetCurSel(int id) {
    const Control* control = Read(id);
    return control ? control->selection : -1;
}

void PropertyDialogRecorder::SetItemCheck(int id, int index, int state) {
    // Indexing creates the control's record even when the item index is then rejected.
    Control& control = controls_[id];
    if (index >= 0 && index < static_cast<int>(control.itemChecks.size()))
        control.itemChecks[static_cast<std::size_t>(index)] = state;
}

int PropertyDialogRecorder::GetItemCheck(int id, int index) {
    const Control* control = Read(id);
    if (!control || index < 0 || index >= static_cast<int>(control->itemChecks.size()))
        return 0;
    return control->itemChecks[static_cast<std::size_t>(index)];
}

void PropertyDialogRecorder::SetItemData(int id, int index, std::uintptr_t data) {
    Control& control = controls_[id];
    if (index >= 0 && index < static_cast<int>(control.itemData.size()))
        control.itemData[static_cast<std::size_t>(index)] = data;
}

std::uintptr_t PropertyDialogRecorder::GetItemData(int id, int index) {
    const Control* control = Read(id);
    if (!control || index < 0 || index >= static_cast<int>(control->itemData.size()))
        return 0;
    return control->itemData[static_cast<std::size_t>(index)];
}

void PropertyDialogRecorder::SetSpinRange(int id, int lowest, int highest) {
    // Only records the range; the position is neither checked against it nor moved into it.
    Control& control = controls_[id];
    control.spinLowest = lowest;
    control.spinHighest = highest;
}

int PropertyDialogRecorder::GetSpinPos(int id) {
    const Control* control = Read(id);
    return control ? control->spinPosition : 0;
}

std::uint32_t PropertyDialogRecorder::GetWellColor(int id) {
    const Control* control = Read(id);
    return control ? control->colour : 0;
}

// The pointer leads into the map's own node, so it stays valid while further controls are added,
// until Clear.
const PropertyDialogRecorder::Control* PropertyDialogRecorder::Find(int id) const {
    const auto found = controls_.find(id);
    return found == controls_.end() ? nullptr : &found->second;
}

void PropertyDialogRecorder::Clear() {
    controls_.clear();
    focusedEdit_ = 0;
    shownPage_ = 0;
    repaints_ = 0;
}

PropertyDialogRecorder& HeadlessPropertyDialog() {
    static PropertyDialogRecorder recorder;
    return recorder;
}

PropertyDialogHost& GetPropertyDialog() {
    // Chosen anew on each call, so an installed panel takes effect from the next call; what the
    // recorder already holds is not carried over.
    return installedDialog ? *installedDialog : HeadlessPropertyDialog();
}

void InstallPropertyDialog(PropertyDialogHost* dialog) {
    installedDialog = dialog;
}
