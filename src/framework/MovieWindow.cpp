// The movie window: frames decoded one at a time as the timer or the slider asks for them, and
// drawn straight from the reader's pixels.
#include "framework/MovieWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Draws the reader's last frame over the whole area: at the movie's size, or smaller when the
// window is fitted to its screen.
class MoviePictureArea : public QWidget {
public:
    MoviePictureArea(const MovieReader& reader, QWidget* parent)
        : QWidget(parent), reader_(reader) {
        setFixedSize(reader.Width(), reader.Height());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage picture(reinterpret_cast<const uchar*>(reader_.Pixels().data()),
                             reader_.Width(), reader_.Height(), reader_.Width() * 4,
                             QImage::Format_RGB32);
        QPainter painter(this);
        if (size() == picture.size()) {
            painter.drawImage(0, 0, picture);
            return;
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture);
    }

private:
    const MovieReader& reader_;
};

// The longest a frame is shown.
constexpr long kLongestFrameMilliseconds = 60000;

// The time a frame is shown: scale / rate seconds, at least a millisecond.
int MovieFrameMilliseconds(const MovieReader& reader) {
    const double milliseconds = 1000.0 * reader.Scale() / std::max(reader.Rate(), 1);
    return static_cast<int>(std::clamp(std::lround(milliseconds), 1L, kLongestFrameMilliseconds));
}

} // namespace

MovieWindow::MovieWindow(QWidget* owner, std::unique_ptr<MovieReader> reader,
                         const QString& fileName)
    : QWidget(owner, Qt::Window), reader_(std::move(reader)), fileName_(fileName) {
    setAttribute(Qt::WA_DeleteOnClose);
    picture_ = new MoviePictureArea(*reader_, this);
    playButton_ = new QPushButton(this);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setMinimum(1);
    UpdateSliderRange();
    timer_ = new QTimer(this);
    timer_->setTimerType(Qt::PreciseTimer);
    timer_->setInterval(MovieFrameMilliseconds(*reader_));

    auto* bar = new QHBoxLayout;
    bar->addWidget(playButton_);
    bar->addWidget(slider_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(picture_);
    layout->addLayout(bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(timer_, &QTimer::timeout, this, [this] { Step(); });
    connect(playButton_, &QPushButton::clicked, this, [this] { IsPlaying() ? Stop() : Play(); });
    connect(slider_, &QSlider::valueChanged, this, [this](int frame) {
        if (frame != frame_)
            ShowFrame(frame);
    });
    Stop();
}

MovieWindow::~MovieWindow() = default;

void MovieWindow::ShowCentredAndPlay() {
    adjustSize();
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        FitInto(area.size());
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    show();
    raise();
    activateWindow();
    Play();
}

void MovieWindow::FitInto(const QSize& area) {
    // The caption and borders the window manager adds are not known before the window shows;
    // they are kept free as the usual title bar and frame.
    constexpr int kFrameWidth = 16;
    constexpr int kFrameHeight = 48;
    const QSize picture(reader_->Width(), reader_->Height());
    const int barHeight = height() - picture_->height();
    const double scale =
        std::min({1.0, static_cast<double>(area.width() - kFrameWidth) / picture.width(),
                  static_cast<double>(area.height() - kFrameHeight - barHeight) /
                      picture.height()});
    if (scale >= 1.0)
        return;
    picture_->setFixedSize(std::max(1, static_cast<int>(picture.width() * scale)),
                           std::max(1, static_cast<int>(picture.height() * scale)));
    adjustSize();
}

void MovieWindow::Play() {
    timer_->start();
    playButton_->setText(QStringLiteral("Stop"));
    UpdateCaption();
}

void MovieWindow::Stop() {
    timer_->stop();
    playButton_->setText(QStringLiteral("Play"));
    UpdateCaption();
}

bool MovieWindow::IsPlaying() const {
    return timer_->isActive();
}

void MovieWindow::Step() {
    if (ShowFrame(frame_ + 1) == MovieFrameResult::End)
        ShowFrame(1);
}

MovieFrameResult MovieWindow::ShowFrame(int frame) {
    const MovieFrameResult result = reader_->ReadFrame(frame - 1);
    if (result == MovieFrameResult::Frame)
        frame_ = frame;
    {
        // The slider follows without asking for the frame again; a movie found shorter than
        // it said has its range cut.
        const QSignalBlocker quiet(slider_);
        UpdateSliderRange();
        slider_->setValue(frame_);
    }
    picture_->update();
    if (result == MovieFrameResult::Error)
        Stop();
    else
        UpdateCaption();
    return result;
}

void MovieWindow::UpdateCaption() {
    setWindowTitle(
        QStringLiteral("%1 (%2) %3")
            .arg(fileName_, IsPlaying() ? QStringLiteral("playing") : QStringLiteral("stopped"))
            .arg(frame_));
}

void MovieWindow::UpdateSliderRange() {
    slider_->setMaximum(std::max(reader_->FrameCount(), 1));
}
