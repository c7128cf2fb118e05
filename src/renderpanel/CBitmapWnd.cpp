// The rendered-image window: a bordered frame holding the surface the buffer is presented to and
// the two scroll bars.
#include "renderpanel/CBitmapWnd.h"

#include "app/VeskApp.h"
#include "display/DisplayWindow.h"
#include "display/GABuffer.h"
#include "display/GADriver.h"
#include "display/GARect.h"
#include "framework/CControlBar.h"
#include "framework/CDialog.h"

#include <QFrame>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstring>

namespace {

// Shows the rendered image through three layers: the owner, a bordered frame with two scroll bars,
// and the surface that paints. PresentImage picks the visible part from zoom, bar positions and
// client size, blanks the rest and passes the surface to the buffer, whose pixels ShowPixels
// copies into a kept picture for paintEvent. A resize or a change of a bar's value leads back to
// PresentImage. As that takes the lock, which is not recursive, nothing may move a bar while
// holding it.
constexpr QRgb kUnusedArea = 0xff808080;

// Where the buffer is presented: it keeps the last picture and paints it.
class BitmapSurface : public QWidget, public DisplayWindow {
public:
    explicit BitmapSurface(QWidget* parent) : QWidget(parent) {
        // Qt then erases no background before a paint, so paintEvent has to cover every pixel;
        // BlankAround keeps the picture as large as the widget for that.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    int ClientWidth() const override { return width(); }
    int ClientHeight() const override { return height(); }
    // `stride` counts pixels, not bytes, and x, y, w, h must lie inside the kept picture, as rows
    // are copied without clipping. PresentImage calls BlankAround first, which gives the picture
    // its size.
    void ShowPixels(int x, int y, int w, int h, const std::uint32_t* pixels, int stride) override {
        // The surface's format paints every pixel opaque whatever its alpha byte holds.
        for (int row = 0; row < h; ++row)
            std::memcpy(reinterpret_cast<QRgb*>(surface_.scanLine(y + row)) + x,
                        pixels + static_cast<std::size_t>(row) * stride,
                        static_cast<std::size_t>(w) * sizeof(std::uint32_t));
        update(x, y, w, h);
    }
    // The client area outside `shown`, which the next present fills.
    void BlankAround(const QRect& shown) {
        // An empty QImage is null and cannot be painted on, so the picture stays at least 1 by 1.
        // A new size fills all of it, leaving no strips to work out.
        if (surface_.size() != size().expandedTo(QSize(1, 1))) {
            surface_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
            surface_.fill(kUnusedArea);
            update();
            return;
        }
        QPainter painter(&surface_);
        // With a surface 100 wide and an image shown in columns 20 to 79 at full height, two
        // strips remain: 0 to 19 and 80 to 99.
        const QRegion unused = QRegion(surface_.rect()).subtracted(shown);
        for (const QRect& part : unused)
            painter.fillRect(part, QColor::fromRgb(kUnusedArea));
        if (!unused.isEmpty())
            update(unused);
    }
    const QImage& Picture() const { return surface_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.drawImage(event->rect(), surface_, event->rect());
    }

private:
    QImage surface_;
};

} // namespace

// The window itself: its border, the surface and the bars, which it lays out at each resize.
class BitmapWindowFrame : public QFrame {
public:
    BitmapWindowFrame(CBitmapWnd& owner, QWidget* parent)
        : QFrame(parent), owner_(owner), surface_(new BitmapSurface(this)),
          horizontal_(new QScrollBar(Qt::Horizontal, this)),
          vertical_(new QScrollBar(Qt::Vertical, this)) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        horizontal_->hide();
        vertical_->hide();
        for (QScrollBar* bar : {horizontal_, vertical_}) {
            const bool isVertical = bar == vertical_;
            // Qt emits actionTriggered after moving the slider position but before value()
            // follows, so Scroll still reads the old value and can replace Qt's step with its own.
            // For a negative code Qt's step stands.
            connect(bar, &QAbstractSlider::actionTriggered, this,
                    [this, bar, isVertical](int action) {
                        const int code = ScrollCodeOfSliderAction(action);
                        if (code >= 0)
                            owner_.Scroll(isVertical, code, bar->sliderPosition());
                    });
            // This also fires when a new range forces the value down, not just when the user
            // scrolls.
            connect(bar, &QAbstractSlider::valueChanged, this, [this] { owner_.PresentImage(); });
        }
    }
    BitmapSurface& Surface() const { return *surface_; }
    QScrollBar& Bar(bool vertical) const { return vertical ? *vertical_ : *horizontal_; }
    void ShowBars(bool horizontal, bool vertical) {
        horizontal_->setVisible(horizontal);
        vertical_->setVisible(vertical);
        // Showing or hiding a child sends the frame no resize event, so the layout is redone here.
        Arrange();
    }

protected:
    // The order matters: Arrange sizes the surface, the bar ranges are computed from that size,
    // and the present uses both.
    void resizeEvent(QResizeEvent*) override {
        Arrange();
        owner_.UpdateScrollBars();
        owner_.PresentImage();
    }

private:
    void Arrange() {
        const int border = frameWidth();
        // isVisibleTo asks whether the bar would show with its frame, so the layout is right even
        // while the frame itself is hidden. A width of 300 with border 1 and a 16 wide vertical
        // bar leaves 300 - 2 - 16 = 282 for the surface.
        const int barHeight = horizontal_->isVisibleTo(this) ? horizontal_->sizeHint().height() : 0;
        const int barWidth = vertical_->isVisibleTo(this) ? vertical_->sizeHint().width() : 0;
        const int clientWidth = std::max(width() - 2 * border - barWidth, 0);
        const int clientHeight = std::max(height() - 2 * border - barHeight, 0);
        surface_->setGeometry(border, border, clientWidth, clientHeight);
        horizontal_->setGeometry(border, border + clientHeight, clientWidth, barHeight);
        vertical_->setGeometry(border + clientWidth, border, barWidth, clientHeight);
    }

    CBitmapWnd& owner_;
    BitmapSurface* surface_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
};

CBitmapWnd::~CBitmapWnd() {
    Destroy();
}

void CBitmapWnd::Create(QWidget* parent, int childId) {
    // A second Create replaces the old window and drops the buffer too, so SetImageSize has to
    // come after it.
    Destroy();
    window_ = new BitmapWindowFrame(*this, parent);
    CControlBar::SetControlId(window_, childId);
    window_->setGeometry(0, 0, 0, 0);
    window_->show();
}

void CBitmapWnd::Destroy() {
    GABuffer* buffer = nullptr;
    {
        // Taking the lock waits for a draw in progress. Once the pointer is cleared no other
        // thread can reach the buffer, so it is deleted after the lock is released.
        std::lock_guard<std::mutex> lock(mutex_);
        buffer = displayBuffer_;
        displayBuffer_ = nullptr;
        imageWidth_ = imageHeight_ = 0;
    }
    delete buffer;
    // The QPointer is null if the parent has already deleted the window, and deleting null does
    // nothing.
    delete window_.data();
    horizontalBar = verticalBar = false;
}

QWidget* CBitmapWnd::Window() const {
    return window_.data();
}

int CBitmapWnd::SetImageSize(int left, int top, int right, int bottom) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!displayBuffer_) {
        GADriver* driver = GetApp().Driver;
        displayBuffer_ = driver ? driver->NewRenderBuffer() : nullptr;
        if (!displayBuffer_)
            return 0;
    }
    // Zeroed first, so each failure below leaves a width of 0, which PresentImage and DrawLocked
    // take as no image. The buffer object stays for the next attempt.
    imageWidth_ = imageHeight_ = 0;
    // Both edges count: left 0 and right 319 make 320.
    const int width = right - left + 1;
    const int height = bottom - top + 1;
    if (width < 1 || height < 1 || !displayBuffer_->Create(width, height, true, false))
        return 0;
    if (window_ &&
        !displayBuffer_->SetClipperWindow(&static_cast<BitmapSurface&>(window_->Surface())))
        return 0;
    imageWidth_ = width;
    imageHeight_ = height;
    return 1;
}

void CBitmapWnd::PresentImage() {
    if (!window_)
        return;
    BitmapSurface& surface = window_->Surface();
    std::lock_guard<std::mutex> lock(mutex_);
    const ImagePresent part =
        displayBuffer_ && imageWidth_ > 0
            ? PresentedPart(HorizontalPosition(), VerticalPosition(), zoom_, ClientWidth(),
                            ClientHeight(), imageWidth_, imageHeight_)
            : ImagePresent{};
    // `right` and `bottom` lie one past the part, while a QRect made from two points includes
    // both: left 10 and right 50 become columns 10 to 49.
    surface.BlankAround(QRect(QPoint(part.destination.left, part.destination.top),
                              QPoint(part.destination.right - 1, part.destination.bottom - 1)));
    if (part.source.IsEmpty())
        return;
    displayBuffer_->PresentRect(
        GARect{part.source.left, part.source.top, part.source.right, part.source.bottom}, &surface,
        GARect{part.destination.left, part.destination.top, part.destination.right,
               part.destination.bottom});
}

// setRange can change a bar's value and so present at once; call this without the lock.
void CBitmapWnd::UpdateScrollBars() {
    if (!window_)
        return;
    if (horizontalBar) {
        QScrollBar& bar = window_->Bar(false);
        bar.setRange(0, ScrollLimit(scaledWidth, ClientWidth()));
        bar.setPageStep(std::max(ClientWidth(), 1));
    }
    if (verticalBar) {
        QScrollBar& bar = window_->Bar(true);
        bar.setRange(0, ScrollLimit(scaledHeight, ClientHeight()));
        bar.setPageStep(std::max(ClientHeight(), 1));
    }
}

void CBitmapWnd::Place(const ImageWindowPlace& place) {
    horizontalBar = place.horizontalBar;
    verticalBar = place.verticalBar;
    scaledWidth = static_cast<std::int16_t>(place.scaledWidth);
    scaledHeight = static_cast<std::int16_t>(place.scaledHeight);
    if (!window_)
        return;
    // The bars come before the geometry, so a resize event already lays out with the right ones.
    // The last call covers an unchanged window size, which sends no such event although the scaled
    // size may differ.
    window_->ShowBars(horizontalBar, verticalBar);
    window_->setGeometry(place.left, place.top, std::max(place.Width(), 0),
                         std::max(place.Height(), 0));
    UpdateScrollBars();
}

// `draw` runs with the lock held, so it must not call PresentImage, SetImageSize or Destroy on
// this object, which would wait for the same lock.
void CBitmapWnd::DrawLocked(const std::function<void(GABuffer&)>& draw) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (displayBuffer_ && imageWidth_ > 0)
        draw(*displayBuffer_);
}

int CBitmapWnd::HorizontalPosition() const {
    return window_ && horizontalBar ? window_->Bar(false).value() : 0;
}

int CBitmapWnd::VerticalPosition() const {
    return window_ && verticalBar ? window_->Bar(true).value() : 0;
}

int CBitmapWnd::ClientWidth() const {
    return window_ ? window_->Surface().width() : 0;
}

int CBitmapWnd::ClientHeight() const {
    return window_ ? window_->Surface().height() : 0;
}

void CBitmapWnd::Scroll(bool vertical, int code, int thumb) {
    if (!window_)
        return;
    QScrollBar& bar = window_->Bar(vertical);
    const int position =
        ScrolledPosition(code, bar.value(), thumb, vertical ? ClientHeight() : ClientWidth(),
                         vertical ? scaledHeight : scaledWidth);
    // The bar holds the position inside its range; its change presents.
    bar.setSliderPosition(std::clamp(position, bar.minimum(), bar.maximum()));
}
