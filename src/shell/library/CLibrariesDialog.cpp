// The Libraries dialog.
#include "shell/library/CLibrariesDialog.h"

#include "app/LibraryProfile.h"
#include "foundation/FileAccess.h"
#include "foundation/StringMessages.h"
#include "platform/HostServices.h"
#include "platform/PropertyDialog.h"
#include "platform/UserMessages.h"
#include "platform/ids/ShellStringIds.h"
#include "shell/library/CLibraryBar.h"
#include "shell/library/CLibraryTab.h"
#include "shell/library/CLibraryWnd.h"

#include <QListWidget>
#include <QTimer>

#include <algorithm>

namespace {

// Shows the libraries in an editable list and applies each change to the library bar at once.
// Every row filled in at the start carries a pointer to its CLibraryWnd, and the methods go
// through that pointer because rows and tabs need not be in the same order. The windows themselves
// are kept in the bar's LibraryWindows, which this code adds to and deletes from. Closing by OK or
// by Cancel takes the same path: the list is written out and then the stored tab and view mode are
// applied.
constexpr int kIconModelDocument = 107;

const DialogTemplate& LibrariesDialogTemplate() {
    static const DialogTemplate dialog = {
        kLibrariesDialog,
        "Libraries",
        220,
        132,
        {{ControlKind::ListBox, kLibrariesList, "", 7, 22, 206, 84, 0},
         {ControlKind::PushButton, kIdOk, "Close", 163, 111, 50, 14, ControlStyle::Default}}};
    return dialog;
}

} // namespace

const DialogTemplate* FindLibraryDialogResource(int id) {
    return id == kLibrariesDialog ? &LibrariesDialogTemplate() : nullptr;
}

CLibrariesDialog::CLibrariesDialog(CLibraryBar& bar)
    : CDialog(kLibrariesDialog, &bar), bar_(bar), editor_(*this) {}

QListWidget* CLibrariesDialog::GetList() const {
    return qobject_cast<QListWidget*>(GetDlgItem(kLibrariesList));
}

// Turns a row into its window through the pointer kept as a number in the user data. The result is
// null when there is no list, when the index is out of range, such as -1 for no current row, or
// when the row holds no pointer.
CLibraryWnd* CLibrariesDialog::WindowOfEntry(int index) const {
    QListWidgetItem* item = GetList() ? GetList()->item(index) : nullptr;
    return item ? reinterpret_cast<CLibraryWnd*>(item->data(Qt::UserRole).value<quintptr>())
                : nullptr;
}

bool CLibrariesDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    QListWidget* list = GetList();
    for (CLibraryWnd* window : bar_.LibraryWindows()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(window->fileName.CStr()), list);
        // List items are not editable by default in Qt, so the flag is added to let the name be
        // changed in place.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The row only refers to the window and does not own it; deleting the row leaves the
        // window alive.
        item->setData(Qt::UserRole,
                      QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(window)));
    }
    editor_.Initialize(list, "&Libraries:");
    editor_.SetBrowseSettings(LoadStringText(kStringOpenLibrary),
                              LoadStringText(kStringLibraryFilter),
                              LoadStringText(kStringLibraryExtension));
    return true;
}

bool CLibrariesDialog::OnControlNotify(int id, int code) {
    if (id == kLibrariesList && code == kNotifySelectionChange) {
        OnSelChangeLibraries();
        return true;
    }
    return CDialog::OnControlNotify(id, code);
}

void CLibrariesDialog::OnSelChangeLibraries() {
    // The tab of the entry's own window: entries and tabs part order after moves, and a
    // library whose file was missing has an entry but no tab.
    const int tab = bar_.GetTabWindow().FindTab(WindowOfEntry(GetList()->currentRow()));
    if (tab >= 0)
        bar_.GetTabWindow().ScrollToTab(tab);
}

// Adds a window and its tab before any file is chosen; the name is set later by ApplyLibraryName.
// The window's list is created before the tab is added. The caller gets the pointer, but
// LibraryWindows holds it too, so it must be deleted through DeleteLibraryWindow.
CLibraryWnd* CLibrariesDialog::NewLibraryWindow() {
    CLibraryTab& tabs = bar_.GetTabWindow();
    auto* window = new CLibraryWnd(&tabs);
    bar_.LibraryWindows().push_back(window);
    window->fileName = "";
    window->description = String("").GetFileTitle();
    window->defaultIcon = kIconModelDocument;
    window->CreateList(&tabs, 0);
    tabs.AddTab(window, window->description.CStr());
    return window;
}

// The tab goes first, while the window still exists, and then the window. The row is not removed
// here and its pointer is no longer valid afterwards, so it must not be used to reach the window
// again.
void CLibrariesDialog::RemoveSelectedLibrary() {
    CLibraryWnd* window = WindowOfEntry(GetList()->currentRow());
    if (!window)
        return;
    if (window->IsCreated()) {
        const int tab = bar_.GetTabWindow().FindTab(window);
        if (tab >= 0)
            bar_.GetTabWindow().RemoveTab(tab);
    }
    DeleteLibraryWindow(window);
}

void CLibrariesDialog::DeleteLibraryWindow(CLibraryWnd* window) {
    std::vector<CLibraryWnd*>& windows = bar_.LibraryWindows();
    // The pointer leaves the list before the window is deleted, so the bar never holds one to a
    // deleted window.
    windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    delete window;
}

void CLibrariesDialog::ApplyLibraryName() {
    QListWidget* list = GetList();
    const int selected = list->currentRow();
    CLibraryWnd* window = WindowOfEntry(selected);
    if (!window)
        return;
    String path(list->item(selected)->text().toUtf8().constData());
    // A name typed without an extension gets the library one after a dot; any extension that was
    // typed is kept.
    if (path.GetExtension().IsEmpty()) {
        path = path.WithoutExtension();
        path.Append(".");
        path.Append(LoadStringText(kStringLibraryExtension).c_str());
    }
    // Set before the file is looked for, because SaveLibraryFile takes no path and has to find the
    // name in the window. The name and the tab's label therefore stay changed even if the user
    // declines to create the file.
    window->fileName = path;
    window->description = path.GetFileTitle();
    const int tab = bar_.GetTabWindow().FindTab(window);
    if (tab >= 0)
        bar_.GetTabWindow().SetTabLabel(tab, window->description.CStr());
    if (FileExists(path)) {
        ReadLibraryFile(*window);
        return;
    }
    const String question = FormatString1(LoadStringText(kStringCreateLibrary).c_str(), path);
    if (ShowMessage(question, kMessageYesNo) == 1) {
        window->SaveLibraryFile();
        return;
    }
    // The entry goes back to editing once the edit that just ended is gone.
    QTimer::singleShot(0, this, [this, selected] { editor_.StartEditing(selected); });
}

void CLibrariesDialog::OnOK() {
    // Has to run before EndDialog, since it still reads the list control.
    OnDestroy();
    EndDialog(kIdOk);
}

// Cancel stores the list just as OK does and differs only in the result: the changes were applied
// as they were made, and there is nothing to take back.
void CLibrariesDialog::OnCancel() {
    OnDestroy();
    EndDialog(kIdCancel);
}

void CLibrariesDialog::OnDestroy() {
    // Comes first so that an edit still open is ended before the names are written.
    editor_.FinishEditing();
    QListWidget* list = GetList();
    const int count = list->count();
    WriteLibraryCount(count);
    // Stored names are numbered from 1, so row 0 is written as 1. A row without a window still
    // counts but writes no name.
    for (int index = 0; index < count; ++index)
        if (CLibraryWnd* window = WindowOfEntry(index))
            WriteLibraryFileName(index + 1, window->fileName);
    CLibraryTab& tabs = bar_.GetTabWindow();
    const int selected = ReadSelectedLibrary();
    // The stored index may be beyond the tabs left after removals; it is then ignored and the
    // active tab stays.
    if (selected >= 0 && selected < tabs.GetTabCount())
        tabs.ActivateTab(selected);
    bar_.ApplyStoredViewMode();
}
