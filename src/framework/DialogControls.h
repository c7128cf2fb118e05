// The dialog controls that the toolkit has no match for: the up-down control beside its buddy
// edit, the colour well, the owner-drawn button, and a drawing target over a painter.
#pragma once

#include "platform/DrawingTarget.h"

#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>

class QLineEdit;
class QPainter;

// Two arrow buttons that step a position within a range. A click moves the focus into the
// buddy edit first (so an edit typed in elsewhere is left), steps, writes the position into
// the buddy when it shows it, and reports the scroll with `onScroll` (code, position). The
// buttons never keep the focus.
class UpDownControl : public QWidget {
public:
    explicit UpDownControl(QWidget* parent);

    void SetBuddy(QLineEdit* buddy, bool showsPosition);
    void SetRange(int lowest, int highest);
    int Lowest() const { return lowest_; }
    int Highest() const { return highest_; }
    // Kept within the range.
    void SetPos(int position);
    int GetPos() const { return position_; }
    // +1 up, -1 down, as a click on that arrow.
    void Step(int direction);

    std::function<void(int code, int position)> onScroll;

private:
    QLineEdit* buddy_ = nullptr;
    bool showsPosition_ = false;
    int lowest_ = 0, highest_ = 100, position_ = 0;
};

// A button showing a colour; a click opens the colour chooser and a colour taken there is
// reported with `onChosen`.
class ColorWellButton : public QPushButton {
public:
    explicit ColorWellButton(QWidget* parent);
    // 0x00BBGGRR.
    void SetColor(std::uint32_t colour);
    std::uint32_t GetColor() const { return colour_; }
    std::function<void()> onChosen;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose();
    std::uint32_t colour_ = 0;
};

// A button whose face its owner draws: `onDraw` (painter, state bits of OwnerDrawItem).
class OwnerDrawButton : public QPushButton {
public:
    explicit OwnerDrawButton(QWidget* parent);
    std::function<void(QPainter&, int state)> onDraw;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Engine drawing through a painter.
class PainterDrawingTarget : public DrawingTarget {
public:
    explicit PainterDrawingTarget(QPainter& painter) : painter_(painter) {}
    bool Blit(int x, int y, int width, int height, const std::uint32_t* picture, int pictureWidth,
              int pictureHeight) override;
    void DrawText(int x, int y, const std::string& text) override;
    void DrawSunkenEdge(const DrawRect& rect) override;

private:
    QPainter& painter_;
};
