// Toolbars of the main frame.
#include "framework/CToolBar.h"

#include "framework/CommandPrompt.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>

namespace {

// Builds toolbar buttons as Qt actions that carry their command as data and their style as a
// property, so lookups read the actions and no second list is kept. SetBitmap cuts the strip into
// images_, and AddButton takes its icon from there as the button is made. Images must be loaded
// before the buttons are added, because a later SetBitmap does not change existing icons.
const char* const kStyleProperty = "veskButtonStyle";

// The picture a disabled button shows: its image in light greys and faded, the same on every
// style, so that a button that cannot be used never looks like one that can.
QImage DisabledButtonImage(const QImage& image) {
    // This format keeps an alpha for each pixel and lets setPixel take a colour value.
    QImage faded = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < faded.height(); ++y) {
        for (int x = 0; x < faded.width(); ++x) {
            const QRgb pixel = faded.pixel(x, y);
            // Greys land in the light half: black gives 128, white 128 + 127 = 255. A full alpha
            // of 255 becomes 153.
            const int grey = 128 + qGray(pixel) / 2;
            faded.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(pixel) * 3 / 5));
        }
    }
    return faded;
}

QIcon ButtonIcon(const QImage& image) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(image), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(DisabledButtonImage(image)), QIcon::Disabled);
    return icon;
}

} // namespace

CToolBar::CToolBar(int id, const std::string& caption, QWidget* parent)
    : QToolBar(QString::fromStdString(caption), parent), id_(id) {
    setObjectName(QStringLiteral("Bar%1").arg(id));
}

void CToolBar::SetBitmap(const QImage& strip, int imageWidth) {
    images_.clear();
    // A width of 0 would never advance the loop below.
    if (imageWidth <= 0)
        return;
    // Only whole images are cut: a strip 50 wide with images of 16 gives three, and the last 2
    // columns are dropped.
    for (int x = 0; x + imageWidth <= strip.width(); x += imageWidth)
        images_.push_back(strip.copy(x, 0, imageWidth, strip.height()));
}

void CToolBar::SetButtons(const std::vector<int>& commands) {
    clear();
    int image = 0;
    // Separators use up no image: commands 5, 0, 7 take image 0, none and image 1.
    for (int command : commands)
        AddButton(command == 0 ? ToolButtonInfo{0, 0, ButtonStyle::Separator, true}
                               : ToolButtonInfo{image++, command, ButtonStyle::Push, true});
}

void CToolBar::SetButtons(const std::vector<ToolButtonInfo>& buttons) {
    clear();
    for (const ToolButtonInfo& button : buttons)
        AddButton(button);
}

void CToolBar::AddButton(const ToolButtonInfo& button) {
    if (button.style == ButtonStyle::Separator) {
        addSeparator();
        return;
    }
    QAction* action = addAction(QString::fromStdString(CommandShortName(button.command)));
    action->setData(button.command);
    action->setProperty(kStyleProperty, static_cast<int>(button.style));
    action->setCheckable(button.style != ButtonStyle::Push);
    action->setEnabled(button.enabled);
    if (button.image >= 0 && button.image < ImageCount())
        action->setIcon(ButtonIcon(images_[static_cast<std::size_t>(button.image)]));
    if (toolTips_)
        action->setStatusTip(QString::fromStdString(CommandPromptText(button.command)));
}

void CToolBar::DeleteButton(int index) {
    const QList<QAction*> buttons = actions();
    if (index < 0 || index >= buttons.size())
        return;
    QAction* button = buttons.at(index);
    // removeAction only detaches the action, so it has to be deleted as well.
    removeAction(button);
    delete button;
}

QAction* CToolBar::FindButton(int command) const {
    // Separators carry no data and read as 0, so a search for 0 must not match them.
    for (QAction* action : actions())
        if (command != 0 && action->data().toInt() == command)
            return action;
    return nullptr;
}

ButtonStyle CToolBar::GetButtonStyle(int command) const {
    const QAction* action = FindButton(command);
    return action ? static_cast<ButtonStyle>(action->property(kStyleProperty).toInt())
                  : ButtonStyle::Push;
}
