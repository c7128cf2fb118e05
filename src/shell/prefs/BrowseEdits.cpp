// Browse buttons of edits.
#include "shell/prefs/BrowseEdits.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QStyle>

namespace {

// Gives a line edit a trailing button that opens a file or folder dialog and writes the accepted
// choice back into the edit. The two attach functions share the button and differ only in the
// dialog its trigger runs. Each dialog starts from the edit's current text, and a cancelled one
// leaves that text as it was.
const QString kProgramsFilter = QStringLiteral("Programs (*)");
const QString kAllFilesFilter = QStringLiteral("All files (*)");

// The edit is the action's parent, so the action is destroyed with it.
QAction* AddBrowseButton(QLineEdit& edit) {
    auto* action = new QAction(edit.style()->standardIcon(QStyle::SP_DirOpenIcon),
                               QStringLiteral("Browse"), &edit);
    edit.addAction(action, QLineEdit::TrailingPosition);
    return action;
}

void BrowseProgram(QLineEdit& edit) {
    QFileDialog dialog(&edit, QStringLiteral("Select Program"), edit.text());
    // The executable test below is made with QDir filters, which Qt's own dialog applies but a
    // native one may ignore.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({kProgramsFilter, kAllFilesFilter});
    // Both name filters have the pattern *, so names never tell them apart; the Executable flag
    // does.
    const auto showFiles = [&dialog](const QString& filter) {
        QDir::Filters shown = QDir::AllDirs | QDir::Files | QDir::NoDot;
        if (filter == kProgramsFilter)
            shown |= QDir::Executable;
        dialog.setFilter(shown);
    };
    // filterSelected reports only later choices, so the first filter has to be applied by hand.
    showFiles(kProgramsFilter);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, showFiles);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit.setText(dialog.selectedFiles().first());
}

void BrowseFolder(QLineEdit& edit) {
    const QString folder = QFileDialog::getExistingDirectory(
        &edit, QStringLiteral("Select Initial Directory"), edit.text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    if (!folder.isEmpty())
        edit.setText(folder);
}

} // namespace

void AttachBrowseFileEdit(QLineEdit& edit) {
    // The edit is also the connection's context object, so the captured reference is not used
    // after the edit is gone.
    QObject::connect(AddBrowseButton(edit), &QAction::triggered, &edit,
                     [&edit] { BrowseProgram(edit); });
}

void AttachBrowseDirEdit(QLineEdit& edit) {
    QObject::connect(AddBrowseButton(edit), &QAction::triggered, &edit,
                     [&edit] { BrowseFolder(edit); });
}
