// The window of a view: never erased, it shows what the view's buffers presented to it and
// hands sizes, buttons, moves, keys and its document window's activation back to its view.
#pragma once

#include "display/DisplayWindow.h"

#include <QImage>
#include <QLine>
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

private:
    // In a document window, the view is told when that window becomes or stops being the
    // active one.
    void FollowFrameActivation();

    CView& view_;
    QMetaObject::Connection frameActivation_;
    QImage surface_;
    QRect band_;
    QColor bandColour_;
    bool bandDotted_ = false;
    PenMix bandMix_ = PenMix::kCopy;
    std::vector<QLine> overlayLines_;
    QColor overlayColour_;
    PenMix overlayMix_ = PenMix::kCopy;
};
