// The window of a view.
#include "framework/ViewWindow.h"

#include "framework/CMDIFrameWnd.h"
#include "framework/CView.h"
#include "framework/VirtualKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QTimer>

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

// The colour the pen leaves on the picture's pixel at `at`.
QColor PenOn(const QImage& picture, QPoint at, QColor pen, PenMix mix) {
    if (mix == PenMix::kCopy || !picture.valid(at))
        return pen;
    return QColor::fromRgb((picture.pixel(at) ^ pen.rgb()) | 0xff000000u);
}

// Dotted one-pixel lines, each pixel they cover taking the pen's colour on the picture.
void PaintDottedLines(QPainter& painter, const QImage& picture, const std::vector<QLine>& lines,
                      QColor colour, PenMix mix) {
    if (mix == PenMix::kCopy) {
        painter.setPen(QPen(colour, 0, Qt::DotLine));
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        return;
    }
    // The lines are drawn into a mask first: what they cover is then XORed pixel by pixel.
    const QRect area = LinesBounds(lines) & picture.rect();
    if (area.isEmpty())
        return;
    QImage mask(area.size(), QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter masking(&mask);
        masking.translate(-area.topLeft());
        masking.setPen(QPen(Qt::black, 0, Qt::DotLine));
        masking.drawLines(lines.data(), static_cast<int>(lines.size()));
    }
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if (qAlpha(mask.pixel(x, y)) != 0) {
                const QPoint at = area.topLeft() + QPoint(x, y);
                painter.fillRect(QRect(at, QSize(1, 1)), PenOn(picture, at, colour, mix));
            }
}

} // namespace

void ViewWindow::SetRubberBand(QPoint from, QPoint to, QColor colour, bool dotted, PenMix mix) {
    // Both corners lie on the outline, whichever way the band was dragged.
    const QRect band(QPoint(std::min(from.x(), to.x()), std::min(from.y(), to.y())),
                     QPoint(std::max(from.x(), to.x()), std::max(from.y(), to.y())));
    const QRegion changed = BandPixels(band_).united(BandPixels(band));
    band_ = band;
    bandColour_ = colour;
    bandDotted_ = dotted;
    bandMix_ = mix;
    update(changed);
}

void ViewWindow::ClearRubberBand() {
    if (band_.isNull())
        return;
    update(BandPixels(band_));
    band_ = QRect();
}

void ViewWindow::SetOverlayLines(std::vector<QLine> lines, QColor colour, PenMix mix) {
    update(LinesBounds(overlayLines_).united(LinesBounds(lines)));
    overlayLines_ = std::move(lines);
    overlayColour_ = colour;
    overlayMix_ = mix;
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
    if (!overlayLines_.empty())
        PaintDottedLines(painter, surface_, overlayLines_, overlayColour_, overlayMix_);
    if (band_.isNull())
        return;
    const QRect& b = band_;
    auto plot = [&](int x, int y) {
        painter.fillRect(QRect(x, y, 1, 1), PenOn(surface_, QPoint(x, y), bandColour_, bandMix_));
    };
    // Every pixel of the outline, a dotted one every other pixel from the top left corner; a
    // pixel plotted twice takes the same colour, which is found from the picture.
    const int step = bandDotted_ ? 2 : 1;
    for (int x = b.left(); x <= b.right(); x += step) {
        plot(x, b.top());
        plot(x, b.bottom());
    }
    for (int y = b.top(); y <= b.bottom(); y += step) {
        plot(b.left(), y);
        plot(b.right(), y);
    }
}

namespace {

// The left and right buttons, the only ones a view hears.
constexpr Qt::MouseButtons kViewButtons = Qt::LeftButton | Qt::RightButton;

MouseEventKeys KeysOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
    MouseEventKeys keys;
    keys.shift = modifiers.testFlag(Qt::ShiftModifier);
    keys.control = modifiers.testFlag(Qt::ControlModifier);
    keys.alt = modifiers.testFlag(Qt::AltModifier);
    keys.primary = buttons.testFlag(Qt::LeftButton);
    keys.secondary = buttons.testFlag(Qt::RightButton);
    return keys;
}

} // namespace

template <class Deliver> void ViewWindow::Hand(const QMouseEvent& event, Deliver deliver) {
    const MouseEventKeysScope keys(KeysOf(event.modifiers(), event.buttons() & ~ended_));
    const int modalsBefore = DeviceKeyScopesOpened();
    ++handling_;
    deliver(event.position().toPoint());
    --handling_;
    // A menu or dialog the press opened took its release.
    if (event.type() != QEvent::MouseMove && event.type() != QEvent::MouseButtonRelease &&
        DeviceKeyScopesOpened() != modalsBefore)
        held_ &= ~event.button();
}

void ViewWindow::EndDrag() {
    if (handling_ > 0)
        return;
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        if (!held_.testFlag(button))
            continue;
        held_ &= ~button;
        ended_ |= button;
        const MouseEventKeysScope keys(
            KeysOf(QGuiApplication::queryKeyboardModifiers(), held_ & ~ended_));
        ++handling_;
        if (button == Qt::LeftButton)
            view_.OnLeftButtonUp(last_.x(), last_.y());
        else
            view_.OnRightButtonUp(last_.x(), last_.y());
        --handling_;
    }
}

void ViewWindow::EndDragIfReleased() {
    if (!held_)
        return;
    // Not from inside a step of the view (a modal dialog opened by the step itself).
    if (handling_ > 0) {
        QTimer::singleShot(0, this, &ViewWindow::EndDragIfReleased);
        return;
    }
    if (!(QGuiApplication::mouseButtons() & held_))
        EndDrag();
}

void ViewWindow::WatchTopLevel() {
    QWidget* top = window();
    if (top == topLevel_ || top == this)
        return;
    if (topLevel_)
        topLevel_->removeEventFilter(this);
    topLevel_ = top;
    topLevel_->installEventFilter(this);
}

bool ViewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topLevel_ && event->type() == QEvent::WindowUnblocked && held_)
        QTimer::singleShot(0, this, &ViewWindow::EndDragIfReleased);
    return QWidget::eventFilter(watched, event);
}

void ViewWindow::mousePressEvent(QMouseEvent* event) {
    WatchTopLevel();
    const Qt::MouseButton button = event->button();
    held_ |= button & kViewButtons;
    ended_ &= ~button;
    last_ = event->position().toPoint();
    Hand(*event, [&](QPoint point) {
        if (button == Qt::LeftButton)
            view_.OnLeftButtonDown(point.x(), point.y());
        else if (button == Qt::RightButton)
            view_.OnRightButtonDown(point.x(), point.y());
    });
}

void ViewWindow::mouseReleaseEvent(QMouseEvent* event) {
    const Qt::MouseButton button = event->button();
    // The drag of this button ended already.
    if (ended_ & button) {
        ended_ &= ~button;
        return;
    }
    held_ &= ~button;
    // The view compares the release with its last step before it learns the new point.
    Hand(*event, [&](QPoint point) {
        if (button == Qt::LeftButton)
            view_.OnLeftButtonUp(point.x(), point.y());
        else if (button == Qt::RightButton)
            view_.OnRightButtonUp(point.x(), point.y());
    });
    last_ = event->position().toPoint();
}

void ViewWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!view_.acceptsDoubleClicks) {
        mousePressEvent(event);
        return;
    }
    // Views that take double clicks answer only the left one; the others go unanswered.
    if (event->button() != Qt::LeftButton)
        return;
    held_ |= Qt::LeftButton;
    ended_ &= ~Qt::LeftButton;
    last_ = event->position().toPoint();
    Hand(*event, [&](QPoint point) { view_.OnLeftButtonDoubleClick(point.x(), point.y()); });
}

void ViewWindow::mouseMoveEvent(QMouseEvent* event) {
    last_ = event->position().toPoint();
    Hand(*event, [&](QPoint point) {
        view_.OnMouseMove(point.x(), point.y());
        view_.OnSetCursor();
    });
}

void ViewWindow::keyPressEvent(QKeyEvent* event) {
    // A keypad key bound to a command is the frame's, not a key of the view.
    if (auto* frame = dynamic_cast<CMDIFrameWnd*>(window()))
        if (const int command = frame->KeypadCommand(*event)) {
            frame->SendKeyCommand(command);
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
