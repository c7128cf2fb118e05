// Texts measured against the room their controls leave them.
#include "CutTexts.h"

#include "framework/CControlBar.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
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

// The dialog as the screen shows it, in device pixels, and the shade below which a pixel is a
// line the style draws: darker than both the dialog's face and a list's or an edit's.
struct Picture {
    QImage image;
    qreal ratio;
    int lineShade;

    explicit Picture(QWidget& dialog)
        : image(dialog.grab().toImage()), ratio(image.devicePixelRatio()),
          lineShade(std::min(qGray(dialog.palette().color(QPalette::Window).rgb()),
                             qGray(dialog.palette().color(QPalette::Base).rgb())) -
                    12) {}

    QRect Place(const QRect& logical) const {
        return QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
            .toAlignedRect();
    }
    bool Line(QPoint from, QPoint step, int length) const {
        for (int i = 0; i < length; ++i) {
            const QPoint at = from + step * i;
            if (!image.rect().contains(at) || qGray(image.pixel(at)) >= lineShade)
                return false;
        }
        return true;
    }
    // A line across the middle three fifths of the side, within two pixels of it.
    bool SideDrawn(const QRect& place, bool horizontal, int side) const {
        const int length = (horizontal ? place.width() : place.height()) * 3 / 5;
        const QPoint step = horizontal ? QPoint(1, 0) : QPoint(0, 1);
        const QPoint across = horizontal ? QPoint(0, 1) : QPoint(1, 0);
        const QPoint middle = horizontal ? QPoint(place.left() + place.width() / 5, side)
                                         : QPoint(side, place.top() + place.height() / 5);
        for (int off = -2; off <= 2; ++off)
            if (Line(middle + across * off, step, length))
                return true;
        return false;
    }
};

// A list's frame shows on all four sides.
void CheckListEdges(const Picture& shown, const std::vector<QWidget*>& controls,
                    std::vector<std::string>& cut) {
    for (QWidget* control : controls) {
        auto* view = qobject_cast<QAbstractScrollArea*>(control);
        if (!view || view->frameShape() == QFrame::NoFrame || !view->isVisible())
            continue;
        const QRect place = shown.Place(view->geometry());
        const struct {
            const char* name;
            bool horizontal;
            int side;
        } sides[] = {{"top", true, place.top()},
                     {"bottom", true, place.bottom()},
                     {"left", false, place.left()},
                     {"right", false, place.right()}};
        for (const auto& side : sides)
            if (!shown.SideDrawn(place, side.horizontal, side.side))
                cut.push_back(Placed(*view) + " shows no " + side.name + " edge");
    }
}

// No line runs through a group box's title: a row of its place dark from end to end.
void CheckTitlesUncrossed(const Picture& shown, const std::vector<QWidget*>& controls,
                          std::vector<std::string>& cut) {
    for (QWidget* control : controls) {
        auto* group = qobject_cast<QGroupBox*>(control);
        if (!group || group->title().isEmpty() || !group->isVisible())
            continue;
        const QRect title =
            shown.Place(GroupPart(*group, QStyle::SC_GroupBoxLabel).translated(group->pos()));
        for (int y = title.top() + 1; y < title.bottom(); ++y)
            if (shown.Line(QPoint(title.left(), y), QPoint(1, 0), title.width())) {
                cut.push_back(Placed(*group) + " has a line through its title \"" +
                              group->title().toStdString() + "\"");
                break;
            }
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
    const Picture shown(dialog);
    CheckListEdges(shown, controls, cut);
    CheckTitlesUncrossed(shown, controls, cut);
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
