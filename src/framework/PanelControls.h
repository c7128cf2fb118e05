// Controls of dialogs that run work and show it: a tab control whose pages the dialog places
// itself, and an animation control that plays a clip the program draws.
#pragma once

#include <QTabBar>
#include <QTimer>
#include <QWidget>

#include <functional>

class QPainter;

// Tabs over a frame. The dialog owns the pages and places them in DisplayRect; the control only
// tells when the selection is about to change (the dialog may refuse) and when it changed.
class TabControl : public QWidget {
public:
    explicit TabControl(QWidget* parent);

    int InsertItem(int index, const QString& text);
    int GetItemCount() const;
    int GetCurSel() const;
    // Selects a tab as code does: neither hook runs.
    void SetCurSel(int index);
    // The area inside the frame below the tabs, in the control's coordinates.
    QRect DisplayRect() const;
    // The control's size around a display area of `area`.
    QSize SizeAroundDisplay(QSize area) const;

    // Before a user's change of tab: false keeps the tab.
    std::function<bool()> onSelChanging;
    // After a user's change of tab.
    std::function<void()> onSelChange;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class Bar;
    Bar* bar_;
    bool settingByCode_ = false;
};

// Plays a clip of frames the owner draws, repeated without end, over the dialog's background.
class AnimationControl : public QWidget {
public:
    using FrameDrawer = std::function<void(QPainter&, const QRect&, int frame)>;

    explicit AnimationControl(QWidget* parent);

    // The clip: its frame count and what draws a frame. Shows its first frame.
    void Open(int frames, FrameDrawer draw);
    void Close();
    bool IsOpen() const { return frames_ > 0; }
    void Play();
    void Stop();
    bool IsPlaying() const { return timer_.isActive(); }
    int CurrentFrame() const { return frame_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer timer_;
    FrameDrawer draw_;
    int frames_ = 0;
    int frame_ = 0;
};
