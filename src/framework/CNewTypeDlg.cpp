// The New dialog of File New.
#include "framework/CNewTypeDlg.h"

#include <QInputDialog>
#include <QListView>

// Picks which template File New uses. One function filters the registered templates by their
// new-file name; the other asks the user only when more than one passes, then maps the picked name
// back to its template. The pointers returned still belong to the list, which must outlive them.
std::vector<CDocTemplate*> NewFileTemplates(const DocTemplateList& templates) {
    std::vector<CDocTemplate*> offered;
    for (const std::unique_ptr<CDocTemplate>& docTemplate : templates.Templates())
        if (!docTemplate->GetDocString(CDocTemplate::fileNewName).empty())
            offered.push_back(docTemplate.get());
    return offered;
}

CDocTemplate* ChooseNewDocumentTemplate(const DocTemplateList& templates, QWidget* parent) {
    const std::vector<CDocTemplate*> offered = NewFileTemplates(templates);
    // One kind or none leaves nothing to ask, so no dialog opens.
    if (offered.size() <= 1)
        return offered.empty() ? nullptr : offered.front();
    QStringList names;
    for (CDocTemplate* docTemplate : offered)
        names << QString::fromStdString(docTemplate->GetDocString(CDocTemplate::fileNewName));
    QInputDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("New"));
    dialog.setLabelText(QStringLiteral("File &New"));
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(names);
    dialog.setTextValue(names.front());
    // A double click on a kind is OK on that kind.
    if (auto* list = dialog.findChild<QListView*>())
        QObject::connect(list, &QListView::doubleClicked, &dialog,
                         [&dialog, list](const QModelIndex& item) {
                             dialog.setTextValue(list->model()->data(item).toString());
                             dialog.accept();
                         });
    if (dialog.exec() != QDialog::Accepted)
        return nullptr;
    // No match gives -1, which the cast turns into a huge index, so the range check answers null.
    // Of two equal names, the first is taken.
    const auto chosen = static_cast<std::size_t>(names.indexOf(dialog.textValue()));
    return chosen < offered.size() ? offered[chosen] : nullptr;
}
