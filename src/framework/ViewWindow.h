// The window of a view: never erased, it shows what the view's buffers presented to it and
// hands sizes, buttons, moves and keys back to its view.
#pragma once

#include "display/DisplayWindow.h"

#include <QImage>
#include <QLine>
#include <QWidget>

#include <vector>

class CView;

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
    void SetRubberBand(QPoint from, QPoint to, QColor colour, bool dotted = false);
    void ClearRubberBand();
    bool HasRubberBand() const { return !band_.isNull(); }
    // Dotted one-pixel lines painted over what the buffers presented (the lasso's edges), never
    // into the surface; clearing them repaints what they covered from the surface.
    void SetOverlayLines(std::vector<QLine> lines, QColor colour);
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
    CView& view_;
    QImage surface_;
    QRect band_;
    QColor bandColour_;
    bool bandDotted_ = false;
    std::vector<QLine> overlayLines_;
    QColor overlayColour_;
};
