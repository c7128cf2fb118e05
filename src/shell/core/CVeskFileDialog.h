// The program's file dialog: the toolkit's own (not the desktop's), with the filter entries of
// the program's filter text, and, when the user picks another file type, the typed name taking
// that type's extension.
#pragma once

#include "framework/FileFilters.h"

#include <QFileDialog>

#include <string>
#include <vector>

class CVeskFileDialog : public QFileDialog {
public:
    // `filter` is the program's "Text|*.ext|...||"; entries are listed in its order.
    CVeskFileDialog(QWidget* parent, const QString& title, const std::string& filter);

    // The entry (from 1) shown and the one chosen.
    void SelectFilterIndex(int index);
    int SelectedFilterIndex() const;
    // The text of the file-name box.
    QString TypedName() const;

    // The user picked another file type: a typed name gets the extension that the type's text
    // names ("Project Files (*.prj)" gives ".prj"), its own cut at the last ".". A type that
    // names no one concrete extension ("All Files (*.*)") leaves the name as it is.
    void OnTypeChange();

    // A name typed without an extension takes the chosen type's, not the type first shown. A
    // save dialog that wants the file's folder to exist asks before it takes a name in a folder
    // that does not: No leaves the dialog open.
    void accept() override;
    void SetFolderMustExist(bool must) { folderMustExist_ = must; }

private:
    std::vector<FileFilterEntry> entries_;
    QStringList lines_;
    bool folderMustExist_ = false;
};

// The extension that a file type's text names: what follows its first "*", at most four
// characters of it, when that is one concrete extension (a "." and letters or digits); empty
// for "*.*", a list of patterns, or a text without "*".
std::string TypeTextExtension(const std::string& typeText);
