// The Libraries dialog (template 235): the list of library files that the Libraries bar shows,
// edited in place. It works on the live bar: windows and tabs are made, relabelled and removed
// as the user edits, and the profile's list is written when the dialog closes.
#pragma once

#include "framework/CDialog.h"
#include "shell/library/CVeskListBoxFileEditor.h"

class CLibraryBar;
class CLibraryWnd;

constexpr int kLibrariesDialog = 235;
constexpr int kLibrariesList = 1236;

class CLibrariesDialog : public CDialog {
public:
    explicit CLibrariesDialog(CLibraryBar& bar);

    // A new window with an empty name, its list and a tab; the icon 107 first in its images.
    CLibraryWnd* NewLibraryWindow();
    // The selected entry's window loses its tab and goes.
    void RemoveSelectedLibrary();
    // Unlinks the window from the bar and deletes it; the library file stays.
    void DeleteLibraryWindow(CLibraryWnd* window);
    // The selected entry's text becomes its window's library file, read when it exists, made
    // when the user agrees.
    void ApplyLibraryName();

    CVeskListBoxFileEditor& GetEditor() { return editor_; }
    QListWidget* GetList() const;
    // The window an entry of the list stands for.
    CLibraryWnd* WindowOfEntry(int index) const;

protected:
    bool OnInitDialog() override;
    bool OnControlNotify(int id, int code) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void OnSelChangeLibraries();
    // Writes the profile's list and brings the bar up to date; both ways of closing end here.
    void OnDestroy();

    CLibraryBar& bar_;
    CVeskListBoxFileEditor editor_;
};

// The dialog's template.
const DialogTemplate* FindLibraryDialogResource(int id);
