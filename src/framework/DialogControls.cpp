// Up-down, colour well, owner-drawn button, painter target.
#include "framework/DialogControls.h"

#include <QColorDialog>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// Implements an up-down control, a colour button, a button drawn by its owner and a drawing target
// that paints through QPainter. The widgets keep their own small state and report user actions
// through callbacks, which may be left empty. A click on an arrow or on the colour button changes
// the stored value first and calls back afterwards, so a callback already sees the new value.
// Setting a position or a colour from code calls nothing back.
UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, direction] :
         {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow down repeats the clicked signal, and so keeps stepping.
        button->setAutoRepeat(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(button);
        QObject::connect(button, &QToolButton::clicked, this,
                         [this, direction = direction] { Step(direction); });
    }
    setFocusPolicy(Qt::NoFocus);
}

void UpDownControl::SetBuddy(QLineEdit* buddy, bool showsPosition) {
    buddy_ = buddy;
    showsPosition_ = showsPosition;
}

void UpDownControl::SetRange(int lowest, int highest) {
    lowest_ = lowest;
    highest_ = highest;
    // Pulls the current position into the new range: 80 becomes 50 when the range turns into 0 to
    // 50. The buddy's text is not rewritten.
    SetPos(position_);
}

void UpDownControl::SetPos(int position) {
    // The range may be given highest first, but clamp needs its lower bound first, hence the min
    // and max.
    position_ = std::clamp(position, std::min(lowest_, highest_), std::max(lowest_, highest_));
}

// Steps from the stored position, not from what was typed into the buddy. With a range of 100 to
// 0, up takes 40 to 39. At an end the position stays, but the text is still written and the scroll
// still reported.
void UpDownControl::Step(int direction) {
    // The focus has to move before the position changes, so that leaving another edit is dealt
    // with first.
    if (buddy_ && isEnabled())
        buddy_->setFocus(Qt::MouseFocusReason);
    // A range given highest first steps the other way, as the arrows show it.
    SetPos(position_ + (highest_ >= lowest_ ? direction : -direction));
    if (buddy_ && showsPosition_)
        buddy_->setText(QString::number(position_));
    if (onScroll) {
        onScroll(4, position_); // thumb position
        onScroll(8, position_); // end of scrolling
    }
}

ColorWellButton::ColorWellButton(QWidget* parent) : QPushButton(parent) {
    QObject::connect(this, &QPushButton::clicked, this, [this] { Choose(); });
}

void ColorWellButton::SetColor(std::uint32_t colour) {
    // Drops the top byte, so the stored value holds only the three colour parts.
    colour_ = colour & 0xffffff;
    update();
}

void ColorWellButton::Choose() {
    // Red is the lowest byte: 0xFF8000 is red 0, green 128 and blue 255.
    const QColor current(colour_ & 0xff, (colour_ >> 8) & 0xff, (colour_ >> 16) & 0xff);
    QColorDialog chooser(current, this);
    // Cancelling leaves the colour as it was and reports nothing.
    if (chooser.exec() != QDialog::Accepted)
        return;
    const QColor chosen = chooser.selectedColor();
    if (!chosen.isValid())
        return;
    SetColor(std::uint32_t(chosen.red()) | std::uint32_t(chosen.green()) << 8 |
             std::uint32_t(chosen.blue()) << 16);
    if (onChosen)
        onChosen();
}

void ColorWellButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // drawRect's outline reaches one pixel beyond the width and height, so 5 on the far sides
    // leaves the same margin of 4 as on the near sides.
    const QRect well = rect().adjusted(4, 4, -5, -5);
    painter.setPen(isEnabled() ? Qt::black : Qt::gray);
    painter.setBrush(isEnabled()
                         ? QColor(colour_ & 0xff, (colour_ >> 8) & 0xff, (colour_ >> 16) & 0xff)
                         : QColor(Qt::lightGray));
    painter.drawRect(well);
}

OwnerDrawButton::OwnerDrawButton(QWidget* parent) : QPushButton(parent) {}

// The base class is not called, so without onDraw the button paints nothing. The bits add up: held
// down with the focus gives 0x11.
void OwnerDrawButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    int state = 0;
    if (isDown())
        state |= 0x1;
    if (!isEnabled())
        state |= 0x4;
    if (hasFocus())
        state |= 0x10;
    if (onDraw)
        onDraw(painter, state);
}

bool PainterDrawingTarget::Blit(int x, int y, int width, int height, const std::uint32_t* picture,
                                int pictureWidth, int pictureHeight) {
    if (!picture || pictureWidth <= 0 || pictureHeight <= 0)
        return false;
    // The image uses the caller's pixels without copying them, in rows of four bytes a pixel with
    // no padding. They need to last only for this call.
    const QImage image(reinterpret_cast<const uchar*>(picture), pictureWidth, pictureHeight,
                       pictureWidth * 4, QImage::Format_ARGB32);
    // Draws unscaled from the top left corner: a larger picture is cut off, and a smaller one
    // leaves the rest of the area as it was.
    painter_.drawImage(QPoint(x, y), image,
                       QRect(0, 0, std::min(width, pictureWidth), std::min(height, pictureHeight)));
    return true;
}

void PainterDrawingTarget::DrawText(int x, int y, const std::string& text) {
    // The painter places text by its baseline, so adding the ascent makes y the top of the line.
    painter_.drawText(QPoint(x, y + painter_.fontMetrics().ascent()), QString::fromStdString(text));
}

// The right and bottom edges lie outside the rectangle, hence the - 1. The white lines come second
// and take the two corners they share with the dark ones.
void PainterDrawingTarget::DrawSunkenEdge(const DrawRect& rect) {
    painter_.setPen(Qt::darkGray);
    painter_.drawLine(rect.left, rect.top, rect.right - 1, rect.top);
    painter_.drawLine(rect.left, rect.top, rect.left, rect.bottom - 1);
    painter_.setPen(Qt::white);
    painter_.drawLine(rect.left, rect.bottom - 1, rect.right - 1, rect.bottom - 1);
    painter_.drawLine(rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1);
}
