// The program's file dialog and its type change.
#include "app/ui/core/CVeskFileDialog.h"

#include "foundation/String.h"

#include <QComboBox>
#include <QLineEdit>

#include <cctype>

namespace {

// Shows a file dialog whose filter entries are numbered from 1, and in save mode changes the typed
// name's extension when the user picks another type. The constructor parses the filter once into
// entries and into the lines shown, and both keep the same order so that one index serves both. A
// type change runs from the list's position to the entry, to the extension in its description, to
// the name field.
QString FromFilterText(const std::string& text) {
    return QString::fromLocal8Bit(text.c_str());
}

} // namespace

std::string TypeTextExtension(const std::string& typeText) {
    const std::size_t star = typeText.find('*');
    if (star == std::string::npos)
        return {};
    // Takes the dot and at most three characters after it: "(*.tga)" gives ".tga", "(*.ai)" gives
    // ".ai)".
    const std::string extension = typeText.substr(star + 1, 4);
    // ".*)" of "All Files (*.*)", or ".tg" of a list: no single extension to give the name.
    std::size_t letters = 1;
    while (letters < extension.size() &&
           std::isalnum(static_cast<unsigned char>(extension[letters])))
        ++letters;
    // A short extension must be closed by the bracket: ".ai)" yields ".ai", while ".tg;" is
    // refused because a list goes on.
    const bool ended = letters == extension.size() || extension[letters] == ')';
    if (extension.empty() || extension[0] != '.' || letters < 2 || !ended)
        return {};
    return extension.substr(0, letters);
}

CVeskFileDialog::CVeskFileDialog(QWidget* parent, const QString& title, const std::string& filter)
    : QFileDialog(parent, title), entries_(ParseFileFilter(filter)) {
    // The lookups of fileTypeCombo and fileNameEdit below need Qt's own dialog; a native one has
    // no such child widgets to read or change.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::HideNameFilterDetails);
    for (const FileFilterEntry& entry : entries_)
        lines_ << FromFilterText(FileFilterLine(entry));
    if (!lines_.isEmpty())
        setNameFilters(lines_);
    connect(this, &QFileDialog::filterSelected, this, [this] { OnTypeChange(); });
}

void CVeskFileDialog::SelectFilterIndex(int index) {
    // Counts from 1; an index outside the list leaves the selection alone.
    if (index >= 1 && index <= lines_.size())
        selectNameFilter(lines_[index - 1]);
}

int CVeskFileDialog::SelectedFilterIndex() const {
    // The type list shows the entries without their patterns, which selectedNameFilter then
    // answers too: the list's own position tells the entry.
    const auto* list = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    const int found = list ? list->currentIndex() : -1;
    // Falls back to the first entry when the list is missing or has no usable position, so the
    // answer can be 1 even with no entries.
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
    // Needed for an empty filter, where the index is still 1.
    if (index < 1 || index > static_cast<int>(entries_.size()))
        return;
    // Read from the description, not the patterns, so a description without a "*.ext" part leaves
    // the typed name alone.
    const std::string extension = TypeTextExtension(entries_[index - 1].description);
    const QString typed = TypedName();
    if (extension.empty() || typed.isEmpty())
        return;
    const String name(typed.toLocal8Bit().constData());
    // With "walk.bmp" typed and ".tga" chosen, the field becomes "walk.tga".
    const String renamed = String::Concat(name.WithoutExtension(), String(extension.c_str()));
    if (auto* box = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        box->setText(QString::fromLocal8Bit(renamed.CStr()));
}
