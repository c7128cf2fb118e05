// The window of a view.
#include "framework/ViewWindow.h"

#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/VirtualKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>

#include <algorithm>
#include <cstring>

ViewWindow::ViewWindow(CView& view, QWidget* parent) : QWidget(parent), view_(view) {
    // The buffers repaint every pixel; erasing first would only flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Moves without a button set the cursor over handles; keys reach the view once clicked.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(0, 0);
}

void ViewWindow::ShowPixels(int x, int y, int width, int height, const std::uint32_t* pixels,
                            int stride) {
    if (surface_.isNull() || width <= 0 || height <= 0)
        return;
    for (int row = 0; row < height; ++row) {
        auto* line = reinterpret_cast<std::uint32_t*>(surface_.scanLine(y + row));
        std::memcpy(line + x, pixels + static_cast<std::size_t>(row) * stride,
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    }
    update(x, y, width, height);
}

void ViewWindow::FillWithText(QColor background, QColor ink, const QString& text) {
    if (surface_.isNull())
        return;
    QPainter painter(&surface_);
    painter.fillRect(surface_.rect(), background);
    painter.setPen(ink);
    painter.drawText(surface_.rect(), Qt::AlignHCenter | Qt::TextWordWrap, text);
    update();
}

namespace {

// The pixels an outline of the band covers.
QRegion BandPixels(const QRect& band) {
    if (band.isNull())
        return {};
    return QRegion(band).subtracted(QRegion(band.adjusted(1, 1, -1, -1)));
}

// The pixels the lines can touch, a pixel to spare each way.
QRect LinesBounds(const std::vector<QLine>& lines) {
    QRect bounds;
    for (const QLine& line : lines)
        bounds |= QRect(line.p1(), line.p2()).normalized().adjusted(-1, -1, 1, 1);
    return bounds;
}

} // namespace

void ViewWindow::SetRubberBand(QPoint from, QPoint to, QColor colour, bool dotted) {
    // Both corners lie on the outline, whichever way the band was dragged.
    const QRect band(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                     QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    const QRegion changed = BandPixels(band_).united(BandPixels(band));
    band_ = band;
    bandColour_ = colour;
    bandDotted_ = dotted;
    update(changed);
}

void ViewWindow::ClearRubberBand() {
    if (band_.isNull())
        return;
    update(BandPixels(band_));
    band_ = QRect();
}

void ViewWindow::SetOverlayLines(std::vector<QLine> lines, QColor colour) {
    update(LinesBounds(overlayLines_).united(LinesBounds(lines)));
    overlayLines_ = std::move(lines);
    overlayColour_ = colour;
}

void ViewWindow::ClearOverlayLines() {
    if (overlayLines_.empty())
        return;
    update(LinesBounds(overlayLines_));
    overlayLines_.clear();
}

void ViewWindow::resizeEvent(QResizeEvent* event) {
    const QSize size = event->size();
    if (size.isEmpty()) {
        surface_ = QImage();
    } else {
        QImage grown(size, QImage::Format_RGB32);
        grown.fill(Qt::black);
        if (!surface_.isNull()) {
            QPainter painter(&grown);
            painter.drawImage(0, 0, surface_);
        }
        surface_ = grown;
    }
    view_.OnSize(size.width(), size.height());
}

void ViewWindow::paintEvent(QPaintEvent* event) {
    if (surface_.isNull())
        return;
    QPainter painter(this);
    // Only the parts asked for: a moving band asks for its thin outlines, not the area they
    // enclose.
    for (const QRect& part : event->region())
        painter.drawImage(part, surface_, part);
    if (!overlayLines_.empty()) {
        QPen pen(overlayColour_, 0, Qt::DotLine);
        painter.setPen(pen);
        painter.drawLines(overlayLines_.data(), static_cast<int>(overlayLines_.size()));
    }
    if (!band_.isNull()) {
        // Four strips of one pixel cover exactly the outline's pixels, corners included.
        const QRect& b = band_;
        if (bandDotted_) {
            for (int x = b.left(); x <= b.right(); x += 2) {
                painter.fillRect(QRect(x, b.top(), 1, 1), bandColour_);
                painter.fillRect(QRect(x, b.bottom(), 1, 1), bandColour_);
            }
            for (int y = b.top(); y <= b.bottom(); y += 2) {
                painter.fillRect(QRect(b.left(), y, 1, 1), bandColour_);
                painter.fillRect(QRect(b.right(), y, 1, 1), bandColour_);
            }
            return;
        }
        painter.fillRect(QRect(b.left(), b.top(), b.width(), 1), bandColour_);
        painter.fillRect(QRect(b.left(), b.bottom(), b.width(), 1), bandColour_);
        painter.fillRect(QRect(b.left(), b.top(), 1, b.height()), bandColour_);
        painter.fillRect(QRect(b.right(), b.top(), 1, b.height()), bandColour_);
    }
}

void ViewWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        view_.OnLeftButtonDown(point.x(), point.y());
    else if (event->button() == Qt::RightButton)
        view_.OnRightButtonDown(point.x(), point.y());
}

void ViewWindow::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        view_.OnLeftButtonUp(point.x(), point.y());
    else if (event->button() == Qt::RightButton)
        view_.OnRightButtonUp(point.x(), point.y());
}

void ViewWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!view_.acceptsDoubleClicks) {
        mousePressEvent(event);
        return;
    }
    // Views that take double clicks answer only the left one; the others go unanswered.
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        view_.OnLeftButtonDoubleClick(point.x(), point.y());
}

void ViewWindow::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    view_.OnMouseMove(point.x(), point.y());
    view_.OnSetCursor();
}

void ViewWindow::keyPressEvent(QKeyEvent* event) {
    // A keypad key bound to a command is the frame's, not a key of the view.
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(window()))
        if (const int command = frame->KeypadCommand(*event)) {
            frame->SendCommand(command);
            return;
        }
    view_.OnKeyDown(VirtualKeyFromQt(event->key()));
}

void ViewWindow::keyReleaseEvent(QKeyEvent* event) {
    view_.OnKeyUp(VirtualKeyFromQt(event->key()));
}

void ViewWindow::enterEvent(QEnterEvent*) {
    view_.OnSetCursor();
}

bool ViewWindow::event(QEvent* event) {
    // Tab is a key of the view, not a move of the focus.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}
