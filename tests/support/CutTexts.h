// Whether the texts of a dialog's controls show whole: each text measured in its control's font
// against the room that the control, as its style draws it, leaves for the text.
#pragma once

#include <string>
#include <vector>

class QString;
class QWidget;

// One line for each control of `dialog` (its direct children) whose text would be cut: a label,
// a button's, check box's or radio button's text, a group box's title, any item of a drop-down
// list, an edit's text; or that reaches over a group box's line or past the dialog's edge. In the
// dialog's picture, as the screen shows it at its scale, each list shows its frame on all four
// sides and no line runs through a group box's title. Empty when every text shows whole.
std::vector<std::string> CutTexts(QWidget& dialog);

// The width a window needs for its title bar to show `title` whole: the title in the title bars'
// font, bold, with room for an icon and three buttons as high as the title.
int TitleNeeds(const QString& title);
