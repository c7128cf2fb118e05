// The window of a view: never erased, it shows what the view's buffers presented to it and
// hands sizes, buttons, moves and keys back to its view.
// While the view handles a mouse event the host reports that event's buttons and keys. A
// button pressed here is released to the view exactly once: a release the window system never
// delivers (a modal dialog took it) or that must not wait (Escape, the window closing) comes
// at the last point the view was given.
#pragma once

#include "display/DisplayWindow.h"
#include "framework/MouseEventKeys.h"

#include <QImage>
#include <QLine>
#include <QPointer>
#include <QWidget>

#include <vector>

class CView;

// How a pen's colour meets the picture: it replaces each pixel it covers, or, as a raster XOR
// pen, flips the pixel's bits by its own, so that a band in the background's XOR with a colour
// shows that colour over the background.
enum class PenMix { kCopy, kXor };

class ViewWindow : public QWidget, public DisplayWindow {
public:
    ViewWindow(CView& view, QWidget* parent);
    CView& View() const { return view_; }

    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    void ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                    int stride) override;
    // Fills the client area and writes the text centred in it.
    void FillWithText(QColor background, QColor ink, const QString& text);
    // What the window shows.
    const QImage& Surface() const { return surface_; }
    // A one-pixel outline from corner to corner, painted over what the buffers presented (the
    // surface itself never holds it); only the old and the new outline are repainted. A dotted
    // outline paints every other pixel of it, from each corner of its top and left sides.
    void SetRubberBand(QPoint from, QPoint to, QColor colour, bool dotted = false,
                       PenMix mix = PenMix::kCopy);
    void ClearRubberBand();
    bool HasRubberBand() const { return !band_.isNull(); }
    // Dotted one-pixel lines painted over what the buffers presented (the lasso's edges), never
    // into the surface; clearing them repaints what they covered from the surface.
    void SetOverlayLines(std::vector<QLine> lines, QColor colour, PenMix mix = PenMix::kCopy);
    void ClearOverlayLines();
    const std::vector<QLine>& OverlayLines() const { return overlayLines_; }

    // The last point of a press or a move handed to the view: during a drag, where its last
    // step went (the moves a step flushed never reach the view).
    QPoint LastPoint() const { return last_; }
    // The view stepped its drag to `point` on its own (at a release away from the last step).
    void NoteStepAt(QPoint point) { last_ = point; }
    // A drag of the view whose release has not come ends now: the view hears the release of
    // each held button at the last point, with no button held; the release itself, when it
    // comes, is not handed on. Nothing while no button is held, or while the view is handling
    // an event of this window (the view ends its own drags there).
    void EndDrag();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    bool event(QEvent* event) override;
    // A modal dialog that went away may have taken a release with it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Hands a mouse event to the view (`deliver`) with the event's buttons and keys reported,
    // the buttons whose drag ended early left out.
    template <class Deliver> void Hand(const QMouseEvent& event, Deliver deliver);
    // After a modal dialog: the drag ends once no handler runs, if the buttons went up.
    void EndDragIfReleased();
    // The top-level window, watched for the end of modal dialogs.
    void WatchTopLevel();

    CView& view_;
    QImage surface_;
    QRect band_;
    QColor bandColour_;
    bool bandDotted_ = false;
    PenMix bandMix_ = PenMix::kCopy;
    std::vector<QLine> overlayLines_;
    QColor overlayColour_;
    // Left and right buttons pressed here whose release the view has not heard.
    Qt::MouseButtons held_;
    // Buttons whose drag EndDrag ended while they were still down.
    Qt::MouseButtons ended_;
    QPoint last_;
    int handling_ = 0;
    QPointer<QWidget> topLevel_;
    PenMix overlayMix_ = PenMix::kCopy;
};
