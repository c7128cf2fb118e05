// The Appearance page.
#include "shell/prefs/CAppearancePropertyPage.h"

#include "app/ColorScheme.h"
#include "foundation/FileAccess.h"
#include "foundation/ProfileHelpers.h"
#include "foundation/StringDialog.h"
#include "foundation/StringMessages.h"
#include "framework/DataExchange.h"
#include "framework/DialogControls.h"
#include "platform/ids/ShellStringIds.h"
#include "platform/ids/StringIds.h"
#include "shell/prefs/CustomizeMessages.h"

#include <QComboBox>

#include <cstdlib>
#include <strings.h>

namespace {

// Edits a private copy of the colour scheme and writes it to the shared table and the profile only
// when ApplyToSchemeTable is called. LoadFromSchemeTable has to fill the copy before the dialog
// opens, since the controls are set from it. The handlers change the copy in place and redraw the
// preview, which points at the same array. A change of size or colour also clears the scheme
// combo, because the copy then no longer equals a named scheme. Saving and deleting schemes act on
// files at once, whether or not the page is applied later.
constexpr int kTemplateAppearance = 137;
constexpr int kLargestNameLength = 255;

// Set while the page itself writes into edit 1005, so that the change is not taken as the user's.
bool pageWritesSize = false;

} // namespace

CAppearancePropertyPage::CAppearancePropertyPage() : CPropertyPage(kTemplateAppearance) {
    // The preview keeps this pointer, so edits to items_ need only a redraw, not another SetItems.
    preview_.SetItems(items_);
    OnNotify(kControlSchemeItems, kNotifySelectionChange, [this] { OnSelChangeItem(); });
    OnNotify(kControlSchemes, kNotifySelectionChange, [this] { OnSelChangeScheme(); });
    OnNotify(kControlColorWell, kNotifyWellColor, [this] { OnColorChanged(); });
    OnNotify(kControlSize, kNotifyTextChange, [this] { OnChangeSize(); });
    OnCommand(kControlSaveScheme, [this] { OnSaveScheme(); });
    OnCommand(kControlDeleteScheme, [this] { OnDeleteScheme(); });
}

void CAppearancePropertyPage::LoadFromSchemeTable() {
    const SchemeItem* table = SchemeItemTable();
    for (int i = 0; i < kSchemeItemCount; ++i)
        items_[i] = table[i];
}

void CAppearancePropertyPage::ApplyToSchemeTable() {
    // The name stored is the one taken from the combo by the last data exchange, not the combo's
    // present text.
    StoreSchemeInProfile(schemeName_, items_);
    SchemeItem* table = SchemeItemTable();
    for (int i = 0; i < kSchemeItemCount; ++i)
        table[i] = items_[i];
}

void CAppearancePropertyPage::DoDataExchange(CDataExchange& exchange) {
    // size_ serves only the exchange and its range check; the item itself gets its size in
    // OnChangeSize.
    DDX_Text(exchange, kControlSize, size_);
    DDV_MinMaxInt(exchange, size_, 0, kSchemeLargestSize);
    DDX_CBString(exchange, kControlSchemes, schemeName_);
    DDV_MaxChars(exchange, schemeName_, kLargestNameLength);
}

bool CAppearancePropertyPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (auto* button = dynamic_cast<OwnerDrawButton*>(GetDlgItem(kControlPreview)))
        preview_.Attach(*button);
    SetWellColor(kControlColorWell, items_[0].colour);
    SetSpinRange(kControlSizeUpDown, 1, kSchemeLargestSize);

    ResetContent(kControlSchemeItems);
    // Row i of this combo stands for items_[i], and SelectedItem relies on that, so the rows must
    // keep the table's order.
    for (int i = 0; i < kSchemeItemCount; ++i)
        AddString(kControlSchemeItems, SchemeItemTable()[i].name.CStr());

    ResetContent(kControlSchemes);
    for (const std::string& title : ListColorSchemes())
        AddString(kControlSchemes, title);
    // The stored scheme is the entry of that very name: a prefix match would take "Darker" for
    // "Dark" and store the wrong scheme on OK.
    String stored;
    ProfileReadString(stored, "Scheme", "Scheme Name", " ");
    const std::string storedTitle = SchemeTitle(stored.CStr());
    // The comparison ignores case. If no entry has the stored title, match stays -1 and the combo
    // opens without a selection.
    int match = -1;
    for (int i = 0; i < GetCount(kControlSchemes) && match < 0; ++i)
        if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kControlSchemes));
            combo && strcasecmp(combo->itemText(i).toStdString().c_str(), storedTitle.c_str()) == 0)
            match = i;
    SetCurSel(kControlSchemes, match);

    SetCurSel(kControlSchemeItems, 0);
    // Called directly so that the colour well, the size and the enabled state fit the first item
    // from the start.
    OnSelChangeItem();
    return true;
}

SchemeItem* CAppearancePropertyPage::SelectedItem() {
    const int index = GetCurSel(kControlSchemeItems);
    return index >= 0 && index < kSchemeItemCount ? &items_[index] : nullptr;
}

void CAppearancePropertyPage::ShowSelectedSize() {
    const SchemeItem* item = SelectedItem();
    if (!item)
        return;
    // Without the flag this write would come back through OnChangeSize and clear the selection of
    // a scheme that has just been loaded. The flag has to be set before the text and cleared after
    // it.
    pageWritesSize = true;
    SetControlText(kControlSize, std::to_string(item->size));
    pageWritesSize = false;
}

void CAppearancePropertyPage::OnSelChangeItem() {
    const SchemeItem* item = SelectedItem();
    if (!item)
        return;
    SetWellColor(kControlColorWell, item->colour);
    ShowSelectedSize();
    // The label, edit and spin control are switched together, so an item without an editable size
    // offers no way to change it.
    const bool editable = item->sizeEditable != 0;
    for (int id : {kControlSizeLabel, kControlSize, kControlSizeUpDown})
        EnableItem(id, editable);
}

// Clearing the combo affects only the selection; the working copy keeps its edits.
void CAppearancePropertyPage::SchemeNoLongerMatches() {
    RedrawItem(kControlPreview);
    SetCurSel(kControlSchemes, -1);
}

void CAppearancePropertyPage::OnChangeSize() {
    if (pageWritesSize)
        return;
    // atoi gives 0 for an empty edit, so clearing the text while typing sets the size to 0 until a
    // digit follows.
    if (SchemeItem* item = SelectedItem())
        item->size = static_cast<std::int16_t>(std::atoi(GetItemText(kControlSize).c_str()));
    SchemeNoLongerMatches();
}

void CAppearancePropertyPage::OnColorChanged() {
    if (SchemeItem* item = SelectedItem())
        item->colour = GetWellColor(kControlColorWell);
    SchemeNoLongerMatches();
}

void CAppearancePropertyPage::OnSelChangeScheme() {
    const std::string name = GetItemText(kControlSchemes);
    // The file's items replace the working copy in place, so the well, the size and the preview
    // are refreshed afterwards. The combo keeps its selection here, since the copy now comes from
    // that scheme.
    LoadColorScheme(name.c_str(), items_);
    if (const SchemeItem* item = SelectedItem())
        SetWellColor(kControlColorWell, item->colour);
    ShowSelectedSize();
    RedrawItem(kControlPreview);
}

void CAppearancePropertyPage::OnSaveScheme() {
    // The question starts with the selected scheme's name, or with an empty one when the edits
    // have cleared the selection.
    String name(GetCurSel(kControlSchemes) >= 0 ? GetItemText(kControlSchemes).c_str() : "");
    if (!AskString(kStringSaveSchemeAs, name, kStringAppTitle))
        return;
    const std::string text(name.CStr());
    // The name is checked before a file path is made from it; a refused name leaves the files and
    // the combo untouched.
    if (!IsValidSchemeName(text)) {
        ShowMessage(FormatString1(kMessageInvalidSchemeName, name), kMessageExclamation);
        return;
    }
    if (!SaveColorScheme(text, items_)) {
        ShowMessage(FormatString1(kMessageUnableToWrite, SchemeFilePath(text).c_str()),
                    kMessageExclamation);
        return;
    }
    const std::string title = SchemeTitle(text);
    int entry = -1;
    auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kControlSchemes));
    // An entry with the same title in any case is reused: saving as "dark" when "Dark" is listed
    // selects that entry and adds no second one.
    for (int i = 0; combo && i < combo->count() && entry < 0; ++i)
        if (strcasecmp(combo->itemText(i).toStdString().c_str(), title.c_str()) == 0)
            entry = i;
    if (entry < 0)
        entry = AddString(kControlSchemes, title);
    SetCurSel(kControlSchemes, entry);
}

void CAppearancePropertyPage::OnDeleteScheme() {
    // The row and the name are read before the question is asked, and both are used for the
    // deletion after it.
    const int selected = GetCurSel(kControlSchemes);
    const std::string name = selected >= 0 ? GetItemText(kControlSchemes) : std::string();
    const String question = String::Concat(String::Concat("Delete [", name.c_str()), "] scheme?");
    if (ShowMessage(question, kMessageYesNo) != kAnswerYes)
        return;
    // Without a selection there is no file to delete.
    if (selected < 0 || !IsValidSchemeName(name))
        return;
    DeleteFileByName(SchemeFilePath(name).c_str());
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItem(kControlSchemes)))
        combo->removeItem(selected);
    // Qt may move the selection to a neighbour when the current entry is removed. Clearing it
    // avoids showing a scheme that was not loaded; the working copy keeps its items.
    SetCurSel(kControlSchemes, -1);
}
