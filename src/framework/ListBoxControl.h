// A dialog's list box, whose frame shows on all four sides at any scale of the screen.
#pragma once

#include <QListWidget>

// At a fractional scale (1.25 screen pixels to the pixel, as at 120 dots per inch) the list's
// contents, rounded to whole screen pixels, cover a line of its frame, or its edge cuts one off.
// The frame is drawn once more over the contents, its lines spread over the screen pixels they
// touch; at a whole scale that covers the frame's own pixels exactly.
class ListBoxControl : public QListWidget {
public:
    explicit ListBoxControl(QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class FrameOver;
    FrameOver* frameOver_;
};
