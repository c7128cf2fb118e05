// A toolbar of the main frame: a window id, a caption, a strip of button images and buttons
// that send commands; check buttons and check groups show their command's check state.
#pragma once

#include <QImage>
#include <QToolBar>

#include <string>
#include <vector>

enum class ButtonStyle { Push, Check, CheckGroup, Separator };

struct ToolButtonInfo {
    int image = 0;
    int command = 0; // 0 with Separator
    ButtonStyle style = ButtonStyle::Push;
    bool enabled = true;
};

class CToolBar : public QToolBar {
public:
    // The bar's object name follows its id, so a saved layout finds it again.
    CToolBar(int id, const std::string& caption, QWidget* parent);

    int GetDlgCtrlID() const { return id_; }
    // Button images of equal width side by side.
    void SetBitmap(const QImage& strip, int imageWidth);
    int ImageCount() const { return static_cast<int>(images_.size()); }
    // Push buttons for the commands, taking the images in order; 0 is a separator.
    void SetButtons(const std::vector<int>& commands);
    // Buttons as records of image, command, style and enabled state.
    void SetButtons(const std::vector<ToolButtonInfo>& buttons);
    void AddButton(const ToolButtonInfo& button);
    // Buttons and separators, in order.
    int GetButtonCount() const { return static_cast<int>(actions().size()); }
    // Removes the button or separator at `index`; nothing for an index out of range.
    void DeleteButton(int index);
    // The button of the command, or null.
    QAction* FindButton(int command) const;
    // The style the button was made with (Push for none).
    ButtonStyle GetButtonStyle(int command) const;
    // Whether buttons show tool tips and fly-by status texts.
    void SetToolTipsEnabled(bool on) { toolTips_ = on; }
    bool ToolTipsEnabled() const { return toolTips_; }
    // Each button's tool tip anew from `tipOf` (empty while tool tips are off).
    template <typename TipOf> void RenewToolTips(TipOf tipOf);

private:
    int id_;
    std::vector<QImage> images_;
    bool toolTips_ = true;
};

template <typename TipOf> void CToolBar::RenewToolTips(TipOf tipOf) {
    for (QAction* action : actions()) {
        const int command = action->data().toInt();
        if (command != 0)
            action->setToolTip(toolTips_ ? QString::fromStdString(tipOf(command)) : QString());
    }
}
