// The render panel's window that shows the rendered image: a display buffer of the display
// device, presented scaled by the zoom, with scroll bars when the scaled image does not fit. The
// render worker draws into the buffer while the user-interface thread presents it, so one lock
// guards the buffer: drawing, presenting, resizing and deleting it each hold it.
#pragma once

#include "render/output/ImageWindowLayout.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <mutex>

class GABuffer;
class QWidget;
class BitmapWindowFrame;

class CBitmapWnd {
public:
    // `zoom` is the panel's, which the settings keep in the profile; see ImageWindowLayout.h.
    explicit CBitmapWnd(const int& zoom) : zoom_(zoom) {}
    // Deletes the display buffer, then the window.
    ~CBitmapWnd();
    CBitmapWnd(const CBitmapWnd&) = delete;
    CBitmapWnd& operator=(const CBitmapWnd&) = delete;

    // Makes the window as a child of `parent`, bordered, with an empty rectangle.
    void Create(QWidget* parent, int childId);
    // Destroys the window and deletes its display buffer, releasing what the buffer holds.
    void Destroy();
    bool Exists() const { return !window_.isNull(); }
    QWidget* Window() const;

    // Makes the display buffer when there is none and gives it the rectangle's size (right and
    // bottom inclusive); 1 when both succeed, 0 when no buffer could be had or sized (the
    // window then shows nothing and renders draw nothing into it).
    int SetImageSize(int left, int top, int right, int bottom);
    // Shows the part of the buffer the window's client area and bars show.
    void PresentImage();
    void UpdateScrollBars();
    // The bars the layout asked for, the window moved to its place.
    void Place(const ImageWindowPlace& place);
    // Under the lock: `draw` on the buffer when there is one.
    void DrawLocked(const std::function<void(GABuffer&)>& draw);

    // The bars' positions (0 for a bar not shown) and the client area.
    int HorizontalPosition() const;
    int VerticalPosition() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // A scroll request of the framework's codes on one bar, as the user's.
    void Scroll(bool vertical, int code, int thumb);

    std::int16_t scaledWidth = 0;
    std::int16_t scaledHeight = 0;
    bool horizontalBar = false;
    bool verticalBar = false;

private:
    friend class BitmapWindowFrame;

    const int& zoom_;
    QPointer<BitmapWindowFrame> window_;
    std::mutex mutex_;
    GABuffer* displayBuffer_ = nullptr;
    int imageWidth_ = 0;
    int imageHeight_ = 0;
};
