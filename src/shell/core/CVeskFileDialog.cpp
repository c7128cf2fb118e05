// The program's file dialog and its type change.
#include "shell/core/CVeskFileDialog.h"

#include "foundation/String.h"
#include "foundation/StringMessages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>

#include <cctype>

namespace {

constexpr const char* kMakeFolder = "The folder %1 does not exist.\nDo you want to create it?";

QString FromFilterText(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

} // namespace

std::string TypeTextExtension(const std::string& typeText) {
    const std::size_t star = typeText.find('*');
    if (star == std::string::npos)
        return {};
    // What the type names after its "*", to the end of its pattern: ".*" of "All Files (*.*)"
    // or ".tga;" of a list name no single extension to give the name.
    std::size_t end = star + 1;
    while (end < typeText.size() && typeText[end] != ')' && typeText[end] != ' ')
        ++end;
    const std::string named = typeText.substr(star + 1, end - star - 1);
    if (named.size() < 2 || named[0] != '.')
        return {};
    for (std::size_t at = 1; at < named.size(); ++at)
        if (!std::isalnum(static_cast<unsigned char>(named[at])))
            return {};
    return named.substr(0, 4);
}

CVeskFileDialog::CVeskFileDialog(QWidget* parent, const QString& title, const std::string& filter)
    : QFileDialog(parent, title), entries_(ParseFileFilter(filter)) {
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    for (const FileFilterEntry& entry : entries_)
        lines_ << FromFilterText(FileFilterLine(entry));
    if (!lines_.isEmpty())
        setNameFilters(lines_);
    connect(this, &QFileDialog::filterSelected, this, [this] { OnTypeChange(); });
}

void CVeskFileDialog::SelectFilterIndex(int index) {
    if (index >= 1 && index <= lines_.size())
        selectNameFilter(lines_[index - 1]);
}

int CVeskFileDialog::SelectedFilterIndex() const {
    // The type list shows the entries without their patterns, which selectedNameFilter then
    // answers too: the list's own position tells the entry.
    const auto* list = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    const int found = list ? list->currentIndex() : -1;
    return found < 0 || found >= lines_.size() ? 1 : found + 1;
}

QString CVeskFileDialog::TypedName() const {
    const auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return box ? box->text() : QString();
}

void CVeskFileDialog::OnTypeChange() {
    if (acceptMode() != QFileDialog::AcceptSave)
        return;
    const int index = SelectedFilterIndex();
    if (index < 1 || index > static_cast<int>(entries_.size()))
        return;
    const std::string extension = TypeTextExtension(entries_[index - 1].description);
    const QString typed = TypedName();
    if (extension.empty() || typed.isEmpty())
        return;
    const String name(typed.toLocal8Bit().constData());
    const String renamed = String::Concat(name.WithoutExtension(), String(extension.c_str()));
    if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        box->setText(QString::fromLocal8Bit(renamed.CStr()));
}

void CVeskFileDialog::accept() {
    const int index = SelectedFilterIndex();
    if (acceptMode() == QFileDialog::AcceptSave && !defaultSuffix().isEmpty() && index >= 1 &&
        index <= static_cast<int>(entries_.size())) {
        const std::string extension = TypeTextExtension(entries_[index - 1].description);
        if (!extension.empty())
            setDefaultSuffix(QString::fromLocal8Bit(extension.substr(1).c_str()));
    }
    // A typed name is taken in the folder shown, "pan/shot.avi" in folder pan as pan/pan; a
    // folder that is not there is made only when the user says so.
    const QStringList chosen = selectedFiles();
    if (folderMustExist_ && acceptMode() == QFileDialog::AcceptSave && !chosen.isEmpty()) {
        const QFileInfo file(chosen.first());
        const QString folder = file.absolutePath();
        if (!file.isDir() && !QFileInfo(folder).isDir()) {
            const String text =
                FormatString1(kMakeFolder, String(folder.toLocal8Bit().constData()));
            if (ShowMessage(text, kMessageYesNo) != kAnswerYes)
                return;
        }
    }
    QFileDialog::accept();
}
