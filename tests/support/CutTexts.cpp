// Texts measured against the room their controls leave them.
#include "CutTexts.h"

#include "framework/CControlBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <sstream>

namespace {

std::string Described(const QWidget& control, const QString& text, int needed, int room) {
    std::ostringstream line;
    line << control.metaObject()->className() << " " << CControlBar::GetControlId(&control) << " \""
         << text.toStdString() << "\" needs " << needed << " px, has " << room;
    return line.str();
}

// The width of a button's text with its icon, and the room the style draws them in.
int ButtonTextNeeds(const QAbstractButton& button) {
    int width = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    if (!button.icon().isNull())
        width += button.iconSize().width() + 4;
    return width;
}

int ButtonTextRoom(const QAbstractButton& button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return button.style()->subElementRect(contents, &option, &button).width();
}

// Where a push button's label is drawn: inside its frame, less the style's margin.
int PushButtonTextRoom(const QPushButton& button) {
    return ButtonTextRoom(button, QStyle::SE_PushButtonContents) -
           button.style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button);
}

// A part of a group box, in its own coordinates: the line round its contents, or its title.
QRect GroupPart(const QGroupBox& group, QStyle::SubControl part) {
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.lineWidth = 1;
    option.textAlignment = group.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group.style()->subControlRect(QStyle::CC_GroupBox, &option, part, &group);
}

int ComboFieldWidth(const QComboBox& combo) {
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    return combo.style()
        ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo)
        .width();
}

// Where the edit draws its text's end, with the cursor there, less where it draws the start with
// the cursor at the start: the text's whole width only when the edit did not scroll it.
bool EditShowsWholeText(QLineEdit& edit) {
    const int kept = edit.cursorPosition();
    edit.setCursorPosition(0);
    edit.grab();
    const int start = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit.end(false);
    edit.grab();
    const int end = edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    edit.setCursorPosition(kept);
    return end - start >= edit.fontMetrics().horizontalAdvance(edit.text());
}

void CheckControl(QWidget& control, std::vector<std::string>& cut) {
    if (auto* label = qobject_cast<QLabel*>(&control)) {
        if (label->text().isEmpty())
            return;
        if (label->wordWrap()) {
            // Wrapped, the text takes as many lines as it needs and its longest word one line.
            const int height = label->heightForWidth(label->width());
            if (height > label->height())
                cut.push_back(Described(control, label->text(), height, label->height()) +
                              " in height");
            if (label->minimumSizeHint().width() > label->width())
                cut.push_back(Described(control, label->text(), label->minimumSizeHint().width(),
                                        label->width()));
        } else if (label->sizeHint().width() > label->width()) {
            cut.push_back(
                Described(control, label->text(), label->sizeHint().width(), label->width()));
        }
    } else if (auto* button = qobject_cast<QAbstractButton*>(&control)) {
        if (button->text().isEmpty())
            return;
        int room = 0;
        if (auto* push = qobject_cast<QPushButton*>(button))
            room = PushButtonTextRoom(*push);
        else if (qobject_cast<QCheckBox*>(button))
            room = ButtonTextRoom(*button, QStyle::SE_CheckBoxContents);
        else if (qobject_cast<QRadioButton*>(button))
            room = ButtonTextRoom(*button, QStyle::SE_RadioButtonContents);
        else
            return;
        if (ButtonTextNeeds(*button) > room)
            cut.push_back(Described(control, button->text(), ButtonTextNeeds(*button), room));
    } else if (auto* group = qobject_cast<QGroupBox*>(&control)) {
        // The title stands on the line and ends before its right corner.
        const QRect title = GroupPart(*group, QStyle::SC_GroupBoxLabel);
        const QRect frame = GroupPart(*group, QStyle::SC_GroupBoxFrame);
        if (!group->title().isEmpty() && title.right() >= frame.right())
            cut.push_back(Described(control, group->title(), title.right() + 1, frame.right()));
    } else if (auto* combo = qobject_cast<QComboBox*>(&control)) {
        const int room = ComboFieldWidth(*combo);
        for (int index = 0; index < combo->count(); ++index) {
            const int needed = combo->fontMetrics().horizontalAdvance(combo->itemText(index));
            if (needed > room)
                cut.push_back(Described(control, combo->itemText(index), needed, room));
        }
    } else if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        if (!edit->text().isEmpty() && !EditShowsWholeText(*edit))
            cut.push_back(Described(control, edit->text(),
                                    edit->fontMetrics().horizontalAdvance(edit->text()),
                                    edit->width()));
    }
}

std::string Placed(const QWidget& control) {
    const QRect place = control.geometry();
    std::ostringstream line;
    line << control.metaObject()->className() << " " << CControlBar::GetControlId(&control)
         << " at " << place.x() << "," << place.y() << " " << place.width() << "x"
         << place.height();
    return line.str();
}

// A control that reaches over a group box's line is cut by it, or cuts it.
void CheckFrames(const std::vector<QWidget*>& controls, std::vector<std::string>& cut) {
    for (QWidget* outer : controls) {
        auto* group = qobject_cast<QGroupBox*>(outer);
        if (!group)
            continue;
        const QRect frame = GroupPart(*group, QStyle::SC_GroupBoxFrame).translated(group->pos());
        const QRect inside = frame.adjusted(1, 1, -1, -1);
        for (QWidget* control : controls)
            if (control != group && control->geometry().intersects(frame) &&
                !inside.contains(control->geometry()) &&
                !control->geometry().contains(group->geometry()))
                cut.push_back(Placed(*control) + " crosses the line of group box \"" +
                              group->title().toStdString() + "\"");
    }
}

} // namespace

std::vector<std::string> CutTexts(QWidget& dialog) {
    std::vector<std::string> cut;
    std::vector<QWidget*> controls;
    for (QWidget* control : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow())
            controls.push_back(control);
    CheckFrames(controls, cut);
    for (QWidget* control : controls) {
        CheckControl(*control, cut);
        if (!dialog.rect().contains(control->geometry())) {
            std::ostringstream line;
            line << Placed(*control) << " reaches past the edge of " << dialog.width() << "x"
                 << dialog.height();
            cut.push_back(line.str());
        }
    }
    return cut;
}

int TitleNeeds(const QString& title) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    const QFontMetrics metrics(font);
    return metrics.horizontalAdvance(title) + 4 * metrics.height();
}
