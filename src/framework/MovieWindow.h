// A finished movie playing in a window of its own: the picture at the movie's own size above a
// play bar of a Play/Stop button and a position slider in frames, played at the movie's rate
// and repeated from frame 1 after the last. The caption names the file, whether it plays and the
// frame shown. A frame that cannot be decoded stops the playing on the last good one.
#pragma once

#include "images/MovieReader.h"

#include <QString>
#include <QWidget>

#include <memory>

class QPushButton;
class QSlider;
class QTimer;

class MovieWindow : public QWidget {
public:
    // `reader` must have its first frame read; the window frees it when it closes. A window
    // with an owner is a window of its own that goes with the owner.
    MovieWindow(QWidget* owner, std::unique_ptr<MovieReader> reader, const QString& fileName);
    ~MovieWindow() override;

    // Shows the window in front, centred on the available area of its screen and fitted to it
    // (a larger picture is scaled down, keeping its shape), and starts playing.
    void ShowCentredAndPlay();
    // The picture made smaller, when needed, for the whole window to fit into `area`.
    void FitInto(const QSize& area);
    void Play();
    void Stop();
    bool IsPlaying() const;
    // What the play timer runs: the next frame, or frame 1 after the last.
    void Step();

    // The frame shown, from 1.
    int Frame() const { return frame_; }
    // The area the picture is drawn in, at the movie's size.
    QWidget& PictureArea() const { return *picture_; }
    QPushButton& PlayButton() const { return *playButton_; }
    QSlider& PositionSlider() const { return *slider_; }

private:
    // Reads and shows frame `frame` (from 1). Past the end the frame shown stays; a frame that
    // cannot be decoded stops the playing on it.
    MovieFrameResult ShowFrame(int frame);
    void UpdateCaption();
    void UpdateSliderRange();

    std::unique_ptr<MovieReader> reader_;
    QString fileName_;
    QWidget* picture_ = nullptr;
    QPushButton* playButton_ = nullptr;
    QSlider* slider_ = nullptr;
    QTimer* timer_ = nullptr;
    int frame_ = 1;
};
