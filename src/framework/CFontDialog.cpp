// The common font dialog.
#include "framework/CFontDialog.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListWidget>

#include <cstdlib>

#include <string>

namespace {

// Lets the user pick a font through three dependent lists, each filled from the choice in the one
// before. Filling runs as a chain: families lead to styles, styles to sizes, and sizes to the
// sample, which also builds the chosen font. A selection change enters the chain at the list below
// the changed one, so everything after it is refreshed. The list widgets hold the current choice
// as text, and each step reads it back from there.
const char kFontSampleText[] = "AaBbYyZz";

// The row of `text` in the list, or 0.
int RowOf(CDialog& dialog, int listId, const QString& text, const QStringList& rows) {
    // A missing text gives -1 and falls back to row 0, as does a row past the control's own count.
    const int row = int(rows.indexOf(text));
    return row >= 0 && row < dialog.GetCount(listId) ? row : 0;
}

} // namespace

CFontDialog::CFontDialog(int templateId, QWidget* parent)
    : CDialog(templateId, parent), chosen_(QApplication::font()) {}

bool CFontDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families)
        AddString(kFontFamilyList, family.toStdString());
    // The application font decides only the starting family; FillStyles ends in ShowSample, which
    // replaces chosen_ with the listed style and size.
    SetCurSel(kFontFamilyList, RowOf(*this, kFontFamilyList, chosen_.family(), families));
    EnableItem(kFontHelp, false);
    FillStyles();
    return true;
}

std::string CFontDialog::ChosenText(int listId) {
    // An absent control, one of another type or a list without a current row gives an empty
    // string.
    auto* list = qobject_cast<QListWidget*>(GetDlgItem(listId));
    QListWidgetItem* row = list ? list->currentItem() : nullptr;
    return row ? row->text().toStdString() : std::string();
}

void CFontDialog::FillStyles() {
    const QString family = QString::fromStdString(ChosenText(kFontFamilyList));
    ResetContent(kFontStyleList);
    const QStringList styles = QFontDatabase::styles(family);
    for (const QString& style : styles)
        AddString(kFontStyleList, style.toStdString());
    SetCurSel(kFontStyleList, RowOf(*this, kFontStyleList, QStringLiteral("Regular"), styles));
    FillSizes();
}

void CFontDialog::FillSizes() {
    const QString family = QString::fromStdString(ChosenText(kFontFamilyList));
    const QString style = QString::fromStdString(ChosenText(kFontStyleList));
    ResetContent(kFontSizeList);
    QList<int> sizes = QFontDatabase::pointSizes(family, style);
    // A family that reports no sizes still gets a usable list. With 8, 9, 10 and 11, the row
    // chosen below is 2; without a 10 it is 0.
    if (sizes.isEmpty())
        sizes = QFontDatabase::standardSizes();
    QStringList rows;
    for (int size : sizes) {
        rows.append(QString::number(size));
        AddString(kFontSizeList, std::to_string(size));
    }
    SetCurSel(kFontSizeList, RowOf(*this, kFontSizeList, QStringLiteral("10"), rows));
    ShowSample();
}

void CFontDialog::ShowSample() {
    const QString family = QString::fromStdString(ChosenText(kFontFamilyList));
    const QString style = QString::fromStdString(ChosenText(kFontStyleList));
    // Empty text converts to 0, which the next line turns into 10 points.
    const int size = std::atoi(ChosenText(kFontSizeList).c_str());
    chosen_ = QFontDatabase::font(family, style, size > 0 ? size : 10);
    SetItemText(kFontSample, kFontSampleText);
    if (QWidget* sample = GetDlgItem(kFontSample))
        sample->setFont(chosen_);
}

bool CFontDialog::OnControlNotify(int id, int code) {
    if (code == kNotifySelectionChange) {
        if (id == kFontFamilyList) {
            FillStyles();
            return true;
        }
        if (id == kFontStyleList) {
            FillSizes();
            return true;
        }
        if (id == kFontSizeList) {
            ShowSample();
            return true;
        }
    }
    if (id == kFontApply && code == kNotifyClicked) {
        OnApply();
        return true;
    }
    return CDialog::OnControlNotify(id, code);
}
